#pragma once
// Process start: Fusion style with our stylesheet, the main window, the message loop.
class QApplication;

int RunDemlor(int argc, char* argv[]);

// The look of every window: Fusion with our stylesheet.
void ApplyAppStyle(QApplication& App);
