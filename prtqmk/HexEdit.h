#pragma once
// A number field that shows hexadecimal ("0x" and a fixed number of digits) and accepts
// decimal or hexadecimal input ("$", "x", "X" or "0x" before hex digits), clamped to its limits.
#include <QLineEdit>

#include <cstdint>
#include <optional>

class THexEdit : public QLineEdit {
public:
    THexEdit(uint32_t AMaximum, int ADigits, QWidget* AParent = nullptr);

    // The entered value clamped to 0 .. maximum; the last shown value for text that is not a number.
    uint32_t Value() const;
    void SetValue(uint32_t AValue);

    static std::optional<uint64_t> ParseNumber(const QString& AText);

private:
    uint32_t FMaximum;
    int FDigits;
    uint32_t FShown = 0;
};
