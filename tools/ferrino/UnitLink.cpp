/*
 * Runs one connection session for a console command. Open builds the session and routes its
 * signals to handlers. Connect claims the port, logs in when asked to, writes the serial settings
 * into the driver, starts the session and waits. The handlers never throw: Fail keeps the first
 * failure in FFailure, and WaitUntil, which runs the event loop, raises it as UnitError. Open has
 * to come first, because Map, Session and Connect use FSession without checking it. The destructor
 * disconnects and releases the port whatever way a command ends.
 */
#include "UnitLink.h"

#include "AppPaths.h"
#include "PluginDefaults.h"
#include "Terminal.h"
#include "Xml.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int KDisconnectMs = 5000;

QString FirstLine(const QString& Text) {
    // "Port busy\nTry again" gives "Port busy".
    return Text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

TUnitLink::TUnitLink(const TLinkOptions& Options) : FOptions(Options) {}

TUnitLink::~TUnitLink() {
    Disconnect();
}

void TUnitLink::Open() {
    FSession = std::make_unique<TConnectionSession>();
    QString error;
    // Failing to bind the runtime or a missing plugin stops here, before any signal is connected.
    if (!FSession->Open(TAppPaths::FromProcess(), &error))
        UnitError(error);
    if (const QString missing = FSession->MissingPlugin(); !missing.isEmpty())
        UnitError(missing);
    connect(FSession.get(), &TConnectionSession::Message, this, &TUnitLink::OnMessage);
    // The lambda drops the session's third argument.
    connect(FSession.get(), &TConnectionSession::LogLine, this,
            [this](int Level, const QString& Text, bool) { OnLogLine(Level, Text); });
    connect(FSession.get(), &TConnectionSession::LoginRequested, this, &TUnitLink::OnLogin);
    connect(FSession.get(), &TConnectionSession::LinkChanged, this, &TUnitLink::OnLinkChanged);
    // With Verbose set, the runtime also logs traffic, and OnLogLine passes every line on through
    // Err.
    if (FOptions.Verbose)
        FSession->Profile()->SetLogCommunication(pxTrue);
}

void TUnitLink::ConfigureDriver() {
    TXml xml;
    // Starts from the default driver settings and overrides four entries. FindChild's result is
    // used without a check, so the defaults must contain each of these names.
    xml.SetText(KDefaultDriverConfig);
    TXmlNode* root = xml.Root();
    const auto set = [root](const char* Name, const QString& Value) {
        root->FindChild(Name)->SetAsDisplayString(Value.toStdString());
    };
    set("port", FOptions.Port);
    set("baud_rate", QString::number(FOptions.BaudIndex));
    set("read_timeout", QString::number(FOptions.ReadTimeoutMs));
    set("inter_byte_timeout", QString::number(FOptions.InterByteTimeoutMs));
    if (!FSession->Drivers()->LoadConfig(FSession->DriverIndex(), xml.Text()))
        UnitError(QStringLiteral("The serial driver refused its settings for %1.").arg(FOptions.Port));
}

void TUnitLink::Connect(TUnitNeed Need) {
    // A non-empty text from Claim means the port cannot be used, and nothing has been started yet.
    if (const QString problem = FClaim.Claim(FOptions.Port); !problem.isEmpty())
        UnitError(problem);
    if (!FOptions.LoginUser.isEmpty())
        FSession->SetLogin({FOptions.LoginUser, LoginPassword(FOptions.LoginUser)});
    ConfigureDriver();
    FSession->Start();
    // Set before Connect so that OnLinkChanged marks the link as seen once its status leaves
    // disconnected.
    FConnecting = true;
    FSession->Connect();
    // The limit is in milliseconds: 10 seconds gives 10000.
    WaitUntil([this, Need] { return Reached(Need); }, FOptions.ConnectSeconds * 1000,
              QStringLiteral("No answer from the unit on %1 within %2 s")
                  .arg(FOptions.Port)
                  .arg(FOptions.ConnectSeconds));
}

bool TUnitLink::Reached(TUnitNeed Need) const {
    const TConnectionSession& s = *FSession;
    // Every level first needs the session online and the firmware version received.
    if (s.State() != TSessionState::Online || s.Map().FDItemFWVersion->DataReceived() != pxTrue)
        return false;
    switch (Need) {
    case TUnitNeed::Connected:
        return true;
    case TUnitNeed::Readable:
        return s.ReadEnabled();
    case TUnitNeed::ReadAll:
        // On top of that, ReadAll needs data received and nothing left in the queue.
        return s.ReadEnabled() && s.Link().DataReceived && !s.Link().Queued;
    }
    return false;
}

void TUnitLink::WaitUntil(const std::function<bool()>& Done, int Milliseconds, const QString& TimeoutText) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // A recorded failure is checked before Done, so it wins even when Done also holds. Done is
        // checked before the interrupt and the timeout.
        if (!FFailure.isEmpty())
            UnitError(FFailure);
        if (Done())
            return;
        if (Interrupted())
            UnitError(QStringLiteral("Interrupted."));
        if (timer.elapsed() > Milliseconds)
            UnitError(FLastError.isEmpty() ? TimeoutText + QLatin1Char('.')
                                           : TimeoutText + QStringLiteral(": ") + FLastError);
        // Blocks for events for at most 50 ms, so session signals are handled here and the checks
        // run again at least that often.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void TUnitLink::Disconnect() {
    // After the first call FSession is reset, so a later call, such as the one from the
    // destructor, returns here.
    if (!FSession || !FSession->IsOpen())
        return;
    try {
        if (FSession->Link().Status != pxcsDisconnected) {
            FSession->Disconnect();
            QElapsedTimer timer;
            timer.start();
            // Waits at most 5 s for the line to report disconnected, then goes on either way.
            while (FSession->Link().Status != pxcsDisconnected && timer.elapsed() < KDisconnectMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    } catch (const std::exception&) {
        // Leaving anyway: the runtime ends its thread when the session closes.
    }
    FConnecting = FLinkSeen = false;
    // The session is destroyed before the claim is released, so the port is only free once the
    // session is gone.
    FSession.reset();
    FClaim.Release();
}

void TUnitLink::Fail(const QString& Text) {
    // Only the first failure is kept; later ones are ignored.
    if (FFailure.isEmpty())
        FFailure = Text;
}

void TUnitLink::OnMessage(TMsgIcon Icon, const QString& Text) {
    if (Icon != TMsgIcon::Stop)
        return;
    const bool firmware = Text.startsWith(QLatin1String("Incompatible firmware"));
    // An incompatible-firmware Stop message is ignored after SetFirmwareCheckFatal(false). Every
    // other Stop message is a failure, and messages of other icons are ignored.
    if (firmware && !FFirmwareFatal)
        return;
    // The firmware message's second line is advice for the window; one line here.
    Fail(firmware
             ? QStringLiteral("Incompatible firmware: reading and writing the configuration is not possible.")
             : FirstLine(Text));
}

void TUnitLink::OnLogLine(int Level, const QString& Text) {
    if (FOptions.Verbose)
        Err(Text);
    if (Level == llError)
        FLastError = FirstLine(Text);
}

void TUnitLink::OnLogin(TLoginQuestion& Question) {
    // Asked again only when the unit refused what it got: no second guess here.
    Question.Accepted = false;
    Fail(FOptions.LoginUser.isEmpty()
             ? QStringLiteral("The unit on %1 demands a login: give --login USER.").arg(FOptions.Port)
             : QStringLiteral("The unit on %1 refused the login of %2.")
                   .arg(FOptions.Port, FOptions.LoginUser));
}

void TUnitLink::OnLinkChanged(const TLinkStatus& Link) {
    if (Link.Status != pxcsDisconnected) {
        // A status other than disconnected marks the link as seen only while a connect is under
        // way.
        FLinkSeen = FConnecting;
        return;
    }
    // Only a link that was there ends: before the thread takes the connect command the status
    // is still "disconnected".
    if (!FLinkSeen || Link.Queued)
        return;
    // A disconnection the session is performing itself is not a failure.
    if (FSession->State() == TSessionState::Disconnecting)
        return;
    Fail(FLastError.isEmpty()
             ? QStringLiteral("The connection to the unit on %1 ended.").arg(FOptions.Port)
             : QStringLiteral("The connection to the unit on %1 ended: %2").arg(FOptions.Port, FLastError));
}
