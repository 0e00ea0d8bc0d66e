#pragma once

#include "Core/Serialization/Archive.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Arrays: int32 element count, then the elements. A loaded count is checked against the bytes
// left (count times the smallest encoding of one element) before anything is allocated.

// The fewest bytes one element can take in the stream.
template <typename T> constexpr int64 MinSerializedBytes()
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return 1;
    }
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
    {
        return static_cast<int64>(sizeof(T));
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return 4;
    }
    else
    {
        // Unknown element types take at least a byte; pass a tighter bound where it is known.
        return 1;
    }
}

// The count half of SerializeArray, for callers that serialise the elements themselves: writes
// the count, or reads it and sizes the array to it with default elements. A negative count, or one
// the bytes left cannot hold, sets the error flag and leaves the array empty. Returns the count
// as written or read.
template <typename T>
int32 SerializeArrayCount(FArchive& Ar, std::vector<T>& Array, const int64 MinBytesPerElement = MinSerializedBytes<T>())
{
    int32 Count = 0;
    if (Ar.IsSaving())
    {
        if (Array.size() > static_cast<std::size_t>(INT32_MAX))
        {
            Ar.SetError();
            return 0;
        }
        Count = static_cast<int32>(Array.size());
    }
    Ar << Count;
    if (Ar.IsLoading())
    {
        Array.clear();
        const int64 Floor = MinBytesPerElement > 0 ? MinBytesPerElement : 1;
        if (Ar.IsError() || Count < 0 || static_cast<int64>(Count) * Floor > Ar.BytesLeft())
        {
            if (Count != 0)
            {
                Ar.SetError();
            }
            return Count;
        }
        Array.resize(static_cast<std::size_t>(Count));
    }
    return Count;
}

template <typename T>
void SerializeArray(FArchive& Ar, std::vector<T>& Array, const int64 MinBytesPerElement = MinSerializedBytes<T>())
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no addressable elements");
    SerializeArrayCount(Ar, Array, MinBytesPerElement);
    // Once in error a load yields nothing and a save writes nothing.
    if (Ar.IsError())
    {
        return;
    }
    // Plain numbers are stored as the host holds them (little-endian hosts only, see FArchive).
    if constexpr ((std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>)
    {
        Ar.Serialize(Array.data(), static_cast<int64>(Array.size() * sizeof(T)));
    }
    else
    {
        for (T& Element : Array)
        {
            Ar << Element;
        }
    }
    if (Ar.IsLoading() && Ar.IsError())
    {
        Array.clear();
    }
}

template <typename T> FArchive& operator<<(FArchive& Ar, std::vector<T>& Array)
{
    SerializeArray(Ar, Array);
    return Ar;
}
