#pragma once
// Sets the runtime up (folders, regional settings, clocks, the project list) once.
void EnsureRuntime();
