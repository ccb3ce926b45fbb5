/*
 * Stores a TXml document's Text packed in the LZMA alone format, prefixed with a three-byte marker
 * and scrambled with the document's FScramblerKey. The loader undoes these steps in reverse order.
 */
#include "ByteScrambler.h"
#include "Lzma.h"
#include "XmlInternal.h"

namespace {
constexpr std::string_view kEncryptedPrefix = "CSE";
} // namespace

void TXml::SaveToEncryptedFile(const std::string& AFileName) const {
    const std::string text = Text();
    std::vector<uint8_t> packed;
    std::string error;
    if (!LzmaAloneEncode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, packed, error))
        throw EXmlError("Cannot pack \"" + AFileName + "\": " + error);
    // The prefix goes in before scrambling, so it is scrambled along with the packed bytes.
    packed.insert(packed.begin(), kEncryptedPrefix.begin(), kEncryptedPrefix.end());
    ScrambleBytes(packed, FScramblerKey);
    WriteXmlFile(AFileName, {reinterpret_cast<const char*>(packed.data()), packed.size()});
}

void TXml::LoadFromEncryptedFile(const std::string& AFileName) {
    bool exists = false;
    std::string bytes = ReadXmlFileIfExists(AFileName, exists);
    // A missing file leaves the document unchanged.
    if (!exists)
        return;
    std::span<uint8_t> data(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    // Unscrambles in place inside the string's buffer.
    UnscrambleBytes(data, FScramblerKey);
    std::vector<uint8_t> text;
    std::string error;
    // The prefix is skipped unchecked; a wrong key or a foreign file fails in the unpacking.
    if (data.size() < kEncryptedPrefix.size() ||
        !LzmaAloneDecode(data.subspan(kEncryptedPrefix.size()), text, error))
        throw EXmlError("\"" + AFileName + "\" is not a readable encrypted XML file: " +
                        (error.empty() ? std::string("too short") : error));
    SetText({reinterpret_cast<const char*>(text.data()), text.size()});
}
