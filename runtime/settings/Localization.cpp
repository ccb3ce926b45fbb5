/*
 * Builds the message table from the fixed kTexts array. The constructor copies each key and
 * default into FEntries with Current equal to the default, and Find scans FEntries linearly for an
 * exact key match. Only Current ever changes after construction, and only under FLock, while Key
 * and Default point at string literals and FEntries is never resized. For that reason Find,
 * DefaultText and the key comparisons run without the lock, and Text locks only to copy Current.
 * Load parses a document and, for each known key, takes a non-empty replacement whose placeholders
 * match the default's.
 */
#include "Localization.h"

#include "FormatText.h"
#include "Xml.h"

#include <array>
#include <utility>

namespace {

// Name of the root element, written by Save and looked up by Load.
constexpr const char* kRoot = "px_runtime_localization";

// Pairs of key and English default. The declared size must equal the number of entries: extra
// entries fail to compile, and missing ones would leave pairs of null pointers for the constructor
// and Keys() to copy. This order is the order of Keys() and of Save's output.
constexpr std::array<std::pair<const char*, const char*>, 66> kTexts{{
    {"err_di_integrity", "Debug info integrity error!"},
    {"err_di_crc", "Debug info CRC error!"},
    {"err_di_size", "Debug info size error!"},
    {"err_import", "Error while importing data from file \"%s\"!"},
    {"err_import_noitems", "File \"%s\" contains no data to import!"},
    {"err_export", "Error while exporting data to file \"%s\"!"},
    {"err_export_noitems", "No data items to export to file \"%s\"!"},
    {"err_login_missing", "You are not logged to project \"%s\"!"},
    {"err_data_write", "Can't write value of data item \"%s (%s)\" now, either you are disconnected or don't "
                       "have permissions."},
    {"err_data_write_unknown",
     "Can't write the value of data item \"%s (%s)\" to target system because either "
     "assigned debug symbol is invalid or debug info is not loaded!"},
    {"inf_import", "Data has been successfully imported from file \"%s\"."},
    {"inf_export", "Data has been successfully exported to file \"%s\"."},
    {"inf_bpa_mismatch",
     "Loaded debug info reports different bytes per address parameter (%d) than specified for "
     "this project (%d). Project settings were updated."},
    {"inf_di_loaded", "Debug info has been loaded from file \"%s\"."},
    {"comerr_terminated", "Progress terminated by user"},
    {"comerr_target_disconnected",
     "Kernel error: Cannot perform command, target with system ID %d is disconnected!"},
    {"comerr_no_protocol", "Kernel error: No protocol assigned for project's communication thread!"},
    {"comerr_no_appcodec", "Kernel error: No application codec assigned for project's communication thread!"},
    {"comerr_reset", "Kernel error: Error while resetting unit!"},
    {"comerr_reset_to_boot", "Kernel error: Error while entering bootloader!"},
    {"comerr_queue_full", "Kernel error: Command queue is full!"},
    {"comerr_download", "Kernel error: Error while downloading file \"%s\"!"},
    {"comerr_download_filenotfound", "Kernel error: File for download \"%s\" not found!"},
    {"comerr_download_appcodec", "Kernel error: Application codec \"%s\" could not be initialized!"},
    {"comerr_download_decode", "Kernel error: Application codec \"%s\" could not decode file \"%s\"!"},
    {"comerr_download_nosegments", "Kernel error: No data segments in application file \"%s\"!"},
    {"comerr_data_read", "Kernel error: Data could not be read from address %s."},
    {"comerr_data_write", "Kernel error: Data could not be written at address %s."},
    {"comerr_collection", "Kernel error: Data collection not found (id: %s)."},
    {"comerr_collection_write", "Kernel error: Data collection could not be written (id: %s)."},
    {"comerr_di_upload", "Kernel error: Error while uploading debug info!"},
    {"comerr_upload", "Kernel error: Error while uploading application!"},
    {"comerr_upload_nosegments", "Kernel error: No data segments to upload!"},
    {"comerr_upload_encode", "Kernel error: Application codec \"%s\" could not encode file \"%s\"!"},
    {"comerr_feature_read", "Kernel error: Target cannot read data!"},
    {"comerr_feature_write", "Kernel error: Target cannot write data!"},
    {"comerr_feature_reset", "Kernel error: Target cannot perform reset command!"},
    {"comerr_feature_resettoboot", "Kernel error: Target cannot enter bootloader!"},
    {"comerr_feature_download", "Kernel error: Target cannot download firmware!"},
    {"comerr_feature_upload", "Kernel error: Target cannot upload firmware!"},
    {"comerr_save_ddp", "Kernel error: Debug info could not be saved to backup file \"%s\"!"},
    {"comerr_login", "Kernel error: Could not login to target..."},
    {"comerr_login_data",
     "Kernel error: Target requires login but no login data specified. Disconnecting..."},
    {"cominf_data_read", "Data has been successfully read from address %s."},
    {"cominf_data_write", "Data has been successfully written at address %s."},
    {"cominf_collection_writing", "Writing data collection..."},
    {"cominf_collection_written", "Data collection has been written successfully."},
    {"cominf_downloading", "File downloading... (\"%s\")."},
    {"cominf_downloading_caption", "File downloading..."},
    {"cominf_downloaded", "File has been successfully downloaded (\"%s\")."},
    {"cominf_bootmode_entering", "Entering bootloader..."},
    {"cominf_bootmode_entered", "Bootloader has been entered."},
    {"cominf_resetting", "Resetting unit..."},
    {"cominf_reset", "Unit has been successfully reset."},
    {"cominf_profile_switched", "Communication profile switched to %s."},
    {"cominf_di_detected", "Debug info detected on target."},
    {"cominf_di_uploading", "Uploading debug info from target..."},
    {"cominf_di_uploaded", "Debug info has been successfuly uploaded."},
    {"cominf_di_ddp_load", "Debug info has been loaded from backup file \"%s\"."},
    {"cominf_di_ddp_save", "Debug info has been saved to backup file \"%s\"."},
    {"cominf_uploading", "Application code uploading..."},
    {"cominf_uploaded", "Application has been uploaded and saved to \"%s\"."},
    {"cominf_reset_wait", "Waiting after reset..."},
    {"cominf_target_invalid", "Target is invalid (expected \"%s\", detected \"%s\")"},
    {"prt_message", "%s protocol says: %s"},
    {"di_message", "%s debug info loader says: %s"},
}};

} // namespace

TLocalization& TLocalization::Instance() {
    // A function-local static is constructed on the first call, and C++ makes that initialization
    // thread-safe.
    static TLocalization table;
    return table;
}

TLocalization::TLocalization() {
    FEntries.reserve(kTexts.size());
    for (const auto& [key, text] : kTexts)
        FEntries.push_back({key, text, text});
}

// Reads kTexts directly, so it needs no instance and ignores any loaded replacements.
std::vector<std::string> TLocalization::Keys() {
    std::vector<std::string> keys;
    for (const auto& entry : kTexts)
        keys.emplace_back(entry.first);
    return keys;
}

// The comparison is exact and case-sensitive, unlike the root lookup in Load.
const TLocalization::TEntry* TLocalization::Find(std::string_view AKey) const {
    for (const TEntry& entry : FEntries)
        if (AKey == entry.Key)
            return &entry;
    return nullptr;
}

std::string TLocalization::Text(std::string_view AKey) const {
    const TEntry* entry = Find(AKey);
    // An unknown key comes back as itself, so a missing message shows its key instead of an empty
    // text.
    if (!entry)
        return std::string(AKey);
    // Only the copy of Current needs the lock, because Load replaces that string while other
    // threads may be reading it.
    std::lock_guard<std::mutex> guard(FLock);
    return entry->Current;
}

std::string TLocalization::DefaultText(std::string_view AKey) const {
    const TEntry* entry = Find(AKey);
    return entry ? entry->Default : std::string(AKey);
}

std::string TLocalization::Save() const {
    TXml xml;
    TXmlNodeList& children = xml.Nodes().Add(kRoot)->Children();
    // The lock is held across the whole loop, so a concurrent Load cannot leave the saved texts
    // half old and half new.
    std::lock_guard<std::mutex> guard(FLock);
    for (const TEntry& entry : FEntries)
        children.Add(entry.Key)->SetAsString(entry.Current);
    return xml.Text();
}

bool TLocalization::Load(std::string_view AXml, std::string& AError, std::vector<std::string>* ARejected) {
    TXml xml;
    // A parse failure returns before any entry is touched.
    if (!xml.TrySetText(AXml, &AError))
        return false;
    const TXmlNode* root = xml.Nodes().Find(kRoot); // ignores letter case
    // A well-formed document without the root counts as success and changes nothing.
    if (!root)
        return true;
    std::lock_guard<std::mutex> guard(FLock);
    // Keys absent from AXml keep whatever Current holds, including replacements from an earlier
    // Load; nothing is reset to the default.
    for (TEntry& entry : FEntries) {
        const TXmlNode* child = root->Children().Find(entry.Key);
        if (!child)
            continue;
        std::string text = child->AsDisplayString();
        // An empty element keeps the current text, so a document cannot blank out a message.
        if (text.empty())
            continue;
        // A format from a file must never feed a message other arguments than it expects.
        if (Placeholders(text) != Placeholders(entry.Default)) {
            // Example: for the default "Kernel error: Data could not be read from address %s.", a
            // replacement ending in "%d" or with two "%s" is rejected, while one with a single
            // "%s" is accepted. A rejected entry keeps its previous text, and its key is recorded
            // only when the caller passed a list.
            if (ARejected)
                ARejected->emplace_back(entry.Key);
            continue;
        }
        entry.Current = std::move(text);
    }
    return true;
}

std::string LocalizedText(std::string_view AKey) {
    return TLocalization::Instance().Text(AKey);
}

// The text is copied out of the table first, so formatting runs without FLock held.
std::string LocalizedFormat(std::string_view AKey, std::initializer_list<std::string_view> AArgs) {
    return FormatText(LocalizedText(AKey), AArgs);
}
