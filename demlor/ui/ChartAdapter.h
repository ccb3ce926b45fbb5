#pragma once
// The one place that touches the chart library, so a later move to another chart engine stays
// local. A line chart with a fixed number of points.
#include <QWidget>

#include <memory>
#include <vector>

class TLineChart : public QWidget {
    Q_OBJECT
public:
    TLineChart(QWidget* Parent, int PointCount, double XStep, const QString& XUnit, double YMax,
               const QString& YUnit);
    ~TLineChart() override;
    void SetValues(const std::vector<double>& Values);
    std::vector<double> Values() const;
    // Pushes the values to the chart (the redraw of the idle pass).
    void Redraw();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
