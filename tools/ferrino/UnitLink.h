#pragma once
// One unit on one serial port, for a command: the configurator's connection session driven
// from a console event loop, with the failures it reports turned into one clear error.
#include "Cli.h"
#include "PortClaim.h"
#include "Session.h"

#include <functional>
#include <memory>

enum class TUnitNeed {
    Connected, // the unit answered and its firmware was checked (boot loader and old firmware too)
    Readable,  // ... and its firmware allows reading and writing the configuration
    ReadAll,   // ... and the whole configuration has been read
};

class TUnitLink : public QObject {
    Q_OBJECT
public:
    explicit TUnitLink(const TLinkOptions& Options);
    ~TUnitLink() override;

    // Binds the runtime of ferrino's folder and builds the device map; no port is touched.
    void Open();
    TConnectionSession& Session() { return *FSession; }
    TDeviceMap& Map() { return FSession->Map(); }
    const TLinkOptions& Options() const { return FOptions; }

    // Claims the port, connects (logging in when asked to) and waits for what Need says.
    void Connect(TUnitNeed Need);
    // Runs the event loop until Done holds; a failure the session reports, Ctrl+C or the time
    // running out end the wait with an error (TimeoutText says what did not happen).
    void WaitUntil(const std::function<bool()>& Done, int Milliseconds, const QString& TimeoutText);
    // Disconnects and waits briefly for the line to close; never throws.
    void Disconnect();
    // What the runtime said last at error level (empty when nothing).
    const QString& LastRuntimeError() const { return FLastError; }
    // Failures that are not a failure for this command (the incompatible-firmware message for
    // a firmware update).
    void SetFirmwareCheckFatal(bool Fatal) { FFirmwareFatal = Fatal; }

private:
    void ConfigureDriver();
    void OnMessage(TMsgIcon Icon, const QString& Text);
    void OnLogLine(int Level, const QString& Text);
    void OnLogin(TLoginQuestion& Question);
    void OnLinkChanged(const TLinkStatus& Link);
    bool Reached(TUnitNeed Need) const;
    void Fail(const QString& Text);

    TLinkOptions FOptions;
    std::unique_ptr<TConnectionSession> FSession;
    TPortClaim FClaim;
    QString FFailure, FLastError;
    bool FConnecting = false, FLinkSeen = false, FFirmwareFatal = true;
};
