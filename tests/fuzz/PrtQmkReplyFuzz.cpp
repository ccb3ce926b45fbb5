// Any reply bytes given to the protocol's wire operations end in success or failure, never
// in a read beyond them; what an operation hands back stays within its bounds. The first
// two bytes choose the operation and the settings; with CRC polynomial 0 every CRC is 0, so
// the fuzzer reaches the parts behind the CRC check too.
#include "IntfPrt.h"
#include "Protocol.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using TFuzzReplySet = void (*)(const uint8_t*, size_t);

struct TTarget {
    std::unique_ptr<TProtocol> Protocol;
    TFuzzReplySet SetReplies = nullptr;
};

void IgnoreLog(uint64_t, TLogType, const char16_t* AText) {
    if (!AText)
        std::abort();
}

TTarget& Target() {
    static TTarget target = [] {
        TTarget t;
        TSettings settings;
        settings.ErrorDelay = 0;
        t.Protocol = std::make_unique<TProtocol>(false, settings);
        t.Protocol->SetLogCallback(IgnoreLog);
        if (!t.Protocol->SetDriver(PX_FUZZ_REPLY_DRIVER) || !t.Protocol->OpenDriver(false) ||
            !t.Protocol->Connect())
            std::abort();
        void* module = dlopen(PX_FUZZ_REPLY_DRIVER, RTLD_NOW | RTLD_NOLOAD);
        t.SetReplies = module ? reinterpret_cast<TFuzzReplySet>(dlsym(module, "FuzzReplySet")) : nullptr;
        if (!t.SetReplies)
            std::abort();
        return t;
    }();
    return target;
}

void Run(TProtocol& AProtocol, uint8_t AOperation, uint8_t AArgument) {
    uint8_t buffer[4096];
    const int32_t count = 1 + AArgument * 8; // up to 2041 bytes: several frames
    const uint8_t* out = nullptr;
    uint32_t outCount = 0;
    switch (AOperation % 10) {
    case 0:
        if (AProtocol.Info(AArgument & 3, out, outCount) && (outCount > TProtocol::MaxReplyBlock + 2 || !out))
            std::abort();
        break;
    case 1:
        (void)AProtocol.DataRead(AArgument & 3, 0x1000, buffer, count);
        break;
    case 2:
        (void)AProtocol.DataWrite(AArgument & 3, 0x1000, buffer, count, true);
        break;
    case 3:
        (void)AProtocol.Upload(0, 0, buffer, count);
        break;
    case 4:
        (void)AProtocol.Download(0, 0, buffer, count);
        break;
    case 5:
        (void)AProtocol.Login(0, "user", std::string(AArgument % 80, 'p').c_str());
        break;
    case 6:
        (void)AProtocol.Reset(0);
        break;
    case 7:
        (void)AProtocol.BootMode(0);
        break;
    default:
        if (AProtocol.Terminal(0, AOperation % 10 == 8, buffer, AArgument, out, outCount) &&
            outCount > TProtocol::MaxReplyBlock)
            std::abort();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 2)
        return 0;
    TTarget& target = Target();
    const uint8_t mode = AData[0];
    TSettings settings;
    settings.ErrorDelay = 0;
    settings.CRCPolynomial = mode & 0x10 ? 0x1021 : 0;
    settings.CRCStart = 0;
    settings.AddressRange = 1 + (mode >> 5) % 4;
    settings.MaxMsgSize = mode & 0x80 ? TSettings::MinMsgSize : 256;
    settings.VirtualAddressing = static_cast<TComProtoVirtualAddressing>((mode >> 2) % 3);
    target.Protocol->SetSettings(settings);
    target.Protocol->PropSet(ppMultiTarget, mode & 1);
    target.Protocol->PropSet(ppLogCommunication, (mode >> 1) & 1);
    target.SetReplies(AData + 2, ASize - 2);
    Run(*target.Protocol, AData[1] & 0x0F, AData[1] >> 4 | (mode & 0x0F) << 4);
    return 0;
}
