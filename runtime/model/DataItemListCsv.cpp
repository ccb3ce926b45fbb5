// CSV export and import of a data item list's samples.
#include "DataItemList.h"
#include "FloatText.h"
#include "ItemText.h"
#include "base/Identifiers.h"
#include "settings/Localization.h"

#include <fstream>
#include <sstream>

namespace {

// Wraps a file name in double quotes for log texts.
std::string Quoted(const std::string& AFileName) {
    return "\"" + AFileName + "\"";
}

// Gives the time origin that export subtracts from each time stamp and import adds back.
// tsRelToNow uses the current local time, tsRelative uses the configured start, and any other mode
// uses 0, so times stay absolute.
TDateTime TimeBase(const TCSVSettings& ASettings) {
    switch (ASettings.FTimeStartMode) {
    case TTimeStartMode::tsRelToNow:
        return LocalNow();
    case TTimeStartMode::tsRelative:
        return ASettings.FTimeStart;
    default:
        return 0;
    }
}

// The property a header line holds for one item.
std::string HeaderField(const TDataItem& AItem, int32_t AIndex) {
    // The index picks one item property, numbered the same as in SetHeaderField, so a header line
    // exported under index N is read back by the same property on import. An unknown index gives
    // an empty field.
    switch (AIndex) {
    case 0:
        return AItem.Symbol();
    case 1:
        return AItem.Title();
    case 2:
        return AItem.AddressAsText();
    case 3:
        return std::string(UsageToXml(AItem.Usage()));
    case 4:
        return std::string(FormatToXml(AItem.Format()));
    case 5:
        return std::string(DataTypeToXml(AItem.DataType()));
    case 6:
        return AItem.DigitsAsText();
    case 7:
        return AItem.MultiplierAsText();
    case 8:
        return AItem.OffsetAsText();
    case 9:
        return AItem.ScaleAsText();
    case 10:
        return AItem.MinimumAsText();
    case 11:
        return AItem.MaximumAsText();
    default:
        return "";
    }
}

// Mirror of HeaderField. Usage, format and data type are converted from their XML names, and an
// unknown index changes nothing.
void SetHeaderField(TDataItem& AItem, int32_t AIndex, const std::string& AText) {
    switch (AIndex) {
    case 0:
        return AItem.SetSymbol(AText);
    case 1:
        return AItem.SetTitle(AText);
    case 2:
        return AItem.SetAddressAsText(AText);
    case 3:
        return AItem.SetUsage(XmlToUsage(AText));
    case 4:
        return AItem.SetFormat(XmlToFormat(AText));
    case 5:
        return AItem.SetDataType(XmlToDataType(AText));
    case 6:
        return AItem.SetDigitsAsText(AText);
    case 7:
        AItem.SetMultiplierAsText(AText);
        return;
    case 8:
        return AItem.SetOffsetAsText(AText);
    case 9:
        return AItem.SetScaleAsText(AText);
    case 10:
        AItem.SetMinimumAsText(AText);
        return;
    case 11:
        AItem.SetMaximumAsText(AText);
        return;
    default:
        return;
    }
}

// Minimum and maximum are texts in the item's engineering units: they are read once every
// other header line has set type, multiplier and offset, whatever the line order.
bool IsRangeLine(int32_t AIndex) {
    return AIndex == 10 || AIndex == 11;
}

// The file is opened in binary mode, so a trailing CR is stripped here and both CRLF and LF files
// split the same way. An unopenable file throws, and ImportFromCSV catches this and logs
// err_import.
std::vector<std::string> ReadLines(const std::string& AFileName) {
    std::ifstream file(AFileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

bool TDataItemList::ExportToCSV(const std::string& AFileName, const TCSVSettings& ASettings) {
    // An empty list is reported and the file is not touched.
    if (Empty()) {
        DoLog(lgError, LocalizedFormat("err_export_noitems", {AFileName}));
        return false;
    }
    try {
        const TDateTime base = TimeBase(ASettings);
        const char delimiter = ASettings.FDelimiter;
        const char separator = RegionalSettings()->DecimalSeparator;
        int32_t samples = 0;
        // The row count is the longest batch among the items. With items holding 3 and 5 samples,
        // 5 data rows are written, and the first item's rows 4 and 5 stay blank.
        for (const auto& item : *this)
            samples = std::max(samples, item->BatchCount());
        const std::string id = NewIdentifier();
        // The total equals the number of writeLine calls, one per enabled header line plus one per
        // data row, so position ends at the total.
        Progress(id, peStart, ASettings.EnabledLineCount() + samples, "Exporting data items... ");
        int32_t position = 0;
        // The whole text is built in memory before the file is opened, so a failure while
        // formatting leaves an existing file unchanged.
        std::ostringstream out;
        const auto writeLine = [&](const std::vector<std::string>& AFields) {
            out << JoinDelimited(AFields, delimiter) << '\n';
            Progress(id, peAdvance, ++position, "");
        };
        for (const TCSVLineConfig& config : ASettings.FLineConfigs) {
            if (!config.Enabled)
                continue;
            std::vector<std::string> fields;
            for (const auto& item : *this) {
                fields.push_back(HeaderField(*item, config.Index));
                // With a time column each item takes two columns. Header values go in the first
                // column and the second stays blank, so header lines align with data rows, which
                // hold time then value.
                if (ASettings.FTimeColumn)
                    fields.emplace_back();
            }
            writeLine(fields);
        }
        for (int32_t j = 0; j < samples; ++j) {
            std::vector<std::string> fields;
            for (const auto& item : *this) {
                const bool has = j < static_cast<int32_t>(item->Samples().size());
                if (ASettings.FTimeColumn)
                    fields.push_back(has ? ASettings.TimeToString(item->TimeStamps(j) - base) : "");
                // Only element 0 of each sample is exported, with 15 significant digits and the
                // regional decimal separator.
                fields.push_back(has ? FloatToGeneral(item->SampleValue(j, 0).AsFloat(), 15, separator) : "");
            }
            writeLine(fields);
        }
        Progress(id, peStop, 0, "");
        // trunc replaces any existing file. Closing before the state check lets a failed flush
        // show up as an error.
        std::ofstream file(AFileName, std::ios::binary | std::ios::trunc);
        file << out.str();
        file.close();
        if (!file)
            throw std::runtime_error("cannot write");
    } catch (const std::exception&) {
        DoLog(lgError, LocalizedFormat("err_export", {AFileName}));
        return false;
    }
    DoLog(lgInfo, LocalizedFormat("inf_export", {AFileName}));
    return true;
}

bool TDataItemList::ImportFromCSV(const std::string& AFileName, const TCSVSettings& ASettings) {
    std::vector<TDataItem*> items;
    // Every new item stays locked until the whole file is read, so a format read before
    // the data type is checked against the data type of the file, not the default one.
    const auto unlockItems = [&] {
        for (TDataItem* item : items)
            item->UnlockUpdate(true);
        items.clear();
    };
    // The Clear and every Add form one undo group. The list's update lock is released by
    // UnlockUpdate(true) on both the success and failure paths below.
    FUndoList.BeginGroup();
    LockUpdate();
    bool ok = false;
    try {
        // The list is cleared before the file is read, so a file that cannot be opened still
        // leaves the list empty and the call returns false.
        Clear();
        const std::vector<std::string> lines = ReadLines(AFileName);
        const TDateTime base = TimeBase(ASettings);
        const int32_t columns = ASettings.FTimeColumn ? 2 : 1;
        const std::string id = NewIdentifier();
        Progress(id, peStart, static_cast<int32_t>(lines.size()), "Importing data items... ");
        // Field cap for the first line. Both factors are widened to size_t before multiplying.
        size_t maxFields = static_cast<size_t>(FMaxImportItems) * static_cast<size_t>(columns);
        // The first that many file lines are header lines, taken in the order of the enabled line
        // configs. Every later line is a data row.
        size_t headerLeft = static_cast<size_t>(ASettings.EnabledLineCount());
        size_t config = 0;
        int32_t sample = 0;
        TDateTime running = base;
        struct TRangeField {
            TDataItem* Item;
            int32_t Index;
            std::string Text;
        };
        std::vector<TRangeField> ranges;
        const auto applyRanges = [&] {
            for (const TRangeField& range : ranges)
                SetHeaderField(*range.Item, range.Index, range.Text);
            ranges.clear();
        };
        for (size_t l = 0; l < lines.size(); ++l) {
            // One field past the cap shows that the file holds more items than allowed.
            const std::vector<std::string> fields =
                SplitDelimited(lines[l], ASettings.FDelimiter, maxFields + 1);
            // Items covered by this line, rounded up so a trailing time field without its value
            // still counts. With a time column and 5 fields: (5 + 1) / 2 = 3.
            const size_t present = (std::min(fields.size(), maxFields) + columns - 1) / columns;
            // Only the first line decides how many items exist. Later lines cannot add items.
            if (l == 0) {
                if (fields.size() > maxFields)
                    DoLog(lgError, "File " + Quoted(AFileName) + " holds more data items than the " +
                                       std::to_string(FMaxImportItems) +
                                       " one import may create; the rest is ignored.");
                for (size_t m = 0; m < present; ++m) {
                    TDataItem* item = Items(Add(CreateItem()));
                    item->LockUpdate();
                    items.push_back(item);
                }
                // The cap shrinks to the items actually created. For example, 3 items with a time
                // column give 6, so later lines split no further than that.
                maxFields = items.size() * static_cast<size_t>(columns);
            }
            // A shorter line touches only its leading items.
            const size_t count = std::min(items.size(), present);
            const auto field = [&](size_t AIndex) {
                return AIndex < fields.size() ? fields[AIndex] : std::string();
            };
            if (headerLeft > 0) {
                while (config < ASettings.FLineConfigs.size() && !ASettings.FLineConfigs[config].Enabled)
                    ++config;
                const int32_t index = ASettings.FLineConfigs[config++].Index;
                --headerLeft;
                for (size_t m = 0; m < count; ++m) {
                    // Minimum and maximum are held back until all header lines are applied.
                    if (IsRangeLine(index))
                        ranges.push_back({items[m], index, field(m * columns)});
                    else
                        SetHeaderField(*items[m], index, field(m * columns));
                }
                if (headerLeft == 0)
                    applyRanges();
            } else {
                for (size_t m = 0; m < count; ++m) {
                    const std::string t = field(m * columns);
                    const std::string v = field(m * columns + (columns - 1));
                    // With one column t and v are the same field, so only an empty value skips. A
                    // skipped item gets no sample for this row, but the row index still advances.
                    if (t.empty() || v.empty())
                        continue;
                    TDataItem& item = *items[m];
                    // The batch is grown first because SetTimeStamp and SetSampleValue ignore
                    // sample indexes past the end.
                    item.SetBatchCount(sample + 1);
                    if (ASettings.FTimeColumn)
                        running = ASettings.StringToTime(t, running) + base;
                    item.SetTimeStamp(sample, running);
                    item.SetSampleValue(sample, 0, TValue::Float(ReadNumber(v, 0.0)));
                }
                // Without a time column every item in a row shares one time, which advances per
                // data row. With base 0 and increment 0.5, rows are stamped 0, 0.5 and 1.0.
                if (!ASettings.FTimeColumn)
                    running += ASettings.FTimeIncrement;
                ++sample;
            }
            Progress(id, peAdvance, static_cast<int32_t>(l + 1), "");
        }
        Progress(id, peStop, 0, "");
        applyRanges(); // a file that ends inside its header lines
        for (TDataItem* item : items)
            item->SetSymbolExists(true);
        unlockItems();
        if (Empty())
            DoLog(lgError, LocalizedFormat("err_import_noitems", {AFileName}));
        else
            DoLog(lgInfo, LocalizedFormat("inf_import", {AFileName}));
        // Success needs at least one created item.
        ok = !Empty();
    } catch (const std::exception&) {
        // Items created before the failure stay in the list, unlocked, and ok stays false.
        unlockItems();
        DoLog(lgError, LocalizedFormat("err_import", {AFileName}));
    }
    UnlockUpdate(true);
    FUndoList.EndGroup();
    return ok;
}
