/*
 * Writes a list of fields as one delimited line and reads such a line back. QuoteField decides for
 * each field whether it needs quotes, JoinDelimited joins the quoted fields, and SplitDelimited
 * undoes both, turning doubled quotes back into one.
 */
#include "ItemText.h"

namespace {

bool Blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// Example with ',': a"b becomes "a""b" and abc stays as it is. An empty field needs no quotes here
// and comes back empty.
std::string QuoteField(std::string_view AField, char ADelimiter) {
    bool quote = false;
    for (char c : AField)
        quote = quote || Blank(c) || c == '"' || c == ADelimiter;
    if (!quote)
        return std::string(AField);
    std::string text = "\"";
    for (char c : AField) {
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + '"';
}

std::string JoinDelimited(const std::vector<std::string>& AFields, char ADelimiter) {
    // A lone empty field is written quoted, so the line still holds one field.
    if (AFields.size() == 1 && AFields[0].empty())
        return "\"\"";
    std::string text;
    for (size_t i = 0; i < AFields.size(); ++i) {
        if (i > 0)
            text += ADelimiter;
        text += QuoteField(AFields[i], ADelimiter);
    }
    return text;
}

// Example with ',': a,,"x ""y""" splits into a, an empty field and x "y". A final delimiter adds
// an empty last field, so a, gives a and an empty field.
std::vector<std::string> SplitDelimited(std::string_view AText, char ADelimiter, size_t AMaxFields) {
    std::vector<std::string> fields;
    size_t p = 0;
    const size_t n = AText.size();
    // A blank delimiter (tab, space) still separates every field, empty ones included.
    const auto skipBlanks = [&] {
        while (p < n && Blank(AText[p]) && AText[p] != ADelimiter)
            ++p;
    };
    skipBlanks();
    while (p < n && fields.size() < AMaxFields) {
        std::string field;
        // A quote with no closing partner takes the rest of the text into the field.
        if (AText[p] == '"') {
            ++p;
            while (p < n) {
                if (AText[p] == '"') {
                    if (p + 1 < n && AText[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += AText[p++];
            }
        } else {
            const size_t start = p;
            while (p < n && !Blank(AText[p]) && AText[p] != ADelimiter)
                ++p;
            field.assign(AText.substr(start, p - start));
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (p < n && AText[p] == ADelimiter) {
            if (p + 1 == n && fields.size() < AMaxFields)
                fields.emplace_back();
            ++p;
            skipBlanks();
        }
    }
    return fields;
}
