/*
 * Gets a unit's credentials from a modal dialog, unless a hook is set. With a hook set, the hook
 * answers and no dialog is shown. The hook is kept in one function-local static, so SetLoginHook
 * replaces it for every later call and returns the previous hook so it can be put back.
 */
#include "DlgLogin.h"

#include "AppPaths.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
TLoginHook& Hook() {
    // Created empty on first use, so without a hook AskLogin shows the dialog.
    static TLoginHook hook;
    return hook;
}
} // namespace

TLoginHook SetLoginHook(TLoginHook NewHook) {
    // The old hook is taken out before the new one is stored. Passing an empty hook brings the
    // dialog back.
    TLoginHook old = std::move(Hook());
    Hook() = std::move(NewHook);
    return old;
}

bool AskLogin(QWidget* Parent, const QString& TargetName, TLoginCredentials& Credentials) {
    if (Hook())
        return Hook()(TargetName, Credentials);
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("DlgLogin"));
    dialog.setWindowTitle(ApplicationTitle());
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("The unit \"%1\" refused the login. Please enter its credentials.")
                                .arg(TargetName.toHtmlEscaped())));
    // The user name is filled in from Credentials; the password always starts empty.
    auto* user = new QLineEdit(Credentials.Username);
    user->setObjectName(QStringLiteral("EDLoginUser"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("EDLoginPassword"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Credentials.Username = user->text();
    Credentials.Password = password->text();
    // The field is emptied once the password has been copied out.
    password->clear();
    return true;
}
