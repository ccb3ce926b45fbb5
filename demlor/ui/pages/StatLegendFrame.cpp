/*
 * Draws one row of legend entries, each a filled colour box with a one-pixel outline and the
 * series name to its right. SetSeries stores the names and colours, then asks for a new layout and
 * a repaint. sizeHint and paintEvent both take their slot width from EntryWidth, so every entry
 * gets the same width. The fixed vertical policy keeps the height at the hint.
 */
#include "StatLegendFrame.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int KBoxWidth = 15;
constexpr int KBoxHeight = 20;
constexpr int KGap = 6;
} // namespace

TStatLegendFrame::TStatLegendFrame(int Index, QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("FrmLegend%1").arg(Index));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TStatLegendFrame::SetSeries(const std::array<QString, 5>& Names, const std::array<QColor, 5>& Colours) {
    FNames = Names;
    FColours = Colours;
    // New names can change EntryWidth and so the size hint; update alone would repaint at the old
    // width.
    updateGeometry();
    update();
}

// Every entry as wide as the widest, at least the 80 pixels of the original arrangement.
int TStatLegendFrame::EntryWidth() const {
    int widest = 0;
    for (const QString& name : FNames)
        widest = std::max(widest, fontMetrics().horizontalAdvance(name));
    // Example: a widest name of 40 px gives 15 + 6 + 40 + 12 = 73, so 80 is used; a 70 px name
    // gives 103.
    return std::max(80, KBoxWidth + KGap + widest + 2 * KGap);
}

QSize TStatLegendFrame::sizeHint() const {
    // Height is the taller of box and text line, plus 4 px.
    return {EntryWidth() * 5, std::max(KBoxHeight, fontMetrics().height()) + 4};
}

void TStatLegendFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int entry = EntryWidth();
    const int top = (height() - KBoxHeight) / 2;
    for (size_t i = 0; i < FNames.size(); ++i) {
        const int x = entry * static_cast<int>(i);
        painter.fillRect(x, top, KBoxWidth, KBoxHeight, FColours[i]);
        painter.setPen(palette().color(QPalette::WindowText));
        // Drawing one pixel smaller keeps the outline on the edge of the 15x20 filled area.
        painter.drawRect(x, top, KBoxWidth - 1, KBoxHeight - 1);
        painter.drawText(QRect(x + KBoxWidth + KGap, 0, entry - KBoxWidth - KGap, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, FNames[i]);
    }
}
