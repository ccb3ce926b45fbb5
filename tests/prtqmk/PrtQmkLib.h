/*
 * Binds every export of the plug-in library, loaded from the build directory, to a typed
 * function-pointer member of TPrtQmkLib, so tests call the plug-in as a host would. Log lines from
 * any instance go into one process-wide, mutex-guarded list through TLogCapture::Callback, which a
 * test registers per instance and reads back with Take or Has. ReferenceCrc and WithCrc build
 * expected frames without the plug-in's own CRC code. The settings helpers wrap element text in
 * the root elements that the plug-in and the serial driver read.
 */
#pragma once
// The real prtqmk.so, bound export by export, plus the log capture and frame helpers
// the protocol tests share.
#include "IntfPrt.h"
#include "Plugin.h"
#include "SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TPrtQmkLib {
public:
    // The constructor throws when the library cannot be loaded, so a broken build fails at
    // construction and not at the first call through a pointer.
    TPrtQmkLib() : FLibrary(std::string(PX_BIN_DIR) + "/prtqmk.so") {
        if (!FLibrary.Loaded())
            throw std::runtime_error("cannot load prtqmk.so: " + FLibrary.Error());
    }

    // Resolves an export by name and casts it to the function-pointer type F; a missing export
    // throws instead of yielding null.
    template <class F> F Get(const char* AName) {
        void* symbol = FLibrary.Symbol(AName);
        if (!symbol)
            throw std::runtime_error(std::string("missing export ") + AName);
        return reinterpret_cast<F>(symbol);
    }

private:
    // Declared before the function-pointer members so that it is constructed first, because their
    // in-class initialisers call Get, which needs the loaded library.
    TSharedLibrary FLibrary;

public:
    TPlgOpen Open = Get<TPlgOpen>("Open");
    TPlgClose Close = Get<TPlgClose>("Close");
    TPlgGetDescription GetDescription = Get<TPlgGetDescription>("GetDescription");
    TPlgGetFlags GetFlags = Get<TPlgGetFlags>("GetFlags");
    TPlgGetID GetID = Get<TPlgGetID>("GetID");
    TPlgGetIntfVersion GetIntfVersion = Get<TPlgGetIntfVersion>("GetIntfVersion");
    TPlgLocalizationLoad LocalizationLoad = Get<TPlgLocalizationLoad>("LocalizationLoad");
    TPlgLocalizationSave LocalizationSave = Get<TPlgLocalizationSave>("LocalizationSave");
    TPlgPropConfig PropConfig = Get<TPlgPropConfig>("PropConfig");
    TPlgPropGet PropGet = Get<TPlgPropGet>("PropGet");
    TPlgPropLoad PropLoad = Get<TPlgPropLoad>("PropLoad");
    TPlgPropSave PropSave = Get<TPlgPropSave>("PropSave");
    TPlgPropSet PropSet = Get<TPlgPropSet>("PropSet");
    TPlgSetCallbackTarget SetCallbackTarget = Get<TPlgSetCallbackTarget>("SetCallbackTarget");
    TPlgSetLogCallback SetLogCallback = Get<TPlgSetLogCallback>("SetLogCallback");
    TPlgSetProgressCallback SetProgressCallback = Get<TPlgSetProgressCallback>("SetProgressCallback");
    TPrtBootMode BootMode = Get<TPrtBootMode>("BootMode");
    TPrtConnect Connect = Get<TPrtConnect>("Connect");
    TPrtGetConnectionDescription GetConnectionDescription =
        Get<TPrtGetConnectionDescription>("GetConnectionDescription");
    TPrtGetConnectionStatus GetConnectionStatus = Get<TPrtGetConnectionStatus>("GetConnectionStatus");
    TPrtDriverID DriverID = Get<TPrtDriverID>("DriverID");
    TPrtDataRead DataRead = Get<TPrtDataRead>("DataRead");
    TPrtDataWrite DataWrite = Get<TPrtDataWrite>("DataWrite");
    TPrtDisconnect Disconnect = Get<TPrtDisconnect>("Disconnect");
    TPrtDownload Download = Get<TPrtDownload>("Download");
    TPrtDriverPropConfig DriverPropConfig = Get<TPrtDriverPropConfig>("DriverPropConfig");
    TPrtDriverPropLoad DriverPropLoad = Get<TPrtDriverPropLoad>("DriverPropLoad");
    TPrtDriverPropSave DriverPropSave = Get<TPrtDriverPropSave>("DriverPropSave");
    TPrtInfo Info = Get<TPrtInfo>("Info");
    TPrtLogin Login = Get<TPrtLogin>("Login");
    TPrtOpenDriver OpenDriver = Get<TPrtOpenDriver>("OpenDriver");
    TPrtReset Reset = Get<TPrtReset>("Reset");
    TPrtSetDriver SetDriver = Get<TPrtSetDriver>("SetDriver");
    TPrtTerminal Terminal = Get<TPrtTerminal>("Terminal");
    TPrtUpload Upload = Get<TPrtUpload>("Upload");

    // Yields "<failed>" when PropSave fails or gives no text, so a comparison fails visibly
    // instead of building a string from null.
    std::string SaveSettings(TPlgHandle AHandle) {
        const char* text = nullptr;
        return PropSave(AHandle, &text) && text ? std::string(text) : std::string("<failed>");
    }
};

// Log lines the plug-in reported, for all instances of the test.
struct TLogLine {
    TLogType Type;
    std::string Text;
};

class TLogCapture {
public:
    // The first argument, the callback target set per instance, is ignored. The lock is needed
    // because several instances on several threads can report at the same time.
    static void Callback(uint64_t, TLogType AType, const char16_t* AText) {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().push_back({AType, FromPluginText(AText)});
    }
    static void Clear() {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().clear();
    }
    // Returns a copy and leaves the list as it was; only Clear empties it.
    static std::vector<TLogLine> Take() {
        std::lock_guard<std::mutex> guard(Lock());
        return Lines();
    }
    static bool Has(TLogType AType, const std::string& AText) {
        for (const auto& line : Take())
            if (line.Type == AType && line.Text == AText)
                return true;
        return false;
    }

private:
    // Function-local statics give one list and one lock, built on first use and shared by every
    // instance and test in the process.
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<TLogLine>& Lines() {
        static std::vector<TLogLine> lines;
        return lines;
    }
};

// The CRC exactly as the protocol defines it, bit by bit, independent of the plug-in's table.
inline uint16_t ReferenceCrc(const TBytes& AData, uint16_t APolynomial, uint16_t AStart) {
    // MSB first: each byte is XORed into the high byte, then the value is shifted left eight
    // times, XORing in the polynomial whenever the top bit falls out. For the nine digits 1 to 9
    // with 0x1021 and start 0 this gives 0x31C3.
    uint16_t crc = AStart;
    for (const uint8_t byte : AData) {
        crc = static_cast<uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ APolynomial)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// The bytes followed by their CRC, low byte first.
inline TBytes WithCrc(TBytes AData, uint16_t APolynomial = 0x1021, uint16_t AStart = 0) {
    const uint16_t crc = ReferenceCrc(AData, APolynomial, AStart);
    // The CRC goes in low byte first, so for 0x31C3 the bytes appended are 0xC3 and then 0x31.
    AData.push_back(static_cast<uint8_t>(crc));
    AData.push_back(static_cast<uint8_t>(crc >> 8));
    return AData;
}

inline TBytes Concat(std::initializer_list<TBytes> AParts) {
    TBytes all;
    for (const auto& part : AParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::string ProtocolSettings(const std::string& AChildren) {
    return "<quenmark_protocol_settings>" + AChildren + "</quenmark_protocol_settings>";
}

// The read timeout defaults to 300; the other driver values are fixed.
inline std::string DriverSettings(const std::string& APort, int AReadTimeout = 300) {
    return "<serial_driver_configuration><port>" + APort + "</port><baud_rate>12</baud_rate><read_timeout>" +
           std::to_string(AReadTimeout) +
           "</read_timeout><inter_byte_timeout>50</inter_byte_timeout></serial_driver_configuration>";
}

// Names are taken relative to the build directory, so names of the form "../tests/plugins/..."
// reach the test-only drivers.
inline std::u16string DriverPath(const char* AName = "drvcom.so") {
    return ToPluginText(std::string(PX_BIN_DIR) + "/" + AName);
}
