#include "DlgProgress.h"

#include "DlgProgressFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The full bar stays in view this long after the last operation ended.
constexpr int KHideDelayMs = 100;
} // namespace

TProgressForm::TProgressForm(QWidget* Parent) : QDialog(Parent), FLayout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ProgressForm"));
    // No buttons in the title bar: the operations end by themselves.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FLayout->setSizeConstraint(QLayout::SetFixedSize);
    // The window exists from the start, so the first operation does not wait for its creation.
    winId();
    FHide.setSingleShot(true);
    FHide.setInterval(KHideDelayMs);
    connect(&FHide, &QTimer::timeout, this, [this] {
        if (FFrames.empty())
            hide();
    });
    Localize(FTexts);
}

void TProgressForm::Localize(const TLanguageTexts& Texts) {
    FTexts = Texts;
    setWindowTitle(FTexts.Text("processing"));
}

TProgressFrame* TProgressForm::Frame(const QString& Operation) const {
    const auto it = FFrames.find(Operation);
    return it == FFrames.end() ? nullptr : it->second;
}

int TProgressForm::NestingLevel(const QString& Operation) const {
    const TOperationProgress* progress = FOperations.Find(Operation);
    return progress ? progress->Nesting : 0;
}

void TProgressForm::Start(const QString& Operation, const QString& Text, int Steps) {
    const TOperationProgress& progress = FOperations.Start(Operation, Text, Steps);
    TProgressFrame* frame = Frame(Operation);
    if (!frame) {
        frame = new TProgressFrame(Operation, this);
        FLayout->addWidget(frame);
        frame->show(); // the dialog may be in view already
        FFrames.emplace(Operation, frame);
    }
    frame->Show(progress, FTexts);
    FHide.stop();
    adjustSize();
    if (!isVisible()) {
        // Centred on the screen, as the window may be anywhere.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
}

void TProgressForm::Advance(const QString& Operation, int Position) {
    TProgressFrame* frame = Frame(Operation);
    const TOperationProgress* progress = FOperations.Advance(Operation, Position);
    // Painted by the event loop, which keeps turning while operations run.
    if (frame && progress)
        frame->Show(*progress, FTexts);
}

void TProgressForm::Stop(const QString& Operation) {
    FOperations.Stop(Operation);
    const auto it = FFrames.find(Operation);
    if (it == FFrames.end())
        return;
    it->second->Complete();
    delete it->second;
    FFrames.erase(it);
    if (!FFrames.empty()) {
        adjustSize();
        return;
    }
    // A timer, not a sleep: the window keeps running while the full bar is in view.
    FHide.start();
}
