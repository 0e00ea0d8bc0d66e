#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <type_traits>

// A byte stream that either loads or saves. `operator<<` works both ways: it writes the value when
// saving and fills it when loading. Encoding: little-endian; bool as one byte (0 or 1 written, any
// non-zero read as true); floats and doubles as IEEE bits.
//
// A reader never trusts a count from the data: every length is checked against the bytes left,
// and a bad one sets the error flag instead of allocating. Once the error flag is set, loads
// yield zeros and saves write nothing.
class FArchive
{
public:
    virtual ~FArchive() = default;

    // Moves Length bytes between Data and the stream. On a short read the archive sets its error
    // flag and zero-fills Data.
    virtual void Serialize(void* Data, int64 Length) = 0;

    virtual int64 Tell() const = 0;
    virtual int64 TotalSize() const = 0;
    virtual void Seek(int64 Position) = 0;

    bool IsLoading() const { return bIsLoading; }
    bool IsSaving() const { return !bIsLoading; }
    bool IsError() const { return bIsError; }
    void SetError() { bIsError = true; }
    void ClearError() { bIsError = false; }
    bool AtEnd() const { return Tell() >= TotalSize(); }
    int64 BytesLeft() const { return TotalSize() - Tell(); }

    // Serialises a value of a fixed-width arithmetic or enum type in little-endian order.
    template <typename T> void SerializeLittleEndian(T& Value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "big-endian hosts need byte swapping here");
        Serialize(&Value, static_cast<int64>(sizeof(T)));
    }

protected:
    explicit FArchive(bool bInIsLoading) : bIsLoading(bInIsLoading) {}

private:
    bool bIsLoading = false;
    bool bIsError = false;
};

// clang-format off
inline FArchive& operator<<(FArchive& Ar, int8& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, uint8& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, int16& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, uint16& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, int32& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, uint32& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, int64& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, uint64& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, float& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
inline FArchive& operator<<(FArchive& Ar, double& Value) { Ar.SerializeLittleEndian(Value); return Ar; }
// clang-format on

inline FArchive& operator<<(FArchive& Ar, bool& Value)
{
    uint8 Byte = Value ? 1 : 0;
    Ar << Byte;
    if (Ar.IsLoading())
    {
        Value = Byte != 0;
    }
    return Ar;
}

// Strings: int32 length including the terminator (0 for empty), negative when stored as UTF-16
// because a character lies outside 7-bit ASCII, then the characters. Implemented with the memory
// archives.
FArchive& operator<<(FArchive& Ar, std::string& Value);
