#pragma once
// The number of one element: an integer or a float, whichever the data type holds.
#include <cstdint>

// What a text made of a value: taken as it stands; changed (saturated at the type's range,
// or only its readable beginning used); or refused (nothing readable, or NaN).
enum class TTextValue : uint8_t { Taken, Changed, Refused };

struct TValue {
    int64_t FIVal = 0;
    double FFVal = 0.0;
    bool FHasInt = true;

    static TValue Int(int64_t value) { return TValue{value, 0.0, true}; }
    static TValue Float(double value) { return TValue{0, value, false}; }
    // Integer 0 for data types with integers, else float 0.
    static TValue Zero(bool hasInt) { return hasInt ? Int(0) : Float(0.0); }

    double AsFloat() const { return FHasInt ? static_cast<double>(FIVal) : FFVal; }
    // Floats round to the nearest integer, halves to even; out-of-range floats saturate.
    int64_t AsInt() const;
};

// The left operand decides whether integers or floats are compared.
bool ValueEqual(const TValue& a, const TValue& b);
bool ValueLess(const TValue& a, const TValue& b, bool isSigned);
bool ValueGreater(const TValue& a, const TValue& b, bool isSigned);
// Clamps 'v' into low..high; reports whether it changed.
bool ValueClamp(TValue& v, const TValue& low, const TValue& high, bool isSigned);
