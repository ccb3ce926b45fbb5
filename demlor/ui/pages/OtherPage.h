#pragma once
// "Other settings": Tandora, date and time, and the program's own settings (reset on write,
// the page shown at start, the language, firmware update).
#include "Page.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TPXDataItem;

class TOtherPage : public TPage {
    Q_OBJECT
public:
    explicit TOtherPage(QAbstractButton* FirmwareUpdate);
    void Initialize(TPageContext& Context) override;
    void CollectData() override;
    void SetDefaults() override;

    bool ResetOnWrite() const;
    void SetResetOnWrite(bool Reset);
    // Offers the visible pages; Tab is selected, or the first of them when it is not offered.
    void OfferPages(const QTabWidget& Pages, int Tab);
    // Tab index of the page chosen to be shown at start.
    int DefaultTab() const;
    int LanguageIndex() const;
    void SetLanguageIndex(int Index);

private:
    void BindItems();
    void ShowResetTime();
    QLineEdit *EDDelayTimeTD{}, *EDTDProductionLimit{}, *EDTDResetTime{}, *EDLatitude{}, *EDLongitude{};
    QComboBox *CoBTDResetType{}, *CoBTimeZone{}, *CoBDefaultTab{}, *CoBLanguage{};
    QLabel* LBLanguageNote{};
    QCheckBox *CBUseDST{}, *CBTimeSync{}, *CBSyncClient{}, *CBReset{};
    int FUnitTDResetHour = 0, FUnitTDResetMin = 0;
};
