// ferrino flash: a firmware file into the unit, with progress and the version it restarts with.
#include "ItemText.h"
#include "Terminal.h"
#include "UnitLink.h"

#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

// 30 minutes for the whole download to end.
constexpr int KDownloadMs = 30 * 60 * 1000;
// Only progress reports for this operation name drive the bar; reports for other operations are
// ignored.
const QString KRuntimeProgress = QStringLiteral("event");

void ShowProgress(TUnitLink& Unit, TProgressOutput& Progress) {
    TConnectionSession* s = &Unit.Session();
    // Unit is the context object, so these connections end when Unit is destroyed.
    QObject::connect(s, &TConnectionSession::ProgressStarted, &Unit,
                     [&Progress](const QString& Operation, const QString&, int Steps) {
                         if (Operation == KRuntimeProgress)
                             Progress.Start(QStringLiteral("Downloading"), Steps);
                     });
    // The runtime counts written segments from 0.
    QObject::connect(s, &TConnectionSession::ProgressAdvanced, &Unit,
                     [&Progress](const QString& Operation, int Position) {
                         if (Operation == KRuntimeProgress)
                             Progress.Advance(Position + 1);
                     });
    QObject::connect(s, &TConnectionSession::ProgressStopped, &Unit, [&Progress](const QString& Operation) {
        if (Operation == KRuntimeProgress)
            Progress.Stop();
    });
}

} // namespace

int RunFlash(const QStringList& Arguments) {
    TCommandLine line(
        QStringLiteral("flash"),
        QStringLiteral("Downloads a firmware file (*.qmf) into the unit through its boot loader, "
                       "with a progress bar, and shows the firmware version the unit restarts with."));
    line.AddLinkOptions(false);
    line.AddPositional(QStringLiteral("FIRMWARE.qmf"), QStringLiteral("The firmware file to download."));
    // The path is made absolute before it is handed to the session.
    const QString file = QFileInfo(line.Parse(Arguments, 1).front()).absoluteFilePath();
    const TLinkOptions options = line.LinkOptions();
    TUnitLink unit(options);
    unit.Open();
    // An old or missing application is what a firmware update is for.
    unit.SetFirmwareCheckFatal(false);
    unit.Connect(TUnitNeed::Connected);
    TConnectionSession& s = unit.Session();
    TProgressOutput progress;
    ShowProgress(unit, progress);
    // Stays empty until FirmwareDownloaded fires; WaitUntil polls it.
    std::optional<std::pair<bool, QString>> result;
    QObject::connect(&s, &TConnectionSession::FirmwareDownloaded, &unit,
                     [&result](bool Ok, const QString& Errors) { result.emplace(Ok, Errors); });
    if (QString reason; !s.StartFirmwareDownload(file, &reason))
        UnitError(reason);
    unit.WaitUntil([&] { return result.has_value(); }, KDownloadMs,
                   QStringLiteral("The download did not end"));
    // Stopping here ends the bar even when no stop report arrived.
    progress.Stop();
    if (!result->first)
        UnitError(
            QStringLiteral("The firmware download failed: %1")
                .arg(result->second.isEmpty() ? QStringLiteral("the unit refused it.") : result->second));
    // The unit restarts into the new firmware and is asked again who it is.
    TPXDataItem& version = *unit.Map().FDItemFWVersion;
    // Clearing the received flag and forcing an update makes the wait below need a fresh version
    // read after the restart, not the value from before it.
    version.ResetDataReceived();
    version.ForceUpdate();
    unit.WaitUntil([&] { return s.State() == TSessionState::Online && version.DataReceived() == pxTrue; },
                   options.ConnectSeconds * 1000,
                   QStringLiteral("The unit did not answer after its restart"));
    Out(QStringLiteral("Downloaded %1; the unit runs firmware version %2.")
            .arg(file, FirmwareVersionText(version)));
    return esOk;
}
