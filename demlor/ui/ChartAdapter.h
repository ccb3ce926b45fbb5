#pragma once
// The one place that touches the chart library, so a later move to another chart engine stays
// local. A line chart with a fixed number of points, and a bar chart of several series.
#include <QColor>
#include <QStringList>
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

struct TChartSeries {
    QString Name;
    QColor Colour;
};

// Bars of several series over a fixed number of points, first point on the right (the newest
// day or month), a hint with the value under the mouse, no zoom or panning.
class TBarChart : public QWidget {
    Q_OBJECT
public:
    TBarChart(QWidget* Parent, const QString& Title, const std::vector<TChartSeries>& Series, int PointCount);
    ~TBarChart() override;
    void SetValue(int Series, int Point, double Value);
    double Value(int Series, int Point) const;
    void SetLabels(const QStringList& Labels);
    QStringList Labels() const;
    // Title, series names (in series order) and the value unit in the language in force.
    void SetTexts(const QString& Title, const QStringList& SeriesNames, const QString& Unit);
    QString Title() const;
    // Pushes the values and labels to the chart.
    void Redraw();

signals:
    void PointDoubleClicked(int Point);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
