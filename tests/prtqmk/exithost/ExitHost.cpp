// A host that leaves a protocol instance (with its driver instance) open and then either
// exits or unloads the plug-in: teardown must work in any order of the modules' exit code.
// Usage: prtqmk_exithost <bin folder> exit|unload
#include "IntfPrt.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

std::u16string Wide(const std::string& AAscii) {
    return std::u16string(AAscii.begin(), AAscii.end());
}

template <class F> F Export(void* ALibrary, const char* AName) {
    return reinterpret_cast<F>(dlsym(ALibrary, AName));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    const std::string mode = argv[2];
    void* library = dlopen((folder + "/prtqmk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    const auto open = Export<TPlgOpen>(library, "Open");
    const auto setDriver = Export<TPrtSetDriver>(library, "SetDriver");
    const auto openDriver = Export<TPrtOpenDriver>(library, "OpenDriver");
    if (!open || !setDriver || !openDriver)
        return 4;
    const TPlgHandle handle = open();
    if (handle == 0 || !setDriver(handle, Wide(folder + "/drvcom.so").c_str()) || !openDriver(handle, 0))
        return 5;
    if (mode == "unload")
        dlclose(library);
    return 0; // no Close: the modules clean up on their own
}
