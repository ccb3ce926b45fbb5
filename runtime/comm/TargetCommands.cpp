// Single-shot target commands: read, (masked) write, reset, reset to bootloader,
// terminal, and the target's debug information (backup file or upload).
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Clock.h"
#include "ComMessages.h"
#include "ComThread.h"
#include "FileBytes.h"
#include "IntfAppCodec.h"
#include "base/Identifiers.h"
#include "plugins/PluginAppCodec.h"

using ComMessages::Format;
using ComMessages::Text;

namespace fs = std::filesystem;

void TComThread::LogDisconnected(int32_t ASystemID) {
    SyncLog(lgError, Format(Text("comerr_target_disconnected"), ASystemID));
}

// The checks run in order (ready, read feature, count), and a zero or negative count returns
// without any log line.
void TComThread::CmdRead(const TAddressCountParams& AParams) {
    const int32_t system = AParams.SystemID();
    if (!TargetReady(system))
        return LogDisconnected(system);
    if (!(EffectiveFeatures(system) & tfReadData))
        return SyncLog(lgError, Text("comerr_feature_read"));
    if (AParams.Value() <= 0)
        return;
    TBytes buffer(static_cast<size_t>(AParams.Value()));
    const bool ok = Transfers(system, ProfileOf(system).ReadRetryCount, [&] {
                        return ProtocolDataRead(system, AParams.Address(), buffer);
                    }) == TComError::ceNone;
    const std::string address = ComMessages::AddressText(AParams.Address());
    if (!ok)
        return SyncLog(lgError, Format(Text("comerr_data_read"), address));
    {
        std::lock_guard lock(FResultSync);
        // The previous read result is replaced whole under FResultSync, and only on success; a
        // failed read leaves the earlier data for the host.
        FReadData = buffer;
    }
    SyncLog(lgInfo, Format(Text("cominf_data_read"), address));
}

void TComThread::CmdWrite(TAddressParams& AParams, bool ACheckReply) {
    const int32_t system = AParams.SystemID();
    if (!TargetReady(system))
        return LogDisconnected(system);
    if (!(EffectiveFeatures(system) & tfWriteData))
        return SyncLog(lgError, Text("comerr_feature_write"));
    const TBytes& mask = AParams.MaskData();
    // An empty mask or one of all 0xFF is a plain write; any other byte makes each attempt read
    // the current bytes first and merge them.
    const bool masked = std::any_of(mask.begin(), mask.end(), [](uint8_t b) { return b != 0xFF; });
    TBytes& data = AParams.Data();
    const bool ok =
        Transfers(system, ProfileOf(system).WriteRetryCount, [&] {
            TComError result = TComError::ceNone;
            if (masked) {
                TBytes current(data.size());
                result = ProtocolDataRead(system, AParams.Address(), current);
                // Mask bits set take the new data and cleared bits keep the target's; current
                // 0xA5, data 0x0F, mask 0xF0 gives 0x05. The merge writes into AParams' data, but
                // a retry merges again to the same result. Bytes past a shorter mask are written
                // unmerged.
                for (size_t k = 0; result == TComError::ceNone && k < std::min(mask.size(), data.size()); ++k)
                    data[k] = static_cast<uint8_t>((current[k] & ~mask[k]) | (data[k] & mask[k]));
            }
            if (result == TComError::ceNone)
                result = ProtocolDataWrite(system, AParams.Address(), ACheckReply, data);
            // FConnRun counts every attempt, not every command.
            ++FConnRun;
            return result;
        }) == TComError::ceNone;
    const std::string address = ComMessages::AddressText(AParams.Address());
    if (ok)
        SyncLog(lgInfo, Format(Text("cominf_data_write"), address));
    else
        SyncLog(lgError, Format(Text("comerr_data_write"), address));
}

void TComThread::CmdReset(int32_t ASystemID) {
    if (!TargetReady(ASystemID))
        return LogDisconnected(ASystemID);
    if (!(EffectiveFeatures(ASystemID) & tfReset))
        return SyncLog(lgError, Text("comerr_feature_reset"));
    SyncLog(lgInfo, Text("cominf_resetting"));
    if (ProtocolReset(ASystemID))
        SyncLog(lgInfo, Text("cominf_reset"));
    else
        SyncLog(lgError, Text("comerr_reset"));
}

void TComThread::CmdResetToBoot(int32_t ASystemID) {
    if (!TargetReady(ASystemID))
        return LogDisconnected(ASystemID);
    // Either feature is enough to try a reset into the bootloader.
    if (!(EffectiveFeatures(ASystemID) & (tfEnterBootloader | tfFirmwareDownload)))
        return SyncLog(lgError, Text("comerr_feature_resettoboot"));
    SyncLog(lgInfo, Text("cominf_bootmode_entering"));
    if (ProtocolBootMode(ASystemID))
        SyncLog(lgInfo, Text("cominf_bootmode_entered"));
    else
        SyncLog(lgError, Text("comerr_reset_to_boot"));
}

// A false result makes the caller answer the command as rejected.
bool TComThread::CmdTerminal(const TTextParams& AParams) {
    if (!TargetReady(AParams.SystemID())) {
        LogDisconnected(AParams.SystemID());
        return false;
    }
    return TerminalExchange(AParams.SystemID(), &AParams.Text());
}

// --- debug information

void TComThread::LoadDebugInfo(int32_t ASystemID) {
    // The record is read from a copy, and nothing is changed when the system has no record.
    const auto copy = FTargets.Copy(ASystemID);
    if (!copy)
        return;
    const TTargetSystem& record = *copy;
    bool loaded = false;
    TBytes bytes;
    if (record.DebugInfoPropertiesValid()) {
        SyncLog(lgInfo, Text("cominf_di_detected"));
        const std::string path = DdpBackupPath(record);
        // A backup file takes precedence over the target; only without one is the target uploaded,
        // and that result is then saved as a new backup.
        if (LoadDdpBackup(record, bytes)) {
            SyncLog(lgInfo, Format(Text("cominf_di_ddp_load"), path));
            loaded = true;
        } else if (UploadDebugInfoFromTarget(ASystemID, bytes)) {
            if (SaveDdpBackup(record, bytes))
                SyncLog(lgInfo, Format(Text("cominf_di_ddp_save"), path));
            else
                SyncLog(lgError, Format(Text("comerr_save_ddp"), path));
            // Failing to save the backup still counts as loaded, since the uploaded bytes are
            // valid.
            loaded = true;
        } else {
            bytes.clear();
        }
    }
    // Invalid debug-info properties or a failed load clear the packed data, so stale information
    // never stays marked valid.
    FTargets.With(ASystemID, [&](TTargetSystem& t) {
        t.FDebugInfoPacked = loaded ? bytes : TBytes();
        t.FDebugInfoValid = loaded;
    });
}

// The profile's collection size is replaced by the codec's segment size when the codec opens, then
// capped at 128: a segment of 512 gives 128, one of 64 gives 64. Zero or less can result, and the
// caller checks for it.
int32_t TComThread::UploadChunkSize(int32_t ASystemID) {
    int64_t chunk = ProfileOf(ASystemID).MaxCollectionSize;
    if (const auto codec = AppCodecOf(ASystemID)) {
        TPlgHandle handle = 0;
        if (codec->Open(handle)) {
            chunk = static_cast<int64_t>(codec->PropGet(handle, cpMaxSegmentSize));
            codec->Close(handle);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(chunk, 128));
}

bool TComThread::UploadDebugInfoFromTarget(int32_t ASystemID, TBytes& AData) {
    const auto copy = FTargets.Copy(ASystemID);
    if (!copy || !copy->DebugInfoPropertiesValid())
        return false;
    const TTargetSystem& record = *copy;
    SyncLog(lgInfo, Text("cominf_di_uploading"));
    const int32_t chunk = UploadChunkSize(ASystemID);
    if (chunk < 1) {
        // A chunk of nothing would "succeed" without reading a byte.
        SyncLog(lgError, Text("comerr_di_upload"));
        return false;
    }
    const size_t size = record.FDISize;
    // A ceiling division: 300 bytes in chunks of 128 give 3 chunks of 128, 128 and 44. A size of
    // zero gives no chunks and an empty buffer that passes the check below.
    const size_t count = (size + static_cast<size_t>(chunk) - 1) / static_cast<size_t>(chunk);
    TBytes buffer(size);
    const std::string id = NewIdentifier();
    SyncProgress(id, peStart, Text("cominf_di_uploading"), static_cast<int32_t>(count));
    const int32_t attempts = ProfileOf(ASystemID).ReadRetryCount;
    uint32_t address = record.FDIAddress;
    size_t offset = 0, done = 0;
    bool ok = true;
    // The abort flag is checked only between chunks, so a chunk already started finishes with its
    // retries.
    while (ok && done < count && !FAbortCommand) {
        const size_t length = std::min<size_t>(static_cast<size_t>(chunk), size - offset);
        ok = Transfers(ASystemID, attempts, [&] {
                 const TComError result =
                     ProtocolUpload(ASystemID, address, std::span<uint8_t>(buffer.data() + offset, length));
                 FIdle = !FProtocolCalled;
                 ++FConnRun;
                 return result;
             }) == TComError::ceNone;
        if (ok) {
            // The address advances in address units rather than bytes: a chunk of 128 at 2 bytes
            // per address moves it by 64.
            address += static_cast<uint32_t>(chunk / BytesPerAddress());
            offset += length;
            SyncProgress(id, peAdvance, std::string(), static_cast<int32_t>(done));
            ++done;
        }
    }
    SyncProgress(id, peStop, std::string(), 0);
    // Abort is tested before the error check, so an aborted upload reports termination, not an
    // upload failure.
    if (FAbortCommand) {
        SyncLog(lgError, Text("comerr_terminated"));
        return false;
    }
    // Only a completely filled buffer is the target's debug information.
    if (!ok || offset != size) {
        SyncLog(lgError, Text("comerr_di_upload"));
        return false;
    }
    AData = std::move(buffer);
    SyncLog(lgInfo, Text("cominf_di_uploaded"));
    return true;
}

namespace {

// "xxxxxxxx_xxxxxxxx_xxxxxxxx.ddp" with lower-case hexadecimal digits and nothing else.
bool IsPlainBackupName(const std::string& AName) {
    // The 30 characters are three 8-digit groups with underscores at positions 8 and 17, followed
    // by ".ddp" from position 26; the loop checks positions 0 to 25.
    constexpr size_t digits = 8, count = 3 * (digits + 1) + 3;
    if (AName.size() != count || !AName.ends_with(".ddp"))
        return false;
    for (size_t i = 0; i < count - 4; ++i) {
        const char c = AName[i];
        const bool separator = i % (digits + 1) == digits;
        if (separator ? c != '_' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

// The backup file sits in "metadata/debug_info/" beside the project file. Its name
// comes from three numbers of the info block; anything else is refused so a target
// cannot steer the path out of that folder.
std::string TComThread::DdpBackupPath(const TTargetSystem& ARecord) const {
    const std::string name = ARecord.GetDebugInfoBackupFileName();
    if (!IsPlainBackupName(name))
        return std::string();
    const std::string project = ProjectFileName();
    const size_t slash = project.find_last_of("/\\");
    // The folder keeps its trailing separator, either slash kind. A project name without one gives
    // a path relative to the working directory.
    const std::string folder = slash == std::string::npos ? std::string() : project.substr(0, slash + 1);
    return folder + "metadata/debug_info/" + name;
}

bool TComThread::LoadDdpBackup(const TTargetSystem& ARecord, TBytes& AData) const {
    // An empty path covers both invalid properties and a refused file name.
    const std::string path = ARecord.DebugInfoPropertiesValid() ? DdpBackupPath(ARecord) : std::string();
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    TBytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A read that stops on an error is refused; an empty file is read as empty data and still
    // counts as loaded.
    if (!file.good() && !file.eof())
        return false;
    AData = std::move(data);
    return true;
}

bool TComThread::SaveDdpBackup(const TTargetSystem& ARecord, const TBytes& AData) {
    const std::string path = ARecord.DebugInfoPropertiesValid() ? DdpBackupPath(ARecord) : std::string();
    // Empty data is never written, so an empty backup is never created.
    if (path.empty() || AData.empty())
        return false;
    std::error_code error;
    // Creating folders that already exist is not an error; any other failure ends the save before
    // a file is written.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error)
        return false;
    std::string reason;
    if (!WriteFileBytes(path, AData, reason)) {
        SyncLog(lgError,
                "Kernel error: Debug info backup file \"" + path + "\" could not be written: " + reason);
        return false;
    }
    return true;
}

void TComThread::DeleteDdpBackup(int32_t ASystemID) {
    const auto copy = FTargets.Copy(ASystemID);
    if (!copy)
        return;
    const TTargetSystem& record = *copy;
    const std::string path = record.DebugInfoPropertiesValid() ? DdpBackupPath(record) : std::string();
    std::error_code error;
    // Removal errors, such as the file being absent, are ignored.
    if (!path.empty())
        fs::remove(path, error);
}

// Only the file goes; the debug information held in the target record is kept.
void TComThread::ClearDebugInfoBackup(int32_t ASystemID) {
    DeleteDdpBackup(ASystemID);
}
