#pragma once

#include "Core/CoreTypes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Builds ".df" resource containers for tests: a 32-byte header, the data blocks, then the
// directory (28 unread bytes, the type count, type entries, reference lists) and the name list
// right after it. Every field can be overridden to break the file on purpose, and the layout is
// reported back. The writer keeps its own copy of the big-endian layout so it checks the reader
// rather than mirrors it; bytes the reader skips are filled with 0xEE.
class FDfFileWriter
{
public:
    struct FResource
    {
        uint16 Id = 0;
        std::string Name;
        uint8 Attributes = 0;
        std::vector<uint8> Payload;
        std::optional<uint16> NameOffset;  // unset: where the writer put the name
        std::optional<uint32> DataOffset;  // unset: where the writer put the block (24 bits are written)
        std::optional<uint32> LengthField; // unset: the payload's size
    };

    struct FType
    {
        std::string Type; // four characters
        std::vector<FResource> Resources;
        std::optional<uint16> CountField;          // unset: resources - 1
        std::optional<uint16> ReferenceListOffset; // unset: where the writer put the list
    };

    struct FLayout
    {
        uint32 DirectoryOffset = 0;
        int64 NameListStart = 0;
        std::vector<int64> ReferenceListStarts;     // per type, absolute
        std::vector<std::vector<int64>> DataBlocks; // per type, per resource: absolute offset of the length
        int64 FileSize = 0;
    };

    std::vector<FType> Types;
    std::optional<uint16> TypeCountField; // unset: types - 1
    uint32 DirectoryLengthField = 0;      // 0: the directory's real length

    // Appends to the last entry of that type, or starts a new one.
    FResource& Add(std::string_view Type, uint16 Id, std::string Name, std::vector<uint8> Payload = {});
    // Always starts a new type entry, for a type listed twice.
    FType& AddTypeEntry(std::string_view Type);

    std::vector<uint8> Build(FLayout* OutLayout = nullptr) const;
    bool SaveToFile(const std::string& Path) const;

    // Payload builders.
    static std::vector<uint8> RecordArray(int32 RecordSize, int32 Rows, int32 Columns,
                                          const std::vector<uint8>& Records);
    // Instructions: opcode, true target, false target and four operands.
    struct FInstruction
    {
        uint16 Opcode = 0;
        uint8 TrueTarget = 0;
        uint8 FalseTarget = 0;
        std::array<uint16, 4> Operands{};
    };
    static std::vector<uint8> BehaviorProgram(const std::vector<FInstruction>& Instructions);

    struct FSkeletonPart
    {
        uint8 Kind = 1;
        uint8 Byte1 = 0;
        uint8 Byte2 = 0;
        uint8 ColorSlot = 0;
        uint8 Flags = 1;
        uint8 FixedColor = 0;
        std::string Name;   // four characters
        std::string Parent; // four characters
        float SizeA = 1.0f;
        float SizeB = 1.0f;
        float Taper = 0.0f;
    };
    // One row of 40-byte skeleton records.
    static std::vector<uint8> Skeleton(const std::vector<FSkeletonPart>& Parts);
    // One row of (clip name, pose key) records.
    static std::vector<uint8> ClipList(const std::vector<std::pair<std::string, std::string>>& Clips);
    // Frames x parts of (x1, y1, z1, 0, x2, y2, z2, 0) records.
    static std::vector<uint8> Poses(int32 Frames, int32 Parts, const std::vector<std::array<int8, 6>>& Points);

    // A figure named Name with its ARCP and ARLU resources named by the fourth-character rule.
    void AddFigure(const std::string& Name, uint16 Id, const std::vector<FSkeletonPart>& Parts,
                   const std::vector<std::pair<std::string, std::string>>& Clips);
    // The ARPP resource of a pose key.
    void AddClipPoses(const std::string& PoseKey, uint16 Id, int32 Frames, int32 Parts,
                      const std::vector<std::array<int8, 6>>& Points);

    // A few small well-formed and broken containers (name, bytes), for fuzz seeds.
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakePeopleFuzzSeeds();
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakePrivAnimFuzzSeeds();
};
