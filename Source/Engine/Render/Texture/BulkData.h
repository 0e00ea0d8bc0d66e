#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <vector>

enum EBulkDataLockFlags : uint32
{
    LOCK_READ_ONLY = 1,
    LOCK_READ_WRITE = 2,
};

// The bytes of one mip level. Writers lock, fill and unlock; a second lock while one is held
// gives null instead of handing out the same bytes twice.
class FByteBulkData
{
public:
    // Null while already locked.
    void* Lock(uint32 LockFlags);
    const void* LockReadOnly() const;
    void Unlock() const;
    bool IsLocked() const { return LockState != 0; }

    // Resizes the bytes; only while locked for writing, as the engine requires. Returns the data
    // or null when not locked for writing.
    void* Realloc(int64 NumBytes);

    // Exchanges the bytes with Other, so a producer hands whole buffers over without copying;
    // only while locked for writing. False when not locked for writing.
    bool SwapBytes(std::vector<uint8>& Other);

    int64 GetBulkDataSize() const { return static_cast<int64>(Bytes.size()); }
    // For back ends and tests: the bytes as they stand, whatever the lock state.
    std::span<const uint8> GetBytes() const { return Bytes; }

    // Used by the texture that owns the mip; not a lock.
    void Allocate(int64 NumBytes) { Bytes.assign(static_cast<std::size_t>(NumBytes), 0); }

private:
    std::vector<uint8> Bytes;
    mutable uint32 LockState = 0;
};
