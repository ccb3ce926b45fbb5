#pragma once
// One output's energy of the shown day: the output's name, its label and the value.
#include <QWidget>

class QLabel;
class QLineEdit;

class TOutDayStatFrame : public QWidget {
    Q_OBJECT
public:
    TOutDayStatFrame(const QString& ObjectName, const QString& Caption, QWidget* Parent = nullptr);
    void SetCaption(const QString& Caption);
    QString Caption() const;
    // The label the user gave the output (shown beside the caption).
    void SetLabel(const QString& Label);
    QString Label() const;
    QLineEdit* Field() const { return FField; }

private:
    QLabel* FCaption{};
    QLabel* FLabel{};
    QLineEdit* FField{};
};
