#pragma once
// The thread that loaded the library: the only one that may run notifications.
void SetHostThread();
bool OnHostThread();
