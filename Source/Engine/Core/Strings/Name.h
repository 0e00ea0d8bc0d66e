#pragma once

#include "Core/CoreTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class FArchive;

enum EName : uint32
{
    NAME_None = 0
};

// Numbers are stored one above the number shown, so 0 can mean "no number".
inline constexpr int32 NAME_NO_NUMBER_INTERNAL = 0;
constexpr int32 NAME_EXTERNAL_TO_INTERNAL(int32 ExternalNumber)
{
    return ExternalNumber + 1;
}
constexpr int32 NAME_INTERNAL_TO_EXTERNAL(int32 InternalNumber)
{
    return InternalNumber - 1;
}

// An interned, case-insensitive name with an optional number suffix. Names equal ignoring case
// share one comparison index, and the spelling registered first is the one shown.
//
// "Actor_3" is stored as base "Actor" with internal number 4 and prints as "Actor_3". Only a
// suffix of 1 to 10 digits after '_', without a leading zero (except "_0" itself) and below
// 2147483647, is a number: "Actor_03" and "Actor_" keep their whole text as the base. The empty
// string and "None" (any case) are NAME_None. The name table is shared by all threads.
class FName
{
public:
    FName() = default;
    FName(EName) {}
    FName(const char* Name);
    FName(std::string_view Name);
    FName(const std::string& Name) : FName(std::string_view(Name)) {}
    // Base taken whole (no suffix detection) with an internal number; an empty base gives NAME_None.
    FName(std::string_view Base, int32 InNumber);
    FName(const char* Base, int32 InNumber) : FName(std::string_view(Base != nullptr ? Base : ""), InNumber) {}

    uint32 GetComparisonIndex() const { return ComparisonIndex; }
    uint32 GetDisplayIndex() const { return ComparisonIndex; }
    // The internal number (shown number + 1, or 0 for none).
    int32 GetNumber() const { return Number; }
    void SetNumber(int32 InNumber) { Number = InNumber; }
    bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
    bool IsValid() const { return true; }

    // The base and, when numbered, "_" and the shown number.
    std::string ToString() const;
    void ToString(std::string& Out) const { Out = ToString(); }
    void AppendString(std::string& Out) const { Out += ToString(); }
    // The base without the number.
    std::string GetPlainNameString() const;
    // Length of ToString().
    int32 GetStringLength() const;

    bool operator==(FName Other) const { return ComparisonIndex == Other.ComparisonIndex && Number == Other.Number; }
    bool operator!=(FName Other) const { return !(*this == Other); }
    // Ignoring case, without adding Other to the name table.
    bool operator==(const char* Other) const;
    bool operator!=(const char* Other) const { return !(*this == Other); }
    // Alphabetical ignoring case, then by number: stable across runs, unlike FastLess.
    bool operator<(FName Other) const { return LexicalLess(Other); }
    bool LexicalLess(FName Other) const { return Compare(Other) < 0; }
    // By table position; only for containers whose order does not matter.
    bool FastLess(FName Other) const
    {
        return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex
                                                        : Number < Other.Number;
    }
    // Negative, zero or positive: bases ignoring case, then numbers.
    int32 Compare(FName Other) const;

    // The name if it is already in the table, else NAME_None; never adds.
    static FName FindName(std::string_view Name);

private:
    uint32 ComparisonIndex = 0;
    int32 Number = NAME_NO_NUMBER_INTERNAL;
};

inline std::size_t GetTypeHash(FName Name)
{
    return std::hash<uint64>()((uint64(Name.GetComparisonIndex()) << 32) | uint32(Name.GetNumber()));
}

template <> struct std::hash<FName>
{
    std::size_t operator()(FName Name) const { return GetTypeHash(Name); }
};

// Stored as its string.
FArchive& operator<<(FArchive& Ar, FName& Name);
