/*
 * Copies bytes out of a borrowed buffer while keeping the offset between zero and the size, and
 * reports requests it can't meet through the archive's error flag.
 */
#include "Core/Serialization/MemoryReader.h"

#include <cstring>

// Null data is treated as zero bytes, whatever size was passed.
FMemoryReaderView::FMemoryReaderView(const uint8* InData, const int64 InSize)
    : FArchive(true), Data(InData), Size(InData != nullptr && InSize > 0 ? InSize : 0)
{
}

void FMemoryReaderView::Serialize(void* Destination, const int64 Length)
{
    if (Length <= 0)
    {
        if (Length < 0)
        {
            SetError();
        }
        return;
    }
    // Compares against the remainder, since Offset + Length could wrap.
    if (!IsError() && Length > BytesLeft())
    {
        SetError();
    }
    if (IsError())
    {
        std::memset(Destination, 0, static_cast<std::size_t>(Length));
        return;
    }
    std::memcpy(Destination, Data + Offset, static_cast<std::size_t>(Length));
    Offset += Length;
}

void FMemoryReaderView::Seek(const int64 Position)
{
    if (Position < 0 || Position > Size)
    {
        SetError();
        return;
    }
    Offset = Position;
}
