#include "Xml.h"

#include <array>

std::string XmlEscapeText(std::string_view AText) {
    std::string result;
    result.reserve(AText.size() + AText.size() / 8);
    for (char c : AText) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// The entities never overlap (each starts with "&" and ends with ";" with neither
// inside), so one pass gives the same text as replacing them one kind after the other
// with "&amp;" last.
std::string XmlDecodeText(std::string_view AText, TXmlDialect ADialect) {
    struct TEntity {
        std::string_view Text;
        char Character;
    };
    static constexpr std::array<TEntity, 4> entities{
        {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&pos;", '\''}}};
    const size_t count = ADialect == TXmlDialect::Standard ? 4 : 3;
    size_t amp = AText.find('&');
    if (amp == std::string_view::npos)
        return std::string(AText);
    std::string result;
    result.reserve(AText.size());
    size_t pos = 0;
    while (amp != std::string_view::npos) {
        result.append(AText, pos, amp - pos);
        pos = amp + 1;
        result += '&';
        for (size_t i = 0; i < count; ++i) {
            if (AText.substr(amp).starts_with(entities[i].Text)) {
                result.back() = entities[i].Character;
                pos = amp + entities[i].Text.size();
                break;
            }
        }
        amp = AText.find('&', pos);
    }
    result.append(AText, pos);
    return result;
}
