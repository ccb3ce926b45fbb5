#pragma once
// Process start: Fusion style with our stylesheet, the main window, the message loop.
int RunDemlor(int argc, char* argv[]);
