#include "ComMessages.h"

#include <cstdio>
#include <map>
#include <vector>

namespace ComMessages {

namespace {
const std::map<std::string, std::string>& Defaults() {
    static const std::map<std::string, std::string> texts = {
        {"comerr_queue_full", "Kernel error: Command queue is full!"},
        {"comerr_no_protocol", "Kernel error: No protocol assigned for project's communication thread!"},
        {"comerr_target_disconnected",
         "Kernel error: Cannot perform command, target with system ID %d is disconnected!"},
        {"comerr_login", "Kernel error: Could not login to target..."},
        {"comerr_login_data",
         "Kernel error: Target requires login but no login data specified. Disconnecting..."},
        {"cominf_target_invalid", "Target is invalid (expected \"%s\", detected \"%s\")"},
        {"cominf_profile_switched", "Communication profile switched to %s."},
        {"prt_message", "%s protocol says: %s"},
        {"comerr_collection", "Kernel error: Data collection not found (id: %s)."},
        {"comerr_collection_write", "Kernel error: Data collection could not be written (id: %s)."},
        {"comerr_feature_write", "Kernel error: Target cannot write data!"},
        {"cominf_collection_writing", "Writing data collection..."},
        {"cominf_collection_written", "Data collection has been written successfully."},
        {"comerr_feature_read", "Kernel error: Target cannot read data!"},
        {"comerr_data_read", "Kernel error: Data could not be read from address %s."},
        {"cominf_data_read", "Data has been successfully read from address %s."},
        {"comerr_data_write", "Kernel error: Data could not be written at address %s."},
        {"cominf_data_write", "Data has been successfully written at address %s."},
        {"comerr_feature_reset", "Kernel error: Target cannot perform reset command!"},
        {"cominf_resetting", "Resetting unit..."},
        {"cominf_reset", "Unit has been successfully reset."},
        {"comerr_reset", "Kernel error: Error while resetting unit!"},
        {"comerr_feature_resettoboot", "Kernel error: Target cannot enter bootloader!"},
        {"cominf_bootmode_entering", "Entering bootloader..."},
        {"cominf_bootmode_entered", "Bootloader has been entered."},
        {"comerr_reset_to_boot", "Kernel error: Error while entering bootloader!"},
        {"cominf_reset_wait", "Waiting after reset..."},
        {"cominf_di_detected", "Debug info detected on target."},
        {"cominf_di_ddp_load", "Debug info has been loaded from backup file \"%s\"."},
        {"cominf_di_uploading", "Uploading debug info from target..."},
        {"cominf_di_uploaded", "Debug info has been successfuly uploaded."},
        {"comerr_di_upload", "Kernel error: Error while uploading debug info!"},
        {"comerr_terminated", "Progress terminated by user"},
        {"cominf_di_ddp_save", "Debug info has been saved to backup file \"%s\"."},
        {"comerr_feature_download", "Kernel error: Target cannot download firmware!"},
        {"comerr_no_appcodec",
         "Kernel error: No application codec assigned for project's communication thread!"},
        {"comerr_download_appcodec", "Kernel error: Application codec \"%s\" could not be initialized!"},
        {"comerr_download_filenotfound", "Kernel error: File for download \"%s\" not found!"},
        {"comerr_download_decode", "Kernel error: Application codec \"%s\" could not decode file \"%s\"!"},
        {"comerr_download_nosegments", "Kernel error: No data segments in application file \"%s\"!"},
        {"comerr_download", "Kernel error: Error while downloading file \"%s\"!"},
        {"cominf_downloading", "File downloading... (\"%s\")."},
        {"cominf_downloading_caption", "File downloading..."},
        {"cominf_downloaded", "File has been successfully downloaded (\"%s\")."},
        {"comerr_save_ddp", "Kernel error: Debug info could not be saved to backup file \"%s\"!"},
    };
    return texts;
}

// Replaces the conversions of AFormat one after the other; only %s and %d occur.
std::string Fill(const std::string& AFormat, const std::vector<std::string>& AArgs) {
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < AFormat.size(); ++i) {
        if (AFormat[i] == '%' && i + 1 < AFormat.size()) {
            const char c = AFormat[i + 1];
            if (c == '%') {
                result += '%';
                ++i;
                continue;
            }
            if ((c == 's' || c == 'd') && next < AArgs.size()) {
                result += AArgs[next++];
                ++i;
                continue;
            }
        }
        result += AFormat[i];
    }
    return result;
}
} // namespace

std::string Text(const std::string& AKey) {
    const auto& texts = Defaults();
    const auto it = texts.find(AKey);
    return it == texts.end() ? AKey : it->second;
}

std::string Format(const std::string& AFormat, const std::string& AArg) {
    return Fill(AFormat, {AArg});
}

std::string Format(const std::string& AFormat, const std::string& AArg1, const std::string& AArg2) {
    return Fill(AFormat, {AArg1, AArg2});
}

std::string Format(const std::string& AFormat, int32_t AArg) {
    return Fill(AFormat, {std::to_string(AArg)});
}

std::string AddressText(uint32_t AAddress) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", AAddress);
    return text;
}

std::string HexDump(std::span<const uint8_t> AData) {
    std::string result;
    char text[4];
    for (size_t i = 0; i < AData.size(); ++i) {
        std::snprintf(text, sizeof text, "%02X", AData[i]);
        if (i)
            result += ' ';
        result += text;
    }
    return result;
}

} // namespace ComMessages
