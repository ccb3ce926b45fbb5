#pragma once
// The settings dialog of the protocol plug-in.
#include "Settings.h"

#include <cstdint>

// Shows the dialog modally over the host window AAppHandle (a Qt window id; 0 or unknown:
// the application's active window). True with ASettings updated when the user pressed
// OK; false on Cancel, and without a QApplication or off its thread (nothing shown).
bool ShowConfigDialog(TSettings& ASettings, uint64_t AAppHandle);
