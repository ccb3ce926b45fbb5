#include "OutputName.h"

QString OutputName(int Index) {
    if (Index < 4)
        return QStringLiteral("SSR %1").arg(Index + 1);
    if (Index < 6)
        return QStringLiteral("Relay %1").arg(Index - 3);
    return QStringLiteral("WLS %1").arg(Index - 5);
}
