#pragma once
// The five statistics series: a colour box and a name each, in one row.
#include <QColor>
#include <QWidget>

#include <array>

class TStatLegendFrame : public QWidget {
    Q_OBJECT
public:
    TStatLegendFrame(int Index, QWidget* Parent = nullptr);
    void SetSeries(const std::array<QString, 5>& Names, const std::array<QColor, 5>& Colours);
    const std::array<QString, 5>& Names() const { return FNames; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    QSize sizeHint() const override;

private:
    int EntryWidth() const;
    std::array<QString, 5> FNames;
    std::array<QColor, 5> FColours;
};
