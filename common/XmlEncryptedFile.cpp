#include "XmlInternal.h"

// Until the packed format lands, encrypted files are refused in words rather than faked.
void TXml::LoadFromEncryptedFile(const std::string& AFileName) {
    throw EXmlError("Encrypted XML files are not supported yet: " + AFileName);
}

void TXml::SaveToEncryptedFile(const std::string& AFileName) const {
    throw EXmlError("Encrypted XML files are not supported yet: " + AFileName);
}
