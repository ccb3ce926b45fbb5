#include "ChartAdapter.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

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
    FImpl->Values.assign(static_cast<size_t>(PointCount), 0.0);
    FImpl->Chart = new QChart;
    FImpl->Chart->legend()->hide();
    FImpl->Chart->setBackgroundBrush(Qt::white);
    FImpl->Chart->setBackgroundRoundness(10);
    FImpl->Series = new QLineSeries;
    FImpl->Chart->addSeries(FImpl->Series);
    auto* x = new QValueAxis;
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
    auto* view = new QChartView(FImpl->Chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setInteractive(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    Redraw();
}

TLineChart::~TLineChart() = default;

void TLineChart::SetValues(const std::vector<double>& Values) {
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
    FImpl->Series->replace(points);
}
