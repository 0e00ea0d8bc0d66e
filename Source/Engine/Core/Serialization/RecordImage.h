#pragma once

#include "Core/Logging/AssertionMacros.h"
#include "Core/Serialization/Archive.h"

#include <cstring>
#include <type_traits>

// The stream's image of one fixed-size record: filled from the archive in one call when loading,
// written to it in one call when saving, and the fields moved in between in the archive's
// direction. Records met by the hundred thousand (replay keys, pool slots) would otherwise spend
// most of their time in a virtual call a field.
template <int64 Size> class FRecordImage
{
public:
    explicit FRecordImage(FArchive& InAr) : Ar(InAr), bLoading(InAr.IsLoading())
    {
        // Saving fills every byte before the image is written; a short load reads zeros. Zeroed
        // only on a fault: clearing every image first was a fifth of a pool's decode.
        if (Ar.IsLoading())
        {
            Ar.Serialize(Bytes, Size);
            if (Ar.IsError())
            {
                std::memset(Bytes, 0, Size);
            }
        }
    }
    ~FRecordImage()
    {
        check(Offset == Size);
        if (Ar.IsSaving())
        {
            Ar.Serialize(Bytes, Size);
        }
    }
    FRecordImage(const FRecordImage&) = delete;
    FRecordImage& operator=(const FRecordImage&) = delete;

    // Little-endian hosts only, as the archive itself.
    template <typename T> FRecordImage& operator<<(T& Value)
    {
        static_assert(std::is_arithmetic_v<T>);
        // Through a typed copy, so that storing the field is not taken to touch the image's own
        // cursor and direction, which the compiler would then reload for every field.
        if (bLoading)
        {
            T Loaded;
            std::memcpy(&Loaded, Bytes + Offset, sizeof(T));
            Value = Loaded;
        }
        else
        {
            const T Saved = Value;
            std::memcpy(Bytes + Offset, &Saved, sizeof(T));
        }
        Offset += static_cast<int64>(sizeof(T));
        return *this;
    }
    template <std::size_t Count> FRecordImage& operator<<(float (&Values)[Count])
    {
        for (float& Value : Values)
        {
            *this << Value;
        }
        return *this;
    }

private:
    FArchive& Ar;
    const bool bLoading;
    uint8 Bytes[Size];
    int64 Offset = 0;
};
