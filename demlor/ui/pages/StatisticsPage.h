#pragma once
// "Statistics": the statistics frame with its day, week, month and year pages.
#include "Page.h"

class TStatFrame;

class TStatisticsPage : public TPage {
    Q_OBJECT
public:
    explicit TStatisticsPage(const QString& ExportFolder);
    void Initialize(TPageContext& Context) override;
    void IdleUpdate(const TIdleState& State) override;
    void SetDefaults() override;
    void Localize(const TLanguageTexts& Texts) override;
    TStatFrame* Frame() const { return FFrame; }

private:
    TStatFrame* FFrame{};
};
