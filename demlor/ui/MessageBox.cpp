/*
 * Shows the configurator's message boxes through one function, and while a hook is set the hook
 * answers instead of a dialog. The hook and the question-box button captions live in
 * function-local statics, built on first use and shared by every caller for the whole run.
 */
#include "MessageBox.h"

#include "AppPaths.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
TMessageHook& Hook() {
    static TMessageHook hook;
    return hook;
}
TMessageButtons& Buttons() {
    static TMessageButtons buttons;
    return buttons;
}
} // namespace

void SetMessageButtons(const TMessageButtons& NewButtons) {
    Buttons() = NewButtons;
}

const TMessageButtons& MessageButtons() {
    return Buttons();
}

TMessageHook SetMessageHook(TMessageHook NewHook) {
    // The moved-from hook is overwritten at once; the old one goes back so the caller can restore
    // it.
    TMessageHook old = std::move(Hook());
    Hook() = std::move(NewHook);
    return old;
}

TMsgAnswer ShowMessage(QWidget* Parent, TMsgIcon Icon, const QString& Text, TMsgAnswer Preselected) {
    // The hook gets only icon and text: Preselected never reaches it, so the hook picks the
    // answer.
    if (Hook())
        return Hook()(Icon, Text);
    QMessageBox box(Parent);
    box.setWindowTitle(ApplicationTitle());
    box.setText(Text);
    if (Icon != TMsgIcon::Question) {
        box.setIcon(Icon == TMsgIcon::Stop ? QMessageBox::Critical : QMessageBox::Information);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return TMsgAnswer::Ok;
    }
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(Buttons().Yes, QMessageBox::YesRole);
    QPushButton* no = box.addButton(Buttons().No, QMessageBox::NoRole);
    // Every Preselected other than No, Ok included, makes Yes the default button.
    box.setDefaultButton(Preselected == TMsgAnswer::No ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    // Any click that is not Yes, including the escape button or no click at all, answers No.
    return box.clickedButton() == yes ? TMsgAnswer::Yes : TMsgAnswer::No;
}
