#include "TextUtils.h"
#include "XmlInternal.h"

// Reads tags and text runs in one forward pass; the open elements are tracked through
// the parent links, so nesting depth costs no stack.
class TXmlParser {
public:
    TXmlParser(TXmlNodeList& ANodes, bool AKeepLineBreaks)
        : FNodes(ANodes), FDialect(ANodes.Dialect()), FKeepLineBreaks(AKeepLineBreaks) {}

    void Parse(std::string_view AText) {
        size_t pos = AText.find('<');
        // The last character never starts a token.
        while (pos != std::string_view::npos && pos + 1 < AText.size()) {
            if (AText[pos] == '<') {
                const size_t close = AText.find('>', pos + 1);
                if (close == std::string_view::npos)
                    return; // an unfinished tag at the end is dropped
                const bool go = Tag(AText.substr(pos + 1, close - pos - 1));
                if (!go)
                    return;
                pos = close + 1;
            } else {
                const size_t next = std::min(AText.find('<', pos), AText.size());
                const bool closes = next + 1 < AText.size() && AText[next + 1] == '/';
                Run(AText.substr(pos, next - pos), closes);
                pos = next;
            }
        }
    }

private:
    // False when parsing stops here.
    bool Tag(std::string_view ATag) {
        if (!ATag.empty() && ATag.front() == '/') {
            if (!FCurrent)
                throw EXmlParseError(kXmlErrOpenTagNotFound);
            FCurrent = FCurrent->FParent;
            return true;
        }
        if (!ATag.empty() && ATag.front() == '?')
            return true;
        if (FDialect == TXmlDialect::Standard && !ATag.empty() && ATag.back() == '/') {
            if (!FCurrent)
                return false;
            ATag.remove_suffix(1);
            NewNode(FCurrent->Children(), ATag);
            return true;
        }
        FCurrent = NewNode(FCurrent ? FCurrent->Children() : FNodes, ATag);
        return true;
    }

    TXmlNode* NewNode(TXmlNodeList& AList, std::string_view ATag) {
        auto node = std::make_unique<TXmlNode>(FDialect);
        node->ApplyTag(ATag, &FNames, FDialect == TXmlDialect::Configurator);
        return AList.Adopt(node);
    }

    // AClosing: the run is followed by a closing tag.
    void Run(std::string_view ARun, bool AClosing) {
        if (!FCurrent) {
            if (ARun.find_first_not_of(kBlankChars) != std::string_view::npos)
                throw EXmlParseError(kXmlErrValueOutsideTag);
            return;
        }
        const bool dropBreaks = FDialect == TXmlDialect::Configurator || !FKeepLineBreaks;
        std::string_view text = ARun;
        std::string withoutBreaks;
        if (dropBreaks && ARun.find_first_of("\r\n") != std::string_view::npos) {
            withoutBreaks.reserve(ARun.size());
            for (char c : ARun)
                if (c != '\r' && c != '\n')
                    withoutBreaks += c;
            text = withoutBreaks;
        }
        if (FDialect == TXmlDialect::Standard) {
            FCurrent->FValue.assign(text);
            return;
        }
        ConfiguratorRun(text, AClosing && FCurrent->Children().Count() == 0);
    }

    // The whole text of an element without children is its value, blanks included, so what
    // the writer wrote reads back the same; elsewhere runs are indentation and get trimmed.
    // Zero bytes (which the writer never writes) are left out rather than losing the text.
    void ConfiguratorRun(std::string_view AText, bool AWholeValue) {
        const std::string_view text = AWholeValue ? AText : TrimChars(AText, kBlankChars);
        if (text.empty())
            return;
        if (text.find('\0') == std::string_view::npos) {
            FCurrent->SetAsString(text);
            return;
        }
        std::string withoutZeros(text);
        std::erase(withoutZeros, '\0');
        FCurrent->SetAsString(withoutZeros);
    }

    TXmlNodeList& FNodes;
    TXmlDialect FDialect;
    bool FKeepLineBreaks;
    TXmlNode* FCurrent = nullptr;
    TXmlNameCache FNames;
};

void ParseXmlText(TXmlNodeList& ANodes, std::string_view AText, bool AKeepLineBreaks) {
    TXmlParser(ANodes, AKeepLineBreaks).Parse(AText);
}
