#pragma once
// Streams and images for the debug-information tests: the sample written by the store's
// own writer, and hand-made byte sequences for hostile input.
#include "DebugInfoSample.h"
#include "debuginfo/DdiStream.h"
#include "debuginfo/DebugInfoPackedImage.h"
#include "debuginfo/DebugInfoTypeMarks.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

inline std::vector<uint8_t> SampleStream(uint32_t ABytesPerAddress = 1) {
    const TDebugInfo info = DebugInfoSample::Info(ABytesPerAddress);
    TTypeMarks marks;
    marks.Mark(info);
    std::vector<uint8_t> stream;
    WriteDdiStream(info, marks, ABytesPerAddress, stream);
    return stream;
}

inline std::vector<uint8_t> Packed(const std::vector<uint8_t>& AStream) {
    std::vector<uint8_t> image;
    std::string error;
    if (!PackImage(AStream, image, error))
        image.clear();
    return image;
}

// Builds a "DDI" stream field by field.
class TDdiBytes {
public:
    TDdiBytes& Signature() { return Bytes({'D', 'D', 'I', 0}); }
    TDdiBytes& U32(uint32_t AValue) {
        for (int shift = 0; shift < 32; shift += 8)
            FData.push_back(static_cast<uint8_t>(AValue >> shift));
        return *this;
    }
    TDdiBytes& Name(const std::string& AText) {
        // Byte by byte: GCC 12 sees a false overflow in range inserts here.
        for (char c : AText)
            FData.push_back(static_cast<uint8_t>(c));
        FData.push_back(0);
        return *this;
    }
    TDdiBytes& Bytes(std::initializer_list<uint8_t> ABytes) {
        for (uint8_t b : ABytes)
            FData.push_back(b);
        return *this;
    }
    // Empty tables from arrays on, then the bytes per address.
    TDdiBytes& NoTypes(uint32_t ABytesPerAddress = 1) {
        return U32(0).U32(0).U32(0).U32(0).U32(0).U32(ABytesPerAddress);
    }
    const std::vector<uint8_t>& Data() const { return FData; }

private:
    std::vector<uint8_t> FData;
};
