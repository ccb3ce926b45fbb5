/*
 * Wraps the chart library in two widgets, each with a point count fixed at construction. Each
 * widget keeps its values in its own buffers. Setters change only those buffers, and Redraw copies
 * them to the series and axes, so a caller can make many changes and then push them once. MakeView
 * gives each widget a margin-free layout that holds one chart view. The line chart's axes are set
 * once. The bar chart rescales its value axis and refreshes its category labels on every Redraw,
 * and each bar set has a hover hint and a double-click relay.
 */
#include "ChartAdapter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLineSeries>
#include <QLocale>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// Installs a layout on Parent, so each widget calls this exactly once. The new view takes the
// chart.
QChartView* MakeView(QChart* Chart, QWidget* Parent) {
    Chart->legend()->hide();
    Chart->setBackgroundBrush(Qt::white);
    Chart->setBackgroundRoundness(10);
    auto* view = new QChartView(Chart, Parent);
    view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

} // namespace

struct TLineChart::TImpl {
    QChart* Chart = nullptr;
    QLineSeries* Series = nullptr;
    std::vector<double> Values;
    double XStep = 1;
};

TLineChart::TLineChart(QWidget* Parent, int PointCount, double XStep, const QString& XUnit, double YMax,
                       const QString& YUnit)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>()) {
    FImpl->XStep = XStep;
    // The buffer keeps PointCount entries for the widget's whole life, and SetValues fits its
    // input to that size.
    FImpl->Values.assign(static_cast<size_t>(PointCount), 0.0);
    FImpl->Chart = new QChart;
    FImpl->Series = new QLineSeries;
    FImpl->Chart->addSeries(FImpl->Series);
    auto* x = new QValueAxis;
    // The axis spans all the points: 61 points with XStep 1 give 0 to 60, with a tick every 10.
    x->setRange(0, XStep * (PointCount - 1));
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickInterval(10);
    x->setLabelFormat("%d " + XUnit);
    auto* y = new QValueAxis;
    y->setRange(0, YMax);
    y->setLabelFormat("%d " + YUnit);
    FImpl->Chart->addAxis(x, Qt::AlignBottom);
    FImpl->Chart->addAxis(y, Qt::AlignLeft);
    FImpl->Series->attachAxis(x);
    FImpl->Series->attachAxis(y);
    // The line chart ignores mouse input.
    MakeView(FImpl->Chart, this)->setInteractive(false);
    // Draws the all-zero line at once, so the widget is never empty.
    Redraw();
}

TLineChart::~TLineChart() = default;

void TLineChart::SetValues(const std::vector<double>& Values) {
    // Longer input is cut and shorter input is padded with zeros: three values into five points
    // give v0 v1 v2 0 0.
    for (size_t i = 0; i < FImpl->Values.size(); ++i)
        FImpl->Values[i] = i < Values.size() ? Values[i] : 0.0;
}

std::vector<double> TLineChart::Values() const {
    return FImpl->Values;
}

void TLineChart::Redraw() {
    QList<QPointF> points;
    for (size_t i = 0; i < FImpl->Values.size(); ++i)
        points.append(QPointF(static_cast<double>(i) * FImpl->XStep, FImpl->Values[i]));
    // Replaces the whole series in one call rather than point by point.
    FImpl->Series->replace(points);
}

namespace {
// Bar charts with more points than this get upright category labels.
constexpr int KUprightLabelsFrom = 12;
} // namespace

struct TBarChart::TImpl {
    QChart* Chart = nullptr;
    QBarCategoryAxis* X = nullptr;
    QValueAxis* Y = nullptr;
    std::vector<QBarSet*> Sets;
    std::vector<std::vector<double>> Values;
    QStringList Labels;
    QString Unit = QStringLiteral("kWh");
};

TBarChart::TBarChart(QWidget* Parent, const QString& Title, const std::vector<TChartSeries>& Series,
                     int PointCount)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>()) {
    FImpl->Chart = new QChart;
    FImpl->Chart->setTitle(Title);
    auto* bars = new QBarSeries;
    for (const TChartSeries& series : Series) {
        auto* set = new QBarSet(series.Name);
        set->setColor(series.Colour);
        set->setBorderColor(series.Colour.darker(130));
        bars->append(set);
        FImpl->Sets.push_back(set);
        // One zero buffer per series, in the same order as Sets, so a series index selects both.
        FImpl->Values.emplace_back(static_cast<size_t>(PointCount), 0.0);
    }
    for (size_t i = 0; i < FImpl->Sets.size(); ++i) {
        QBarSet* set = FImpl->Sets[i];
        // Shows the hovered value with two decimals in the current locale. Unit is read when the
        // hint appears, so a later SetTexts takes effect. The index is checked against the set's
        // count before at() is called.
        connect(set, &QBarSet::hovered, this, [this, set](bool Inside, int Index) {
            if (Inside && Index >= 0 && Index < set->count())
                QToolTip::showText(
                    QCursor::pos() + QPoint(10, 10),
                    QStringLiteral("%1 %2 %3")
                        .arg(set->label(), QLocale().toString(set->at(Index), 'f', 2), FImpl->Unit),
                    this);
            else
                QToolTip::hideText();
        });
        // The bar's index is passed on as the point number.
        connect(set, &QBarSet::doubleClicked, this, &TBarChart::PointDoubleClicked);
    }
    FImpl->Chart->addSeries(bars);
    FImpl->X = new QBarCategoryAxis;
    // Reversed, so point 0 (the first category) sits on the right.
    FImpl->X->setReverse(true);
    // A month of dates side by side would be cut to "..."; upright they all fit.
    if (PointCount > KUprightLabelsFrom)
        FImpl->X->setLabelsAngle(-90);
    FImpl->Y = new QValueAxis;
    FImpl->Y->setLabelFormat(QStringLiteral("%.0f"));
    FImpl->Y->setTitleText(FImpl->Unit);
    FImpl->Chart->addAxis(FImpl->X, Qt::AlignBottom);
    FImpl->Chart->addAxis(FImpl->Y, Qt::AlignLeft);
    bars->attachAxis(FImpl->X);
    bars->attachAxis(FImpl->Y);
    // Default labels are "1" to "PointCount" until SetLabels replaces them.
    FImpl->Labels = QStringList(QList<QString>(PointCount, QString()));
    for (int i = 0; i < PointCount; ++i)
        FImpl->Labels[i] = QString::number(i + 1);
    MakeView(FImpl->Chart, this);
    Redraw();
}

TBarChart::~TBarChart() = default;

void TBarChart::SetValue(int Series, int Point, double Value) {
    // A series or point out of range is ignored. A stored value appears only after Redraw.
    if (Series < 0 || static_cast<size_t>(Series) >= FImpl->Values.size())
        return;
    auto& values = FImpl->Values[static_cast<size_t>(Series)];
    if (Point >= 0 && static_cast<size_t>(Point) < values.size())
        values[static_cast<size_t>(Point)] = Value;
}

double TBarChart::Value(int Series, int Point) const {
    if (Series < 0 || static_cast<size_t>(Series) >= FImpl->Values.size())
        return 0;
    const auto& values = FImpl->Values[static_cast<size_t>(Series)];
    return Point >= 0 && static_cast<size_t>(Point) < values.size() ? values[static_cast<size_t>(Point)] : 0;
}

void TBarChart::SetLabels(const QStringList& Labels) {
    // Extra labels are dropped, and points without a new label keep their old one.
    for (int i = 0; i < FImpl->Labels.size() && i < Labels.size(); ++i)
        FImpl->Labels[i] = Labels[i];
}

QStringList TBarChart::Labels() const {
    return FImpl->Labels;
}

void TBarChart::SetTexts(const QString& Title, const QStringList& SeriesNames, const QString& Unit) {
    FImpl->Chart->setTitle(Title);
    // Names beyond the number of sets are dropped, and sets without a name keep their label.
    for (size_t i = 0; i < FImpl->Sets.size() && i < static_cast<size_t>(SeriesNames.size()); ++i)
        FImpl->Sets[i]->setLabel(SeriesNames[static_cast<qsizetype>(i)]);
    FImpl->Unit = Unit;
    FImpl->Y->setTitleText(Unit);
}

QString TBarChart::Title() const {
    return FImpl->Chart->title();
}

void TBarChart::Redraw() {
    double top = 0;
    for (size_t s = 0; s < FImpl->Sets.size(); ++s) {
        QBarSet* set = FImpl->Sets[s];
        const std::vector<double>& values = FImpl->Values[s];
        // A set whose count differs from its buffer, as on the first Redraw, is refilled whole.
        // After that, only bars whose value changed are replaced.
        if (set->count() != static_cast<int>(values.size())) {
            set->remove(0, set->count());
            set->append(QList<qreal>(values.begin(), values.end()));
        }
        for (int i = 0; i < set->count(); ++i) {
            if (set->at(i) != values[static_cast<size_t>(i)])
                set->replace(i, values[static_cast<size_t>(i)]);
            // The axis top is the largest value over every series and point.
            top = std::max(top, values[static_cast<size_t>(i)]);
        }
    }
    // Categories are reset only when the labels have changed.
    if (FImpl->X->categories() != FImpl->Labels)
        FImpl->X->setCategories(FImpl->Labels);
    // When every value is zero or less, the range becomes 0 to 1 so the axis still has a span.
    // applyNiceNumbers then rounds the ends to tick-friendly values.
    FImpl->Y->setRange(0, top > 0 ? top : 1);
    FImpl->Y->applyNiceNumbers();
}
