#pragma once
// english.xml, the translators' template: generated from the program's own tables so that it
// cannot drift from them.
#include <string>
#include <string_view>

// The runtime's and the protocol plug-in's localization documents with their built-in texts.
struct TOwnerDocuments {
    std::string Runtime;
    std::string PrtQmk;
};

// Reads both through the real exports of px_runtime.so and prtqmk.so in ABinFolder; false with
// AError when a library or an export is missing or refuses.
bool ReadOwnerDocuments(const std::string& ABinFolder, TOwnerDocuments& ADocuments, std::string& AError);

// The language file of the built-in texts: every window key in order of application, the two
// owners' documents as sub-documents, then the connection dialog's keys.
std::string LanguageTemplate(const TOwnerDocuments& AOwners);
