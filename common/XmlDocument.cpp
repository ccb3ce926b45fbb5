/*
 * Turns a TXml tree into text and back, and moves that text through files and streams. Write walks
 * the node list twice with the same AddNodes template. The first pass uses a TSizeSink, which only
 * counts bytes and rejects any element whose tag would not read back. The second uses a
 * TStringSink, which appends into a string reserved from that count, so both passes must emit the
 * same pieces in the same order. Reading hands the text to ParseXmlText on the document's own node
 * list. Loading a missing file leaves the document as it was.
 */
#include "TextUtils.h"
#include "XmlInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// FileBytes prepends this for the configurator dialect only; Text, DisplayText and SaveToStream
// never carry it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Output targets of the writer: the first pass only counts (and checks that every tag
// reads back), the second appends.
struct TSizeSink {
    size_t Size = 0;
    // Called once per node, when AddNodes first reaches it, so a bad tag throws before the second
    // pass builds any text.
    void Check(const TXmlNode& ANode) {
        if (!ANode.TagReadsBack())
            throw EXmlError("The XML element \"" + ANode.Name() +
                            "\" cannot be written: its tag would read back as another one.");
    }
    void Add(std::string_view AText) { Size += AText.size(); }
    void Add(size_t ACount, char) { Size += ACount; }
    // Decoded text is never longer than its stored form.
    void AddLeaf(const TXmlNode& ANode, bool) { Size += ANode.AsString().size(); }
};

struct TStringSink {
    std::string& Out;
    void Check(const TXmlNode&) {}
    void Add(std::string_view AText) { Out.append(AText); }
    void Add(size_t ACount, char AChar) { Out.append(ACount, AChar); }
    // ADecode picks the entity-decoded display form for DisplayText and the stored form for Text;
    // the size pass counts the stored form as an upper bound for both.
    void AddLeaf(const TXmlNode& ANode, bool ADecode) {
        Out.append(ADecode ? ANode.AsDisplayString() : ANode.AsString());
    }
};

// Emits either <name attr="value" ...> or </name>; names and values go out exactly as stored,
// without escaping, and closing tags never carry attributes.
template <typename TSink> void AddTag(TSink& AOut, const TXmlNode& ANode, bool AOpening) {
    AOut.Add(AOpening ? "<" : "</");
    AOut.Add(ANode.Name());
    if (AOpening) {
        const TXmlNodeAttributes& attributes = ANode.Attributes();
        // The configurator dialect writes its one attribute only when it has a name.
        const bool single = ANode.Dialect() == TXmlDialect::Configurator;
        for (int32_t i = 0; i < attributes.Count(); ++i) {
            const TXmlNodeAttribute& attribute = *attributes[i];
            // Example: configurator attributes [("",""),("k","v")] write nothing because the first
            // has no name; [("k","v"),("x","y")] write only k="v".
            if (single && (i > 0 || attribute.Name().empty()))
                break;
            AOut.Add(" ");
            AOut.Add(attribute.Name());
            AOut.Add("=\"");
            AOut.Add(attribute.Value());
            AOut.Add("\"");
        }
    }
    AOut.Add(">");
}

// Depth-first over a work list of (node, next child index): any depth is safe.
template <typename TSink>
void AddNodes(TSink& AOut, const TXmlNodeList& ANodes, bool AAutoIndent, bool ADecodeLeaves) {
    // Each entry is a node and the index of its next child to visit; -1 means its opening tag is
    // not written yet.
    std::vector<std::pair<const TXmlNode*, int32_t>> stack;
    for (const auto& top : ANodes) {
        stack.emplace_back(top.get(), -1);
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            // Two spaces per depth, capped at kXmlMaxIndentLevel levels; a top node (stack size 1)
            // gets 0 spaces, its child 2.
            const size_t indent = AAutoIndent ? 2 * std::min(stack.size() - 1, kXmlMaxIndentLevel) : 0;
            if (next < 0)
                AOut.Check(*node);
            // A childless node goes on one line as <a>value</a>; a node with children never writes
            // its own value.
            if (next < 0 && node->IsLeafNode()) {
                AOut.Add(indent, ' ');
                AddTag(AOut, *node, true);
                AOut.AddLeaf(*node, ADecodeLeaves);
                AddTag(AOut, *node, false);
                AOut.Add("\r\n");
                stack.pop_back();
                continue;
            }
            if (next < 0) {
                AOut.Add(indent, ' ');
                AddTag(AOut, *node, true);
                AOut.Add("\r\n");
                // Setting next to 0 makes later visits to this node skip the opening tag.
                next = 0;
            }
            const TXmlNodeList& children = node->Children();
            if (next < children.Count()) {
                // next is advanced before emplace_back, which may reallocate the stack and leave
                // node and next dangling; the continue rebinds them from stack.back().
                const TXmlNode* child = children[next++];
                stack.emplace_back(child, -1);
                continue;
            }
            // All children are done, so the closing tag goes out at the opening tag's indent.
            AOut.Add(indent, ' ');
            AddTag(AOut, *node, false);
            AOut.Add("\r\n");
            stack.pop_back();
        }
    }
}

// Removes every CR LF pair in place.
void RemoveLineBreaks(std::string& AText) {
    // Example: "a\r\nb\rc" becomes "ab\rc"; a lone CR or LF is kept.
    size_t to = 0;
    for (size_t from = 0; from < AText.size(); ++from) {
        if (AText[from] == '\r' && from + 1 < AText.size() && AText[from + 1] == '\n') {
            ++from;
            continue;
        }
        AText[to++] = AText[from];
    }
    AText.resize(to);
}

std::string ReadWholeFile(const std::string& AFileName) {
    std::ifstream file(AFileName, std::ios::binary);
    if (!file)
        throw EXmlError("Cannot open file \"" + AFileName + "\": " + std::strerror(errno));
    try {
        // Reads in binary mode, so CR LF pairs arrive unchanged.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.bad())
            return bytes;
    } catch (const std::exception&) {
        // reported below in the same words
    }
    throw EXmlError("Cannot read file \"" + AFileName + "\"");
}

bool FileExists(const std::string& AFileName) {
    std::error_code ignored;
    // With an error_code, a filesystem error such as denied access counts as "does not exist"
    // instead of throwing.
    return std::filesystem::exists(AFileName, ignored);
}

} // namespace

void WriteXmlFile(const std::string& AFileName, std::string_view ABytes) {
    std::ofstream file(AFileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw EXmlError("Cannot create file \"" + AFileName + "\": " + std::strerror(errno));
    file.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    // Closing before the check makes a failed final flush report as a write error.
    file.close();
    if (!file)
        throw EXmlError("Cannot write file \"" + AFileName + "\"");
}

std::string ReadXmlFileIfExists(const std::string& AFileName, bool& AExists) {
    AExists = FileExists(AFileName);
    // A missing file yields "" without an error; a file that exists but cannot be opened or read
    // throws EXmlError.
    return AExists ? ReadWholeFile(AFileName) : std::string();
}

TXml::TXml(TXmlDialect ADialect) : FDialect(ADialect), FNodes(nullptr, ADialect) {}

TXml::~TXml() = default;

std::string TXml::Write(bool ADecodeLeaves) const {
    std::string out;
    // An empty document gives "" even when a header is requested.
    if (FNodes.Empty())
        return out;
    std::string header;
    if (FIncludeHeader) {
        // Example: with FEncoding "UTF-8" the header is <?xml version="1.0" encoding="UTF-8"?>
        // followed by CR LF.
        header = "<?xml version=\"1.0\"";
        if (!FEncoding.empty())
            header += " encoding=\"" + FEncoding + "\"";
        header += "?>\r\n";
    }
    // Sized first, so the text is built in one allocation.
    TSizeSink size;
    AddNodes(size, FNodes, FAutoIndent, ADecodeLeaves);
    out.reserve(header.size() + size.Size);
    out = header;
    TStringSink sink{out};
    AddNodes(sink, FNodes, FAutoIndent, ADecodeLeaves);
    if (!FLineBreaks)
        RemoveLineBreaks(out);
    return out;
}

std::string TXml::Text() const {
    return Write(false);
}

std::string TXml::DisplayText() const {
    return Write(true);
}

void TXml::SetText(std::string_view AText) {
    // The parse adds to FNodes; nothing here empties the list beforehand.
    ParseXmlText(FNodes, AText, FKeepLineBreaksInValues);
}

bool TXml::TrySetText(std::string_view AText, std::string* AError) {
    // Only EXmlError is caught; any other exception propagates. AError may be null.
    try {
        SetText(AText);
        return true;
    } catch (const EXmlError& error) {
        if (AError)
            *AError = error.what();
        return false;
    }
}

std::string TXml::FileBytes() const {
    std::string bytes = Text();
    if (FDialect == TXmlDialect::Configurator)
        bytes.insert(0, kUtf8Bom);
    return bytes;
}

void TXml::LoadFromFile(const std::string& AFileName) {
    bool exists = false;
    const std::string bytes = ReadXmlFileIfExists(AFileName, exists);
    // A missing file leaves the current nodes untouched.
    if (exists)
        SetText(bytes);
}

void TXml::SaveToFile(const std::string& AFileName) const {
    WriteXmlFile(AFileName, FileBytes());
}

void TXml::LoadFromStream(std::istream& AStream) {
    // Reads the stream to its end.
    const std::string bytes((std::istreambuf_iterator<char>(AStream)), std::istreambuf_iterator<char>());
    SetText(bytes);
}

void TXml::SaveToStream(std::ostream& AStream) const {
    const std::string text = Text();
    AStream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool TXml::IsXML(std::string_view AText, bool AWithDeclaration) {
    const size_t open = AText.find('<');
    if (open == std::string_view::npos)
        return false;
    // Positions 1 to 4 may hold anything (room for a byte-order mark).
    for (size_t i = 4; i < open; ++i)
        if (kBlankChars.find(AText[i]) == std::string_view::npos)
            return false;
    if (AWithDeclaration)
        return AText.starts_with("<?xml");
    const size_t last = AText.find_last_not_of(kBlankChars);
    // Without the declaration test, the last non-blank character must be '>'.
    return last != std::string_view::npos && AText[last] == '>';
}
