#pragma once
// The login a user keeps for one project file. The password lives in memory only: it is
// never written to a settings document (it is asked again instead).
#include "base/Base.h"

#include <string>

class TXmlNode;

class TProjectLogin : public TBaseObject {
public:
    TProjectLogin() = default;
    ~TProjectLogin() override;

    const std::string& ProjectName() const { return FProjectName; }
    void SetProjectName(const std::string& AValue);
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool AValue);
    bool AutoLogin() const { return FAutoLogin; }
    void SetAutoLogin(bool AValue);
    // 8-bit texts in the system code page.
    const std::string& Username() const { return FUsername; }
    void SetUsername(const std::string& AValue);
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& AValue);

    void Assign(const TBaseObject& ASource) override;
    // "project_name", "auto_save", "auto_login", "username"; no password.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

protected:
    void DoUpdate() override {}

private:
    std::string FProjectName;
    bool FAutoSave = true;
    bool FAutoLogin = false;
    std::string FUsername;
    std::string FPassword;
};
