#pragma once
// The logins kept per project file; entries whose project file is gone are dropped.
#include "ProjectLogin.h"
#include "base/Base.h"

#include <string>

class TXmlNode;

class TProjectLogins : public TBaseObjectList<TProjectLogin> {
public:
    // Updates the entry of that project file, or appends one.
    TProjectLogin* AddLogin(const std::string& AProjectFileName, const std::string& AUsername,
                            bool AAutoLogin, bool AAutoSave, const std::string& APassword);
    // Names compared exactly; null when none.
    TProjectLogin* FindLogin(const std::string& AProjectFileName) const;

    // "project_logins" with the entries whose project file exists.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

protected:
    void DoUpdate() override {}
};
