#pragma once
// The configurator's message box: application title as caption, our own button captions.
// A hook lets tests answer boxes without a user.
#include "Messages.h"

#include <QString>

#include <functional>

class QWidget;

enum class TMsgAnswer { Ok, Yes, No };

// Stop and information boxes have one OK button; question boxes Yes and No (Preselected is the
// default button), where Escape and the close box answer No.
TMsgAnswer ShowMessage(QWidget* Parent, TMsgIcon Icon, const QString& Text,
                       TMsgAnswer Preselected = TMsgAnswer::Yes);

// Captions of the question box's buttons; a language replaces them for the whole run.
struct TMessageButtons {
    QString Yes = QStringLiteral("&Yes");
    QString No = QStringLiteral("&No");
};
void SetMessageButtons(const TMessageButtons& Buttons);
const TMessageButtons& MessageButtons();

using TMessageHook = std::function<TMsgAnswer(TMsgIcon Icon, const QString& Text)>;
// Replaces the dialog while set; returns the previous hook.
TMessageHook SetMessageHook(TMessageHook Hook);
