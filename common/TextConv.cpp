/*
 * Converts text between UTF-8, UTF-16 and Latin-1. Every UTF-8 reader goes through
 * NextUtf8CodePoint, which decodes one code point and advances the caller's index, and every UTF-8
 * writer goes through AppendUtf8. Broken input never fails: it becomes U+FFFD, except in
 * Utf8ToLatin1, where it becomes '?'.
 */
#include "TextConv.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

// Requires AIndex < AText.size(), because the lead byte is read unchecked; the converters keep
// this by looping while the index is below the size.
char32_t NextUtf8CodePoint(std::string_view AText, size_t& AIndex) {
    const auto lead = static_cast<unsigned char>(AText[AIndex]);
    size_t length;
    char32_t code;
    char32_t minimum;
    if (lead < 0x80) {
        ++AIndex;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // Example: "é" is C3 A9, so code = 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, which
        // passes the 0x80 minimum.
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++AIndex;
        return kReplacement;
    }
    // A sequence cut off by the end of the text advances by one byte only, so the bytes after it
    // are still decoded on their own.
    if (AIndex + length > AText.size()) {
        ++AIndex;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(AText[AIndex + i]);
        if (!IsContinuation(c)) {
            // Only the lead byte is consumed, so the offending byte can start the next code point.
            ++AIndex;
            return kReplacement;
        }
        code = (code << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and
    // values above 0x10FFFF are rejected too.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++AIndex;
        return kReplacement;
    }
    AIndex += length;
    return code;
}

void AppendUtf8(std::string& AText, char32_t ACodePoint) {
    if (ACodePoint > 0x10FFFF || (ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF))
        ACodePoint = kReplacement;
    if (ACodePoint < 0x80) {
        AText += static_cast<char>(ACodePoint);
    } else if (ACodePoint < 0x800) {
        AText += static_cast<char>(0xC0 | (ACodePoint >> 6));
        AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    } else if (ACodePoint < 0x10000) {
        AText += static_cast<char>(0xE0 | (ACodePoint >> 12));
        AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
        AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    } else {
        AText += static_cast<char>(0xF0 | (ACodePoint >> 18));
        AText += static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
        AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
        AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view AText) {
    std::u16string result;
    result.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        const char32_t code = NextUtf8CodePoint(AText, i);
        if (code < 0x10000) {
            result += static_cast<char16_t>(code);
        } else {
            // Example: U+1F600 gives v = 0xF600, high unit 0xD800 + 0x3D = 0xD83D and low unit
            // 0xDC00 + 0x200 = 0xDE00.
            const char32_t v = code - 0x10000;
            result += static_cast<char16_t>(0xD800 + (v >> 10));
            result += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return result;
}

std::string Utf16ToUtf8(std::u16string_view AText) {
    std::string result;
    result.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i];
        // Units are joined only when a high surrogate is followed by a low one; a lone low
        // surrogate, or a high one at the end, passes through as itself.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
            AText[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(result, code); // a lone surrogate becomes U+FFFD there
    }
    return result;
}

std::string Utf16ToUtf8(const char16_t* AText) {
    return AText ? Utf16ToUtf8(std::u16string_view(AText)) : std::string();
}

std::string Utf8ToLatin1(std::string_view AText) {
    std::string result;
    result.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        const char32_t code = NextUtf8CodePoint(AText, i);
        // The U+FFFD from a broken sequence is above 0xFF too, so it also becomes '?'.
        result += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return result;
}

std::string Latin1ToUtf8(std::string_view AText) {
    std::string result;
    result.reserve(AText.size());
    for (char c : AText)
        AppendUtf8(result, static_cast<unsigned char>(c));
    return result;
}
