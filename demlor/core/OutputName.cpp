/*
 * Names indices 0 … 3 "SSR 1" … "SSR 4", indices 4 and 5 "Relay 1" and "Relay 2", and every higher
 * index "WLS 1" onwards.
 */
#include "OutputName.h"

#include "LanguageKeys.h"

QString OutputName(int Index) {
    return OutputName(Index, TLanguageTexts{});
}

QString OutputName(int Index, const TLanguageTexts& Texts) {
    if (Index < 4)
        return QStringLiteral("%1 %2").arg(Texts.Text("ssr")).arg(Index + 1);
    if (Index < 6)
        return QStringLiteral("%1 %2").arg(Texts.Text("relay")).arg(Index - 3);
    return QStringLiteral("WLS %1").arg(Index - 5);
}
