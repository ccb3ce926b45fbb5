#include "DlgProgress.h"

#include "AppPaths.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget* Parent) : QDialog(Parent), FLayout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(ApplicationTitle());
    setMinimumWidth(360);
    // The window exists from the start, so the first operation does not wait for its creation.
    winId();
    FHide.setSingleShot(true);
    FHide.setInterval(100);
    connect(&FHide, &QTimer::timeout, this, [this] {
        if (FFrames.isEmpty())
            hide();
    });
}

TProgressForm::TFrame& TProgressForm::FrameOf(const QString& Operation) {
    auto it = FFrames.find(Operation);
    if (it != FFrames.end())
        return *it;
    auto* widget = new QWidget(this);
    widget->setObjectName(QString(Operation).replace('-', '_'));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(widget);
    auto* bar = new QProgressBar(widget);
    layout->addWidget(caption);
    layout->addWidget(bar);
    FLayout->addWidget(widget);
    return *FFrames.insert(Operation, TFrame{widget, caption, bar});
}

void TProgressForm::Start(const QString& Operation, const QString& Text, int Steps) {
    TFrame& frame = FrameOf(Operation);
    frame.Bar->setRange(0, std::max(Steps, 1));
    frame.Bar->setValue(0);
    frame.Caption->setText(Text);
    ++FLevel;
    FHide.stop();
    show();
}

void TProgressForm::Advance(const QString& Operation, int Position) {
    auto it = FFrames.find(Operation);
    if (it == FFrames.end())
        return;
    // Painted by the event loop, which keeps turning while operations run.
    it->Bar->setValue(Position == 0 ? it->Bar->value() + 1 : Position);
}

void TProgressForm::Stop(const QString& Operation) {
    auto it = FFrames.find(Operation);
    if (it != FFrames.end()) {
        it->Bar->setValue(it->Bar->maximum());
        delete it->Widget;
        FFrames.erase(it);
    }
    FLevel = std::max(FLevel - 1, 0);
    if (!FFrames.isEmpty()) {
        adjustSize();
        return;
    }
    // The full bar stays in view for a moment; a timer, so the window never stops.
    FHide.start();
}
