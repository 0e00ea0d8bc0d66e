#pragma once

#include "Core/Serialization/Archive.h"

#include <vector>

// Saves into a caller's byte vector, overwriting from the position and growing it as needed.
// Starts at the beginning, or at the end with bSetOffset (to append to existing bytes).
class FMemoryWriter final : public FArchive
{
public:
    explicit FMemoryWriter(std::vector<uint8>& InBytes, bool bInIsPersistent = false, bool bSetOffset = false);

    void Serialize(void* Data, int64 Length) override;
    int64 Tell() const override { return Offset; }
    int64 TotalSize() const override { return static_cast<int64>(Bytes.size()); }
    // Seeking past the end is allowed; the gap is zero-filled by the next write.
    void Seek(int64 Position) override;

    // True for bytes meant to outlive the process (save files), as opposed to in-memory copies.
    bool IsPersistent() const { return bIsPersistent; }

private:
    std::vector<uint8>& Bytes;
    int64 Offset = 0;
    bool bIsPersistent = false;
};
