#pragma once
// One phase's day at a glance: the consumption pie (self-consumption, high and low tariff and
// the grey rest that shows the phase's share of the whole) and the production/surplus bar
// pair. Painted by hand with anti-aliasing; values take effect on the next Redraw.
#include <QColor>
#include <QWidget>

#include <array>

class TDayChartFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int KSlices = 5; // 0 unused, 1 self cons., 2 cons HT, 3 cons LT, 4 rest
    enum TSlice { slUnused, slSelfCons, slConsHT, slConsLT, slRest };
    enum TBar { brProduced, brSurplus };

    TDayChartFrame(int Index, const QString& Phase, QWidget* Parent = nullptr);

    void SetSlice(int Slice, double Value);
    double Slice(int Slice) const { return FSlices[static_cast<size_t>(Slice)]; }
    void SetBar(int Bar, double Value);
    double Bar(int Bar) const { return FBars[static_cast<size_t>(Bar)]; }
    void SetAxisMax(double Max);
    double AxisMax() const { return FAxisMax; }
    // Colours and names of the five statistics series, in series order.
    void SetSeries(const std::array<QString, 5>& Names, const std::array<QColor, 5>& Colours);
    // The pie's title word and the unit of the hints.
    void SetTexts(const QString& Consumption, const QString& Unit);
    // Repaints when something changed since the last call.
    void Redraw();
    // The hint at a point of the frame; empty where there is no slice or bar to explain.
    QString HintAt(const QPoint& Position) const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    QSize sizeHint() const override;

private:
    QRectF PieRect() const;
    QRectF BarArea() const;
    QRectF BarRect(int Bar) const;
    int SliceAt(const QPointF& Position) const;
    void PaintPie(QPainter& Painter) const;
    void PaintBars(QPainter& Painter) const;
    QString Hint(int Series, double Value) const;
    double TitleHeight() const;
    QString PieTitle() const;
    void FitTitles();

    QString FPhase;
    QString FConsumption = QStringLiteral("Consumption"), FUnit = QStringLiteral("kWh");
    std::array<double, KSlices> FSlices{0, 0, 0, 0, 1e-10};
    std::array<double, 2> FBars{};
    double FAxisMax = 0;
    std::array<QString, 5> FNames;
    std::array<QColor, 5> FColours;
    bool FDirty = true;
};
