#pragma once
// Asks the user for the credentials a unit wants when it refused the configured ones.
#include "Messages.h"

#include <QString>

#include <functional>

class QWidget;

// False when the user cancels.
bool AskLogin(QWidget* Parent, const QString& TargetName, TLoginCredentials& Credentials);

using TLoginHook = std::function<bool(const QString& TargetName, TLoginCredentials& Credentials)>;
TLoginHook SetLoginHook(TLoginHook Hook);
