#pragma once
// "Output settings": the twelve output frames in a built-in and a wireless panel, the
// wireless-station table (shown only with a wireless module) and the dialog that adds a newly
// announced station.
#include "Frame.h"

#include <array>

class QLabel;
class QWidget;
class TAddMACForm;
class TFrmMacEntry;
class TFrmOutput;

class TOutputsPage : public TFramePage {
    Q_OBJECT
public:
    TOutputsPage();
    void Initialize(TPageContext& Context) override;
    void ShowWirelessView(bool Wireless) override;
    void Localize(const TLanguageTexts& Texts) override;

    TFrmOutput* Output(int Index) const { return FOutputs[Index]; }
    TFrmMacEntry* Station(int Row) const { return FStations[Row]; }
    bool StationsShown() const { return FStationsShown; }
    bool AddStationOpen() const { return FAddMACFormVisible; }

signals:
    void NameShown(int Index, const QString& Name);
    void WirelessModuleChanged(bool Present);

private:
    void SetWirelessModule(bool Present);
    // A station not in the table has announced itself (after the countdown).
    void NewStation();
    void AddStationDone(int Result);

    std::array<TFrmOutput*, 12> FOutputs{};
    std::array<TFrmMacEntry*, 6> FStations{};
    QWidget *PNOutInt{}, *PNOutWls{}, *GBStations{};
    TAddMACForm* FAddMACForm{};
    bool FStationsShown = false, FAddMACFormVisible = false;
};
