/*
 * Wraps a single TStatFrame in a vertical layout and forwards each page call to it. The export
 * folder is handed to the frame at construction, before Initialize.
 */
#include "StatisticsPage.h"

#include "StatFrame.h"

#include <QVBoxLayout>

TStatisticsPage::TStatisticsPage(const QString& ExportFolder)
    : TPage("TSStatistics", QStringLiteral("Statistics")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFrame = new TStatFrame);
    FFrame->SetExportFolder(ExportFolder);
}

void TStatisticsPage::Initialize(TPageContext& Context) {
    // The page's own setup runs before the frame gets the same context.
    TPage::Initialize(Context);
    FFrame->Initialize(Context);
}

void TStatisticsPage::IdleUpdate(const TIdleState& State) {
    FFrame->IdleUpdate(State);
}

void TStatisticsPage::Localize(const TLanguageTexts& Texts) {
    FFrame->Localize(Texts);
}

void TStatisticsPage::SetDefaults() {
    FFrame->SetDefaults();
}
