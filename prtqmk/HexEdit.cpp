/*
 * A line edit that holds a uint32 value. Typed text is parsed as decimal, or as hexadecimal after
 * a prefix, and is clamped to the maximum. When editing finishes the text is rewritten as
 * zero-padded hex. FShown keeps the last value written, so text that does not parse falls back to
 * it.
 */
#include "HexEdit.h"

#include <QRegularExpressionValidator>

THexEdit::THexEdit(uint32_t AMaximum, int ADigits, QWidget* AParent)
    : QLineEdit(AParent), FMaximum(AMaximum), FDigits(ADigits) {
    // The pattern allows up to 10 decimal digits, which can exceed 32 bits (for example
    // 9999999999), so ParseNumber returns 64 bits and Value clamps.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*(\\d{1,10}|(\\$|0x|x|X|0X)[0-9A-Fa-f]{0,8})\\s*")), this));
    connect(this, &QLineEdit::editingFinished, this, [this] { SetValue(Value()); });
    SetValue(0);
}

std::optional<uint64_t> THexEdit::ParseNumber(const QString& AText) {
    QString text = AText.trimmed();
    int base = 10;
    for (const QString& prefix : {QStringLiteral("0x"), QStringLiteral("0X"), QStringLiteral("$"),
                                  QStringLiteral("x"), QStringLiteral("X")}) {
        if (text.startsWith(prefix)) {
            text = text.mid(prefix.size());
            base = 16;
            break;
        }
    }
    bool ok = false;
    // A bare prefix such as "0x" leaves empty text, which fails to convert, so the result is
    // nullopt.
    const qulonglong value = text.toULongLong(&ok, base);
    return ok ? std::optional<uint64_t>(value) : std::nullopt;
}

uint32_t THexEdit::Value() const {
    const auto value = ParseNumber(text());
    if (!value)
        return FShown;
    // With maximum 0xFF, the input "300" parses to 300 and is clamped to 255.
    return static_cast<uint32_t>(std::min<uint64_t>(*value, FMaximum));
}

void THexEdit::SetValue(uint32_t AValue) {
    FShown = std::min(AValue, FMaximum);
    // With FShown 0x1a and 4 digits, arg gives "0x001a", toUpper gives "0X001A", and replace
    // restores "0x001A".
    setText(QStringLiteral("0x%1").arg(FShown, FDigits, 16, QLatin1Char('0')).toUpper().replace("0X", "0x"));
}
