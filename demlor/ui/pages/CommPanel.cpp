/*
 * Lays out the communication group: the three buttons passed in, an activity indicator and a
 * coloured status text. After Initialize the panel follows the session. LinkChanged goes to
 * ShowLink, which picks the text, the colour and whether the indicator runs. Activity goes to
 * StepIndicator, which advances the indicator at most once per 100 ms. Localize stores the texts
 * for later status changes and repaints the status at once if the page is already initialized.
 */
#include "CommPanel.h"

#include "LanguageKeys.h"
#include "Session.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Minimum time between two indicator steps.
constexpr qint64 KIndicatorStepMs = 100;

struct TStatusLook {
    QString Text;
    QColor Colour;
    bool Runs;
};

// Maps a link state to text, colour and whether the indicator runs. Without a project the text is
// fixed and untranslated. Any status not listed gets empty text and the button face colour, and
// still runs.
TStatusLook LookOf(const TLinkStatus& Link, const TLanguageTexts& Texts) {
    if (!Link.HasProject)
        return {QStringLiteral("Communication object not assigned."), Colours::ButtonFace, false};
    switch (Link.Status) {
    case pxcsConnecting:
        return {Texts.Text("inf_connecting"), Colours::Yellow, true};
    case pxcsConnected:
        return {Texts.Text("inf_connected"), Colours::Lime, true};
    case pxcsDisconnecting:
        return {Texts.Text("inf_disconnecting"), Colours::Yellow, true};
    case pxcsDisconnected:
        return {Texts.Text("inf_disconnected"), Colours::Red, false};
    case pxcsNoTargetInfo:
    case pxcsNoResponse:
        return {Texts.Text("inf_noresponse"), Colours::Yellow, true};
    default:
        return {QString(), Colours::ButtonFace, true};
    }
}

} // namespace

TCommPanel::TCommPanel(QAbstractButton* Connect, QAbstractButton* Disconnect, QAbstractButton* Configure)
    : TPage("PNCommPanel") {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = Captions().Group("PNComm", "comm");
    outer->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Connect);
    buttons->addWidget(Disconnect);
    buttons->addWidget(Configure);
    layout->addLayout(buttons);
    auto* status = new QHBoxLayout;
    PNConnRun = new QLabel;
    PNConnRun->setObjectName(QStringLiteral("PNConnRun"));
    PNConnRun->setAlignment(Qt::AlignCenter);
    // A fixed size: a new character then repaints the indicator without laying out the window.
    PNConnRun->setText(QStringLiteral("|"));
    PNConnRun->setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12,
                            PNConnRun->sizeHint().height());
    PNConnRun->clear();
    // Both panels fill their whole area: the frame around them is not repainted with them.
    PaintWholeArea(PNConnRun);
    PNConnText = new QLabel;
    PNConnText->setObjectName(QStringLiteral("PNConnText"));
    PaintWholeArea(PNConnText);
    PNConnText->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral(" Connected - /dev/ttyUSB00 ")));
    status->addWidget(PNConnRun);
    status->addWidget(PNConnText, 1);
    layout->addLayout(status);
}

void TCommPanel::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    connect(&Context.Session, &TConnectionSession::LinkChanged, this, &TCommPanel::ShowLink);
    connect(&Context.Session, &TConnectionSession::Activity, this, &TCommPanel::StepIndicator);
    // Shows the current state at once, without waiting for the first LinkChanged.
    ShowLink(Context.Session.Link());
}

void TCommPanel::Localize(const TLanguageTexts& Texts) {
    TPage::Localize(Texts);
    FTexts = Texts;
    if (Initialized())
        ShowLink(Context().Session.Link());
}

void TCommPanel::ShowLink(const TLinkStatus& Link) {
    TStatusLook look = LookOf(Link, FTexts);
    // FRuns gates StepIndicator, so activity moves the indicator only for running states.
    FRuns = look.Runs;
    if (look.Runs)
        look.Text = QStringLiteral("%1 - %2").arg(look.Text, Link.ConnectionString);
    else {
        PNConnRun->clear();
        // Resetting the counter makes the next run start again at '-'.
        FConnRun = 0;
    }
    SetStatusColour(look.Colour);
    // The leading space keeps the text off the panel's edge; setText is skipped when nothing
    // changed, which avoids a repaint.
    const QString text = ' ' + look.Text;
    if (PNConnText->text() != text)
        PNConnText->setText(text);
}

void TCommPanel::StepIndicator() {
    // The frame counter moves with every exchange; the eye follows about ten steps a second.
    if (!FRuns || (FStepClock.isValid() && FStepClock.elapsed() < KIndicatorStepMs))
        return;
    FStepClock.start();
    static const char cycle[] = {'-', '\\', '|', '/'};
    // The counter cycles through the four characters, e.g. a count of 5 shows '\'.
    PNConnRun->setText(QString(QLatin1Char(cycle[FConnRun % 4])));
    ++FConnRun;
}

void TCommPanel::SetStatusColour(const QColor& Colour) {
    for (QLabel* panel : {PNConnRun, PNConnText}) {
        // The stored "background" property skips panels already in this colour. Otherwise both the
        // palette and a style sheet are set so the fill shows either way.
        if (panel->property("background").value<QColor>() == Colour)
            continue;
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Colour);
        panel->setPalette(palette);
        panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(Colour.name()));
        panel->setProperty("background", Colour);
    }
}
