/*
 * Fills a TTargetSystem with the unit's identity and lets it serialise itself. The block differs
 * between boot-loader and application mode, and between the main unit (subsystem 0) and its
 * subsystems. The names, versions and debug-information fields come from the settings; the
 * boot-loader version and the application address range come from the header's constants.
 */
#include "InfoBlock.h"

#include "TargetInfo.h"

std::vector<uint8_t> BuildInfoBlock(const TInfoBlockSettings& ASettings, bool ABootloader, int ASubsystem) {
    TTargetSystem info;
    info.FVerMajorBL = BootloaderMajor;
    info.FVerMinorBL = BootloaderMinor;
    info.FVersionStringBL = std::to_string(BootloaderMajor) + "." + std::to_string(BootloaderMinor);
    info.FAppStartAddress = ApplicationStart;
    info.FAppEndAddress = ApplicationEnd;
    info.FBaseAddress = ASettings.BaseAddress;
    // The first identification block gets a counting pattern starting at 0xF0, one more for each
    // byte.
    for (size_t i = 0; i < info.FIdentBlock1.size(); ++i)
        info.FIdentBlock1[i] = static_cast<uint8_t>(0xF0 + i);
    if (ABootloader) {
        // The boot loader reports its own version and can only take firmware.
        info.FVerMajor = BootloaderMajor;
        info.FVerMinor = BootloaderMinor;
        info.FVersionString = info.FVersionStringBL;
        info.FName = BootloaderName;
        info.FDescription = "Ferrino boot loader";
        info.FFeatures = dfDownload | dfBootloader | dfTerminal;
        info.FReserved = drReadData | drUpload;
    } else {
        // Only single-digit versions of the form M.N parse correctly: "2.7" gives major 2 and
        // minor 7. A string shorter than three characters makes at throw std::out_of_range.
        info.FVerMajor = ASettings.FirmwareVersion.at(0) - '0';
        info.FVerMinor = ASettings.FirmwareVersion.at(2) - '0';
        info.FVersionString = ASettings.FirmwareVersion;
        info.FName =
            ASubsystem == 0 ? ASettings.Name : ASettings.Name + " subsystem " + std::to_string(ASubsystem);
        info.FDescription = "Three-phase surplus power controller";
        info.FFeatures = dfApplication | dfTerminal | dfDownload | dfBootloader;
        if (ASettings.LoginRequired)
            info.FFeatures |= dfLogin;
        info.FReserved = drReadData | drWriteData | drUpload;
        info.FDIAddress = ASettings.DebugInfoAddress;
        info.FDISize = ASettings.DebugInfoSize;
        info.FDICRC = ASettings.DebugInfoCrc;
    }
    // Only subsystem 0 announces multi-target mode and the subsystem count, and it does so in both
    // modes.
    if (ASettings.MultiTarget && ASubsystem == 0) {
        info.FFeatures |= dfMultiTarget;
        info.FSubsystemCount = ASettings.Subsystems;
    }
    auto block = info.GetInfoString();
    // ZeroPrefix puts one 0 byte in front of the serialised block.
    if (ASettings.ZeroPrefix)
        block.insert(block.begin(), 0);
    return block;
}
