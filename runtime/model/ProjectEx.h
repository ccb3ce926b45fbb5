#pragma once
// A project made through the runtime interface: knows its facade, and tells it when it
// dies so the facade stays behind as an empty shell.
#include "Project.h"

#include <functional>

class TPXProject;

class TProjectEx : public TProject {
public:
    ~TProjectEx() override {
        if (FOnDestroy)
            FOnDestroy(*this);
    }

    TPXProject* FPXProject = nullptr;
    // Set by the facade; runs first in the destructor, before the project leaves its thread.
    std::function<void(TProjectEx&)> FOnDestroy;
};
