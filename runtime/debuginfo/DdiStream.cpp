/*
 * Converts between the debug-information tables and the flat DDI byte stream. TDdiReader walks a
 * span with one position, and the Read functions consume the tables in a fixed order into a
 * TDebugInfoData: units with their symbols, arrays, bit fields, enumerations, pointers,
 * structures, then bytes per address from version 2 on. Publish then links the tables. TDdiWriter
 * appends the same layout, and WriteMarked keeps only the type entries the marks reached, with
 * references renumbered through WrittenIndex. Reader and writer must keep the same field order, or
 * every later field is read out of place.
 */
#include "DdiStream.h"

#include <cstring>
#include <string>

namespace {
// sizeof includes the terminating zero, so the signature takes 4 bytes on both read and write.
constexpr char kSignature[] = "DDI"; // written with its zero byte

// Smallest encodings of the records, used to bound counts by the bytes left.
constexpr size_t kMinUnit = 1 + 4;       // name, symbol count
// A symbol with an empty name still needs its four numbers and the name's zero byte, so 17 bytes.
// With 100 bytes left after a count, at most 5 symbols pass.
constexpr size_t kMinSymbol = 4 * 4 + 1; // address, attrib, kind, index, name
constexpr size_t kMinArray = 4 * 4;      // kind, index, byte size, dimension count
constexpr size_t kMinDimension = 4;
constexpr size_t kMinBitField = 3 * 4;
constexpr size_t kMinEnumeration = 4 + 1 + 4; // byte size, name, enumerator count
constexpr size_t kMinEnumerator = 4 + 1;
constexpr size_t kMinPointer = 3 * 4;
constexpr size_t kMinStructure = 4 + 4 + 1 + 4; // attrib, byte size, name, member count
constexpr size_t kMinMember = 3 * 4 + 1;

class TDdiReader {
public:
    explicit TDdiReader(std::span<const uint8_t> AData) : FData(AData) {}

    // FPos never passes FData.size(), because every read checks Remaining first, so this
    // subtraction cannot wrap.
    size_t Remaining() const { return FData.size() - FPos; }

    bool U32(uint32_t& AValue) {
        if (Remaining() < 4)
            return false;
        const uint8_t* p = FData.data() + FPos;
        // Low byte first: the bytes 01 00 00 00 give 1. On a short read nothing is consumed and
        // AValue keeps its old value.
        AValue = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        FPos += 4;
        return true;
    }

    // A count of records of at least AMinSize bytes each that can still be there.
    bool Count(uint32_t& ACount, size_t AMinSize) { return U32(ACount) && ACount <= Remaining() / AMinSize; }

    // A zero-terminated name; the zero must lie inside the data.
    bool Name(TDebugInfoData& AData, const char*& AText) {
        const uint8_t* start = FData.data() + FPos;
        // Searching only Remaining() bytes stops an unterminated name at the end from reading past
        // the data. With nothing left, memchr gets length 0 and finds nothing, so the read fails.
        const void* zero = std::memchr(start, 0, Remaining());
        if (!zero)
            return false;
        const size_t length = static_cast<const uint8_t*>(zero) - start;
        // KeepText copies the bytes into storage owned by AData, so the pointer outlives the
        // stream buffer. An empty name yields a non-null pointer to an empty text.
        AText = AData.KeepText(std::string(reinterpret_cast<const char*>(start), length));
        // Steps over the name and its zero byte.
        FPos += length + 1;
        return true;
    }

    bool Signature() {
        // Compares at the start of the data, not at FPos, so this only works as the first read,
        // which is how ReadDdiStream calls it.
        if (Remaining() < sizeof(kSignature) ||
            std::memcmp(FData.data(), kSignature, sizeof(kSignature)) != 0)
            return false;
        FPos += sizeof(kSignature);
        return true;
    }

private:
    std::span<const uint8_t> FData;
    size_t FPos = 0;
};

// Each unit's symbol vector is appended to UnitSymbols in unit order, so Publish can pair them by
// index. On failure the partly filled tables are left for the caller to discard.
bool ReadUnits(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinUnit))
        return false;
    // Sizing up front is bounded because Count capped the count by the bytes left: 50 bytes admit
    // at most 10 units of 5 bytes.
    AData.Units.resize(count);
    for (TCompileUnitDescriptor& unit : AData.Units) {
        uint32_t symbols = 0;
        if (!AReader.Name(AData, unit.Text) || !AReader.Count(symbols, kMinSymbol))
            return false;
        // The new vector holds value-initialized entries that are filled in place. UnitSymbols is
        // a deque, so this append does not move earlier vectors.
        std::vector<TSymbolDescriptor>& list = AData.UnitSymbols.emplace_back(symbols);
        for (TSymbolDescriptor& s : list)
            if (!AReader.U32(s.Address) || !AReader.U32(s.Attrib) || !AReader.U32(s.TypeKind) ||
                !AReader.U32(s.TypeIndex) || !AReader.Name(AData, s.Text))
                return false;
    }
    return true;
}

// Per array: element kind, element index, byte size, then a counted list of dimensions appended to
// ArrayDimensions in array order.
bool ReadArrays(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinArray))
        return false;
    AData.Arrays.resize(count);
    for (TArrayDescriptor& array : AData.Arrays) {
        uint32_t dims = 0;
        if (!AReader.U32(array.TypeKind) || !AReader.U32(array.TypeIndex) || !AReader.U32(array.ByteSize) ||
            !AReader.Count(dims, kMinDimension))
            return false;
        for (uint32_t& dim : AData.ArrayDimensions.emplace_back(dims))
            if (!AReader.U32(dim))
                return false;
    }
    return true;
}

// Bit fields are fixed 12-byte records with no nested list, so only the outer count needs
// bounding.
bool ReadBitFields(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinBitField))
        return false;
    AData.BitFields.resize(count);
    for (TBitFieldDescriptor& field : AData.BitFields)
        if (!AReader.U32(field.TypeKind) || !AReader.U32(field.Offset) || !AReader.U32(field.Width))
            return false;
    return true;
}

// Per enumeration: byte size, name, then counted value and name pairs appended to EnumerationItems
// in enumeration order.
bool ReadEnumerations(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinEnumeration))
        return false;
    AData.Enumerations.resize(count);
    for (TEnumerationDescriptor& enumeration : AData.Enumerations) {
        uint32_t items = 0;
        if (!AReader.U32(enumeration.ByteSize) || !AReader.Name(AData, enumeration.Text) ||
            !AReader.Count(items, kMinEnumerator))
            return false;
        for (TEnumerator& item : AData.EnumerationItems.emplace_back(items))
            if (!AReader.U32(item.Value) || !AReader.Name(AData, item.Text))
                return false;
    }
    return true;
}

bool ReadPointers(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinPointer))
        return false;
    AData.Pointers.resize(count);
    for (TPointerDescriptor& pointer : AData.Pointers)
        if (!AReader.U32(pointer.ByteSize) || !AReader.U32(pointer.TypeKind) ||
            !AReader.U32(pointer.TypeIndex))
            return false;
    return true;
}

// Per structure: attribute, byte size, name, then counted members (kind, index, offset, name)
// appended to StructureMembers in structure order.
bool ReadStructures(TDdiReader& AReader, TDebugInfoData& AData) {
    uint32_t count = 0;
    if (!AReader.Count(count, kMinStructure))
        return false;
    AData.Structures.resize(count);
    for (TStructureDescriptor& structure : AData.Structures) {
        uint32_t members = 0;
        if (!AReader.U32(structure.Attrib) || !AReader.U32(structure.ByteSize) ||
            !AReader.Name(AData, structure.Text) || !AReader.Count(members, kMinMember))
            return false;
        for (TStructureMember& member : AData.StructureMembers.emplace_back(members))
            if (!AReader.U32(member.TypeKind) || !AReader.U32(member.TypeIndex) ||
                !AReader.U32(member.Offset) || !AReader.Name(AData, member.Text))
                return false;
    }
    return true;
}

// Appends to the caller's vector, so the stream can follow bytes already in AOut. The vector must
// outlive the writer.
class TDdiWriter {
public:
    explicit TDdiWriter(std::vector<uint8_t>& AOut) : FOut(AOut) {}

    // Low byte first, matching TDdiReader::U32.
    void U32(uint32_t AValue) {
        for (int shift = 0; shift < 32; shift += 8)
            FOut.push_back(static_cast<uint8_t>(AValue >> shift));
    }
    void Name(const char* AText) {
        // NameText turns a null text into an empty one, so a null name is written as a lone zero
        // byte and reads back as an empty text, not null.
        const std::string_view text = NameText(AText);
        FOut.insert(FOut.end(), text.begin(), text.end());
        FOut.push_back(0);
    }

private:
    std::vector<uint8_t>& FOut;
};

// Calls AWrite for every entry of ATable that the marks reached, in table order.
template <typename T, typename F>
void WriteMarked(TDdiWriter& AWriter, const TTypeMarks& AMarks, TTypeTable ATable, const T* AItems,
                 uint32_t ACount, F&& AWrite) {
    // The count comes from the marks, while the entries come from the Position scan below. The
    // reader takes the count as the number of records that follow, so the two must agree.
    AWriter.U32(AMarks.Count(ATable));
    // With a null table only the count is written.
    if (!AItems)
        return;
    for (uint32_t i = 0; i < ACount; ++i)
        if (AMarks.Position(ATable, i) != 0)
            AWrite(AItems[i]);
}
} // namespace

// Parses into a fresh TDebugInfoData and hands it over only at the end, so on any failure AData
// and AVersion keep their old values.
TDdiReadResult ReadDdiStream(std::span<const uint8_t> AStream, std::unique_ptr<TDebugInfoData>& AData,
                             uint32_t& AVersion) {
    TDdiReader reader(AStream);
    // Only a missing signature gives NotDdi; any failure after it gives Malformed.
    if (!reader.Signature())
        return TDdiReadResult::NotDdi;
    auto data = std::make_unique<TDebugInfoData>();
    uint32_t version = 0;
    // Tables are read in the order WriteDdiStream writes them, and the chain stops at the first
    // failing step.
    if (!reader.U32(version) || !ReadUnits(reader, *data) || !ReadArrays(reader, *data) ||
        !ReadBitFields(reader, *data) || !ReadEnumerations(reader, *data) || !ReadPointers(reader, *data) ||
        !ReadStructures(reader, *data))
        return TDdiReadResult::Malformed;
    TDebugInfo& info = data->Info();
    // Only streams of version 2 or later carry the trailing bytes per address. For older ones the
    // field keeps the value it had in the new structure.
    if (version >= 2 && !reader.U32(info.BytesPerAddress))
        return TDdiReadResult::Malformed;
    // The stream carries no structure version or file name, so these are set here rather than
    // read.
    info.Version = 0;
    info.FileName = nullptr;
    // Runs after the last table is read, so no table grows once the structure points into it.
    data->Publish();
    AData = std::move(data);
    AVersion = version;
    return TDdiReadResult::Ok;
}

// Writes the layout ReadDdiStream expects. kDdiStreamVersion is 2, so the trailing
// ABytesPerAddress is read back.
void WriteDdiStream(const TDebugInfo& AInfo, const TTypeMarks& AMarks, uint32_t ABytesPerAddress,
                    std::vector<uint8_t>& AOut) {
    TDdiWriter w(AOut);
    // Written raw, including the zero byte.
    AOut.insert(AOut.end(), kSignature, kSignature + sizeof(kSignature));
    w.U32(kDdiStreamVersion);
    const std::span<const TCompileUnitDescriptor> units = CompileUnits(AInfo);
    w.U32(static_cast<uint32_t>(units.size()));
    for (const TCompileUnitDescriptor& unit : units) {
        w.Name(unit.Text);
        const std::span<const TSymbolDescriptor> symbols = Symbols(unit);
        w.U32(static_cast<uint32_t>(symbols.size()));
        for (const TSymbolDescriptor& s : symbols) {
            w.U32(s.Address);
            w.U32(s.Attrib);
            w.U32(s.TypeKind);
            // Passed through WrittenIndex because the type tables are written filtered, so an
            // original index would point at the wrong entry.
            w.U32(AMarks.WrittenIndex(s.TypeKind, s.TypeIndex));
            w.Name(s.Text);
        }
    }
    WriteMarked(w, AMarks, TTypeTable::Arrays, AInfo.Arrays, AInfo.ArrayCount,
                [&](const TArrayDescriptor& a) {
                    w.U32(a.TypeKind);
                    w.U32(AMarks.WrittenIndex(a.TypeKind, a.TypeIndex));
                    w.U32(a.ByteSize);
                    const std::span<const uint32_t> dims = Dimensions(a);
                    w.U32(static_cast<uint32_t>(dims.size()));
                    for (uint32_t dim : dims)
                        w.U32(dim);
                });
    // A bit field carries only a base kind, offset and width, so nothing here is renumbered.
    WriteMarked(w, AMarks, TTypeTable::BitFields, AInfo.BitFields, AInfo.BitFieldCount,
                [&](const TBitFieldDescriptor& f) {
                    w.U32(f.TypeKind);
                    w.U32(f.Offset);
                    w.U32(f.Width);
                });
    WriteMarked(w, AMarks, TTypeTable::Enumerations, AInfo.Enumerations, AInfo.EnumerationCount,
                [&](const TEnumerationDescriptor& e) {
                    // Enumerations refer to no other table, so their fields are copied as they
                    // are.
                    w.U32(e.ByteSize);
                    w.Name(e.Text);
                    const std::span<const TEnumerator> items = Enumerators(e);
                    w.U32(static_cast<uint32_t>(items.size()));
                    for (const TEnumerator& item : items) {
                        w.U32(item.Value);
                        w.Name(item.Text);
                    }
                });
    // Pointer field order (size, kind, index) differs from arrays (kind, index, size) and must
    // match ReadPointers.
    WriteMarked(w, AMarks, TTypeTable::Pointers, AInfo.Pointers, AInfo.PointerCount,
                [&](const TPointerDescriptor& p) {
                    w.U32(p.ByteSize);
                    w.U32(p.TypeKind);
                    w.U32(AMarks.WrittenIndex(p.TypeKind, p.TypeIndex));
                });
    WriteMarked(w, AMarks, TTypeTable::Structures, AInfo.Structures, AInfo.StructureCount,
                [&](const TStructureDescriptor& s) {
                    w.U32(s.Attrib);
                    w.U32(s.ByteSize);
                    w.Name(s.Text);
                    const std::span<const TStructureMember> members = Members(s);
                    w.U32(static_cast<uint32_t>(members.size()));
                    for (const TStructureMember& m : members) {
                        w.U32(m.TypeKind);
                        w.U32(AMarks.WrittenIndex(m.TypeKind, m.TypeIndex));
                        w.U32(m.Offset);
                        w.Name(m.Text);
                    }
                });
    // Written after all tables, where the reader looks for it in version 2 streams.
    w.U32(ABytesPerAddress);
}
