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

using TMessageHook = std::function<TMsgAnswer(TMsgIcon Icon, const QString& Text)>;
// Replaces the dialog while set; returns the previous hook.
TMessageHook SetMessageHook(TMessageHook Hook);
