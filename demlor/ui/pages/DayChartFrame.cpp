/*
 * Draws one phase's day chart: a pie of slice values on the left share of the width and two bars
 * on the right, each with a title above it, plus a tooltip for whatever the mouse points at. The
 * setters store values and mark the frame dirty only when something changed. Nothing repaints
 * until Redraw turns that mark into one update(). PieRect, BarArea and BarRect derive the geometry
 * from the current size and serve both painting and hit testing, so tooltips match the shapes
 * drawn.
 */
#include "DayChartFrame.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int KMargin = 6;
// The pie takes this share of the width, the bar pair the rest.
constexpr double KPieShare = 0.62;
const QColor KGrey(0xC0, 0xC0, 0xC0);
// Pie slices 1 ... 3 take the colours of series 2 ... 4; bars 0 and 1 those of series 0 and 1.
constexpr int KSliceSeries[] = {-1, 2, 3, 4, -1};
} // namespace

TDayChartFrame::TDayChartFrame(int Index, const QString& Phase, QWidget* Parent)
    : QWidget(Parent), FPhase(Phase) {
    setObjectName(QStringLiteral("FrmDayChart%1").arg(Index));
    setMouseTracking(true);
    setMinimumSize(190, 150);
    FitTitles();
}

double TDayChartFrame::TitleHeight() const {
    return fontMetrics().height() + 4;
}

// Wide enough that both titles show whole (long words in some languages, large fonts).
void TDayChartFrame::FitTitles() {
    const QFontMetrics metrics = fontMetrics();
    // Each title plus margins must fit its share. For example a 100 px pie title needs (100 + 12)
    // / 0.62 ≈ 181 px, and a 60 px bar title needs 72 / 0.38 ≈ 190 px. With the 190 floor the
    // minimum becomes 190.
    const double pie = (metrics.horizontalAdvance(PieTitle()) + 2 * KMargin) / KPieShare;
    const double bars = (metrics.horizontalAdvance(FNames[0]) + 2 * KMargin) / (1 - KPieShare);
    setMinimumWidth(static_cast<int>(std::ceil(std::max({190.0, pie, bars}))));
}

QString TDayChartFrame::PieTitle() const {
    return QStringLiteral("%1 %2").arg(FConsumption, FPhase);
}

QSize TDayChartFrame::sizeHint() const {
    return {200, 180};
}

void TDayChartFrame::SetSlice(int Slice, double Value) {
    // Out-of-range slices are ignored, and an unchanged value leaves the frame clean.
    if (Slice < 0 || Slice >= KSlices || FSlices[static_cast<size_t>(Slice)] == Value)
        return;
    FSlices[static_cast<size_t>(Slice)] = Value;
    FDirty = true;
}

void TDayChartFrame::SetBar(int Bar, double Value) {
    if (Bar < 0 || Bar > 1 || FBars[static_cast<size_t>(Bar)] == Value)
        return;
    FBars[static_cast<size_t>(Bar)] = Value;
    FDirty = true;
}

void TDayChartFrame::SetAxisMax(double Max) {
    if (FAxisMax == Max)
        return;
    FAxisMax = Max;
    FDirty = true;
}

void TDayChartFrame::SetSeries(const std::array<QString, 5>& Names, const std::array<QColor, 5>& Colours) {
    FNames = Names;
    FColours = Colours;
    FitTitles();
    FDirty = true;
}

void TDayChartFrame::SetTexts(const QString& Consumption, const QString& Unit) {
    FConsumption = Consumption;
    FUnit = Unit;
    FitTitles();
    FDirty = true;
}

void TDayChartFrame::Redraw() {
    // Repaints only if a setter changed something since the last repaint.
    if (!FDirty)
        return;
    FDirty = false;
    update();
}

QRectF TDayChartFrame::PieRect() const {
    // A square, the smaller of the pie share's width and the height under the title, at least 10.
    // For example 200 x 180 with a 20 px title gives min(124 - 12, 180 - 20 - 12) = 112.
    const double side =
        std::max(10.0, std::min(width() * KPieShare - 2 * KMargin, height() - TitleHeight() - 2.0 * KMargin));
    return {KMargin, TitleHeight() + KMargin, side, side};
}

QRectF TDayChartFrame::BarArea() const {
    const double left = width() * KPieShare + KMargin;
    return {left, TitleHeight() + KMargin, width() - left - KMargin,
            height() - TitleHeight() - 2.0 * KMargin};
}

QRectF TDayChartFrame::BarRect(int Bar) const {
    const QRectF area = BarArea();
    const double slot = area.width() / 2;
    const double share =
        FAxisMax > 0 ? std::clamp(FBars[static_cast<size_t>(Bar)] / FAxisMax, 0.0, 1.0) : 0.0;
    const double height = area.height() * share;
    // Each bar gets half the area, drawn 85% wide with 7.5% left free on each side.
    return {area.left() + slot * Bar + slot * 0.075, area.bottom() - height, slot * 0.85, height};
}

void TDayChartFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, 0, width() * KPieShare, TitleHeight()), Qt::AlignCenter, PieTitle());
    painter.drawText(QRectF(width() * KPieShare, 0, width() * (1 - KPieShare), TitleHeight()),
                     Qt::AlignCenter, FNames[0]);
    PaintPie(painter);
    PaintBars(painter);
}

void TDayChartFrame::PaintPie(QPainter& Painter) const {
    double total = 0;
    // Negative values count as zero, in the total and in each slice.
    for (double v : FSlices)
        total += std::max(v, 0.0);
    if (total <= 0)
        return;
    const QRectF rect = PieRect();
    // Qt angles are in 1/16 degree. The start at 90 degrees is twelve o'clock, and negative spans
    // run clockwise. For example two equal slices each span -180 * 16.
    double start = 90 * 16;
    for (int i = 0; i < KSlices; ++i) {
        const double value = std::max(FSlices[static_cast<size_t>(i)], 0.0);
        if (value <= 0)
            continue;
        const double span = -360.0 * 16 * value / total;
        const QColor colour = KSliceSeries[i] < 0 ? KGrey : FColours[static_cast<size_t>(KSliceSeries[i])];
        QRadialGradient gradient(rect.center(), rect.width() / 2);
        gradient.setColorAt(0, colour.lighter(150));
        gradient.setColorAt(1, colour);
        Painter.setBrush(gradient);
        Painter.setPen(QPen(colour.darker(120), 0.5));
        Painter.drawPie(rect, static_cast<int>(std::lround(start)), static_cast<int>(std::lround(span)));
        // Only the drawn angles are rounded; start accumulates unrounded spans, so rounding errors
        // do not add up around the pie.
        start += span;
    }
}

void TDayChartFrame::PaintBars(QPainter& Painter) const {
    const QRectF area = BarArea();
    Painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    Painter.drawLine(area.bottomLeft(), area.bottomRight());
    for (int bar = 0; bar < 2; ++bar) {
        const QColor colour = FColours[static_cast<size_t>(bar)];
        Painter.setBrush(colour);
        Painter.setPen(QPen(colour.darker(120), 0.5));
        Painter.drawRect(BarRect(bar));
    }
}

int TDayChartFrame::SliceAt(const QPointF& Position) const {
    const QRectF rect = PieRect();
    const QPointF d = Position - rect.center();
    if (std::hypot(d.x(), d.y()) > rect.width() / 2)
        return -1;
    double total = 0;
    for (double v : FSlices)
        total += std::max(v, 0.0);
    if (total <= 0)
        return -1;
    // Clockwise from twelve o'clock, as painted.
    double angle = std::atan2(d.x(), -d.y()) * 180 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    double end = 0;
    for (int i = 0; i < KSlices; ++i) {
        // Cumulative end angles in degrees. A zero slice adds nothing, so it can never match.
        end += 360 * std::max(FSlices[static_cast<size_t>(i)], 0.0) / total;
        if (angle < end)
            return i;
    }
    return -1;
}

QString TDayChartFrame::Hint(int Series, double Value) const {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(FNames[static_cast<size_t>(Series)], FPhase, QLocale().toString(Value, 'f', 2), FUnit);
}

QString TDayChartFrame::HintAt(const QPoint& Position) const {
    const int slice = SliceAt(Position);
    // Only slices in this range get a pie tooltip; any other position falls through to the bar
    // test.
    if (slice >= slSelfCons && slice <= slConsLT)
        return Hint(KSliceSeries[slice], FSlices[static_cast<size_t>(slice)]);
    for (int bar = 0; bar < 2; ++bar) {
        QRectF rect = BarRect(bar);
        rect.setTop(BarArea().top()); // the whole column, so small bars can be pointed at
        if (rect.contains(Position))
            return Hint(bar, FBars[static_cast<size_t>(bar)]);
    }
    return {};
}

void TDayChartFrame::mouseMoveEvent(QMouseEvent* Event) {
    // An empty hint hides the tooltip; otherwise it is shown 10 px below and right of the cursor.
    const QString hint = HintAt(Event->position().toPoint());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Event->globalPosition().toPoint() + QPoint(10, 10), hint, this);
}

void TDayChartFrame::leaveEvent(QEvent*) {
    // Leaving the frame always hides the tooltip, since no further move events arrive to do it.
    QToolTip::hideText();
}
