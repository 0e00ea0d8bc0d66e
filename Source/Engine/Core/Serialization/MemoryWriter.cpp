/*
 * Copies saved bytes into the caller's vector at a movable offset, growing the vector only when a
 * write passes its end.
 */
#include "Core/Serialization/MemoryWriter.h"

#include <cstring>

FMemoryWriter::FMemoryWriter(std::vector<uint8>& InBytes, const bool bInIsPersistent, const bool bSetOffset)
    : FArchive(false), Bytes(InBytes), Offset(bSetOffset ? static_cast<int64>(InBytes.size()) : 0),
      bIsPersistent(bInIsPersistent)
{
}

void FMemoryWriter::Serialize(void* Data, const int64 Length)
{
    if (Length < 0)
    {
        SetError();
    }
    if (IsError() || Length == 0)
    {
        return;
    }
    const int64 End = Offset + Length;
    // Writing 3 bytes at offset 2 of a 10-byte vector keeps its size and its last 5 bytes.
    if (End > static_cast<int64>(Bytes.size()))
    {
        Bytes.resize(static_cast<std::size_t>(End));
    }
    // Bytes.data() is read after the resize, which may move the storage.
    std::memcpy(Bytes.data() + Offset, Data, static_cast<std::size_t>(Length));
    Offset = End;
}

void FMemoryWriter::Seek(const int64 Position)
{
    if (Position < 0)
    {
        SetError();
        return;
    }
    Offset = Position;
}
