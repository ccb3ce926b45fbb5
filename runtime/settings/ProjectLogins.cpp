/*
 * Keeps logins keyed by exact project file name. AddLogin either reuses the entry for that name or
 * appends a new one, then overwrites its other fields. Save and Load both filter entries through
 * ProjectFileExists, so logins whose project file is no longer a regular file are left out when
 * saving and skipped when loading. Load appends to the existing entries without clearing them.
 */
#include "ProjectLogins.h"

#include "Xml.h"

#include <filesystem>

namespace {
bool ProjectFileExists(const std::string& AFileName) {
    // With the error_code overload, a missing path or a filesystem error yields false instead of
    // throwing.
    std::error_code error;
    return !AFileName.empty() && std::filesystem::is_regular_file(AFileName, error);
}
} // namespace

TProjectLogin* TProjectLogins::AddLogin(const std::string& AProjectFileName, const std::string& AUsername,
                                        bool AAutoLogin, bool AAutoSave, const std::string& APassword) {
    TProjectLogin* login = FindLogin(AProjectFileName);
    if (!login) {
        login = Add(std::make_unique<TProjectLogin>());
        // The name is set only on a new entry; an existing entry already matches it exactly.
        login->SetProjectName(AProjectFileName);
    }
    login->SetUsername(AUsername);
    login->SetAutoLogin(AAutoLogin);
    login->SetAutoSave(AAutoSave);
    // SetPassword zeroes the previous password before storing the new one.
    login->SetPassword(APassword);
    return login;
}

TProjectLogin* TProjectLogins::FindLogin(const std::string& AProjectFileName) const {
    for (const auto& login : *this)
        if (login->ProjectName() == AProjectFileName)
            return login.get();
    return nullptr;
}

void TProjectLogins::Save(TXmlNode& ANode) const {
    // The "project_logins" element is written even when no entry qualifies.
    TXmlNode& list = *ANode.Children().Add("project_logins");
    for (const auto& login : *this)
        if (ProjectFileExists(login->ProjectName()))
            login->Save(*list.Children().Add("project_login"));
}

void TProjectLogins::Load(const TXmlNode& ANode) {
    const TXmlNode* list = ANode.FindChild("project_logins");
    if (!list)
        return;
    for (const auto& child : list->Children()) {
        if (child->Name() != "project_login")
            continue;
        auto login = std::make_unique<TProjectLogin>();
        login->Load(*child);
        if (ProjectFileExists(login->ProjectName()))
            Add(std::move(login));
    }
}
