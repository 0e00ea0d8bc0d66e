/*
 * Guards one byte buffer with a single lock state: locking succeeds only from the unlocked state,
 * and resizing or swapping needs the write lock.
 */
#include "Render/Texture/BulkData.h"

void* FByteBulkData::Lock(uint32 LockFlags)
{
    if (LockState != 0)
    {
        return nullptr;
    }
    // Flags without the write bit give a read-only lock, under which Realloc and SwapBytes refuse.
    LockState = (LockFlags & LOCK_READ_WRITE) ? LOCK_READ_WRITE : LOCK_READ_ONLY;
    return Bytes.data();
}

const void* FByteBulkData::LockReadOnly() const
{
    if (LockState != 0)
    {
        return nullptr;
    }
    LockState = LOCK_READ_ONLY;
    return Bytes.data();
}

void FByteBulkData::Unlock() const
{
    LockState = 0;
}

void* FByteBulkData::Realloc(int64 NumBytes)
{
    if (LockState != LOCK_READ_WRITE || NumBytes < 0)
    {
        return nullptr;
    }
    Bytes.resize(static_cast<std::size_t>(NumBytes), 0);
    return Bytes.data();
}

bool FByteBulkData::SwapBytes(std::vector<uint8>& Other)
{
    if (LockState != LOCK_READ_WRITE)
    {
        return false;
    }
    Bytes.swap(Other);
    return true;
}
