/*
 * Holds the login kept for one project file: its name, auto-save and auto-login flags, a username
 * and a password. Setters signal only real changes. Before the password is replaced, and when the
 * object is destroyed, its characters are overwritten with zeros. Load reads the same four
 * elements that Save writes and never touches the password, so a loaded login keeps whatever
 * password it already held.
 */
#include "ProjectLogin.h"

#include "Xml.h"
#include "base/SettingsUtils.h"

#include <algorithm>

// The password does not outlive the object in freed memory.
TProjectLogin::~TProjectLogin() {
    std::fill(FPassword.begin(), FPassword.end(), '\0');
}

void TProjectLogin::SetProjectName(const std::string& AValue) {
    SetAndSignal(*this, FProjectName, AValue);
}
void TProjectLogin::SetAutoSave(bool AValue) {
    SetAndSignal(*this, FAutoSave, AValue);
}
void TProjectLogin::SetAutoLogin(bool AValue) {
    SetAndSignal(*this, FAutoLogin, AValue);
}
void TProjectLogin::SetUsername(const std::string& AValue) {
    SetAndSignal(*this, FUsername, AValue);
}

void TProjectLogin::SetPassword(const std::string& AValue) {
    if (AValue == FPassword)
        return;
    // The old characters are zeroed in place before the assignment, because the assignment may
    // release or reuse that buffer and would otherwise leave the old password behind in memory.
    std::fill(FPassword.begin(), FPassword.end(), '\0');
    FPassword = AValue;
    Changed();
}

void TProjectLogin::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TProjectLogin*>(&ASource);
    if (!source || source == this)
        return;
    TUpdateGuard guard(*this);
    SetProjectName(source->FProjectName);
    SetAutoSave(source->FAutoSave);
    SetAutoLogin(source->FAutoLogin);
    SetUsername(source->FUsername);
    // Assign copies the password held in memory, although Save never writes it.
    SetPassword(source->FPassword);
}

void TProjectLogin::Save(TXmlNode& ANode) const {
    AddTextChild(ANode, "project_name", FProjectName);
    AddBoolChild(ANode, "auto_save", FAutoSave);
    AddBoolChild(ANode, "auto_login", FAutoLogin);
    AddTextChild(ANode, "username", FUsername);
}

// A "password" element of an older document is not taken over: stored passwords are
// not trusted to the file any more.
void TProjectLogin::Load(const TXmlNode& ANode) {
    TUpdateGuard guard(*this);
    // The current values are the fallbacks, so a missing element keeps the field unchanged.
    SetProjectName(ANode.ChildAsString("project_name", FProjectName));
    SetAutoSave(ANode.ChildAsBoolean("auto_save", FAutoSave));
    SetAutoLogin(ANode.ChildAsBoolean("auto_login", FAutoLogin));
    SetUsername(ANode.ChildAsString("username", FUsername));
}
