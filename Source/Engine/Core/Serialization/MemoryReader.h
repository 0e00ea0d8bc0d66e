#pragma once

#include "Core/Serialization/Archive.h"

#include <vector>

// Loads from bytes it does not own. A read that would pass the end sets the error flag, zero-fills
// the destination and leaves the position where it was; once in error every read yields zeros.
class FMemoryReaderView : public FArchive
{
public:
    FMemoryReaderView(const uint8* InData, int64 InSize);

    void Serialize(void* Data, int64 Length) override;
    int64 Tell() const override { return Offset; }
    int64 TotalSize() const override { return Size; }
    // A position outside [0, TotalSize] sets the error flag and does not move.
    void Seek(int64 Position) override;

private:
    const uint8* Data = nullptr;
    int64 Size = 0;
    int64 Offset = 0;
};

// Reads a byte vector, which must outlive the reader.
class FMemoryReader final : public FMemoryReaderView
{
public:
    explicit FMemoryReader(const std::vector<uint8>& InBytes)
        : FMemoryReaderView(InBytes.data(), static_cast<int64>(InBytes.size()))
    {
    }
    explicit FMemoryReader(const std::vector<uint8>&& InBytes) = delete;
};
