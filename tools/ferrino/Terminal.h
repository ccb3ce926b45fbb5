#pragma once
// The terminal side of ferrino: the password prompt, the interrupt flag and the progress bar.
#include <QString>

// The password of a login: FERRINO_PASSWORD when set, else asked on the controlling terminal
// with echo off. Never taken from the command line (it would show in the process list).
QString LoginPassword(const QString& User);

// Ctrl+C and SIGTERM set a flag instead of ending the program, so the unit is left cleanly.
void CatchInterrupts();
bool Interrupted();

// A progress bar on a terminal, plain lines ("Downloading... 40 %") on anything else.
class TProgressOutput {
public:
    void Start(const QString& Text, int Maximum);
    void Advance(int Position);
    void Stop();

private:
    void Draw();
    QString FText;
    int FMaximum = 0, FPosition = 0, FLastShown = -1;
    bool FRunning = false;
};
