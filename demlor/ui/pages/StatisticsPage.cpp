#include "StatisticsPage.h"

#include <QVBoxLayout>

TStatisticsPage::TStatisticsPage() : TPage("TSStatistics", QStringLiteral("Statistics")) {
    new QVBoxLayout(this);
}
