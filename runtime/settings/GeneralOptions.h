#pragma once
// General options of the process-wide settings (stored and handed back; the runtime
// itself acts on none of them).
#include "DateTime.h"
#include "base/Base.h"

#include <cstdint>

class TXmlNode;

class TGeneralOptions : public TBaseObject {
public:
    TGeneralOptions();

    bool BackupFiles() const { return FBackupFiles; }
    void SetBackupFiles(bool AValue);
    bool CheckForUpdates() const { return FCheckForUpdates; }
    void SetCheckForUpdates(bool AValue);
    int32_t UpdateCheckPeriod() const { return FUpdateCheckPeriod; }
    void SetUpdateCheckPeriod(int32_t AValue);
    bool ShowQuickNavigation() const { return FShowQuickNavigation; }
    void SetShowQuickNavigation(bool AValue);
    bool ShowWelcomePage() const { return FShowWelcomePage; }
    void SetShowWelcomePage(bool AValue);
    TDateTime LastUpdateCheckDate() const { return FLastUpdateCheckDate; }
    void SetLastUpdateCheckDate(TDateTime AValue);

    void Assign(const TBaseObject& ASource) override;
    // "general_options"; the date in the regional date-time format.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

protected:
    void DoUpdate() override {}

private:
    bool FBackupFiles = true;
    bool FCheckForUpdates = true;
    int32_t FUpdateCheckPeriod = 7; // days
    bool FShowQuickNavigation = true;
    bool FShowWelcomePage = true;
    TDateTime FLastUpdateCheckDate;
};
