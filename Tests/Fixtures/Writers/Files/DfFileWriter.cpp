/*
 * Collects typed resources in memory and lays them out as one big-endian container. Add and
 * AddTypeEntry fill the type list, the payload builders make the bytes that go into it, and
 * AddFigure and AddClipPoses combine both for animation data. Build then walks the types in the
 * same order for the data blocks, the type entries and the reference lists, because each later
 * section stores offsets into an earlier or precomputed one. Overrides replace only the stored
 * numbers and never move anything, so the reported layout gives the real positions even in a file
 * broken on purpose.
 */
#include "Fixtures/Writers/Files/DfFileWriter.h"

#include "Core/Files/FileHelper.h"

#include <bit>

namespace
{
constexpr int64 HeaderBytes = 32;
constexpr int64 DirectoryUnreadBytes = 28;
constexpr uint8 Filler = 0xEE;

void PutUInt32(std::vector<uint8>& Bytes, std::size_t At, uint32 Value)
{
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Bytes[At + Index] = static_cast<uint8>(Value >> (24 - 8 * Index));
    }
}

void AppendUInt16(std::vector<uint8>& Bytes, uint16 Value)
{
    Bytes.push_back(static_cast<uint8>(Value >> 8));
    Bytes.push_back(static_cast<uint8>(Value));
}

void AppendUInt32(std::vector<uint8>& Bytes, uint32 Value)
{
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Bytes.push_back(static_cast<uint8>(Value >> (24 - 8 * Index)));
    }
}

// Longer text is cut to four bytes and shorter text is padded with zeros, so the field keeps its
// width and the records after it stay aligned.
void AppendFourCharacters(std::vector<uint8>& Bytes, std::string_view Text)
{
    for (std::size_t Index = 0; Index < 4; ++Index)
    {
        Bytes.push_back(Index < Text.size() ? static_cast<uint8>(Text[Index]) : 0);
    }
}

// Turns "Blonde" with 'c' into "Blocde". A name of three characters or fewer comes back unchanged.
std::string WithFourthCharacter(std::string Name, char Replacement)
{
    if (Name.size() > 3)
    {
        Name[3] = Replacement;
    }
    return Name;
}
} // namespace

FDfFileWriter::FResource& FDfFileWriter::Add(std::string_view Type, uint16 Id, std::string Name,
                                             std::vector<uint8> Payload)
{
    FType* Entry = nullptr;
    // Searches from the back so that, after AddTypeEntry repeats a type, new resources go to the
    // newest entry. The match is exact, so "bhav" and "BHAV" are separate types.
    for (auto It = Types.rbegin(); It != Types.rend(); ++It)
    {
        if (It->Type == Type)
        {
            Entry = &*It;
            break;
        }
    }
    if (!Entry)
    {
        Entry = &AddTypeEntry(Type);
    }
    FResource& Resource = Entry->Resources.emplace_back();
    Resource.Id = Id;
    Resource.Name = std::move(Name);
    Resource.Payload = std::move(Payload);
    // The reference lets a test set overrides, but it holds only until another resource is added
    // to the same entry and the vector may reallocate.
    return Resource;
}

// The returned reference can be invalidated when a further type entry is added.
FDfFileWriter::FType& FDfFileWriter::AddTypeEntry(std::string_view Type)
{
    FType& Entry = Types.emplace_back();
    Entry.Type = std::string(Type);
    return Entry;
}

// Works in one pass over the growing byte vector, with the header reserved first and patched last.
// OutLayout may be null when the positions aren't needed.
std::vector<uint8> FDfFileWriter::Build(FLayout* OutLayout) const
{
    FLayout Layout;
    std::vector<uint8> Bytes(HeaderBytes, Filler);
    const uint32 DataSection = static_cast<uint32>(HeaderBytes);

    // Data blocks.
    Layout.DataBlocks.resize(Types.size());
    for (std::size_t TypeIndex = 0; TypeIndex < Types.size(); ++TypeIndex)
    {
        for (const FResource& Resource : Types[TypeIndex].Resources)
        {
            // Records the position of the length field, not of the payload four bytes later; the
            // stored data offsets point there too.
            Layout.DataBlocks[TypeIndex].push_back(static_cast<int64>(Bytes.size()));
            AppendUInt32(Bytes, Resource.LengthField.value_or(static_cast<uint32>(Resource.Payload.size())));
            Bytes.insert(Bytes.end(), Resource.Payload.begin(), Resource.Payload.end());
        }
    }

    // Directory: reference lists follow the type entries; names follow the lists.
    const uint32 Directory = static_cast<uint32>(Bytes.size());
    // List offsets count from the type count field, not from the start of the directory.
    const int64 ListBase = Directory + DirectoryUnreadBytes;
    const int64 TypeEntriesAt = ListBase + 2;
    // Type entries come before the lists they point to, so the list positions are computed ahead
    // from fixed sizes: 8 bytes per type entry and 12 per reference. One type with two resources
    // puts its list at directory + 38, stored as offset 10, and the names at directory + 62.
    // Changing what the loops below append means changing these sizes as well.
    int64 ListAt = TypeEntriesAt + 8 * static_cast<int64>(Types.size());
    int64 TotalResources = 0;
    for (const FType& Type : Types)
    {
        Layout.ReferenceListStarts.push_back(ListAt);
        ListAt += 12 * static_cast<int64>(Type.Resources.size());
        TotalResources += static_cast<int64>(Type.Resources.size());
    }
    Layout.NameListStart = TypeEntriesAt + 8 * static_cast<int64>(Types.size()) + 12 * TotalResources;

    std::vector<uint8> Names;
    Bytes.insert(Bytes.end(), DirectoryUnreadBytes, Filler);
    // The stored count is one less than the real one, so an empty type list wraps to 0xFFFF. The
    // resource count of each type below works the same way.
    AppendUInt16(Bytes, TypeCountField.value_or(static_cast<uint16>(Types.size() - 1)));
    for (std::size_t TypeIndex = 0; TypeIndex < Types.size(); ++TypeIndex)
    {
        const FType& Type = Types[TypeIndex];
        AppendFourCharacters(Bytes, Type.Type);
        AppendUInt16(Bytes, Type.CountField.value_or(static_cast<uint16>(Type.Resources.size() - 1)));
        AppendUInt16(Bytes, Type.ReferenceListOffset.value_or(
                                static_cast<uint16>(Layout.ReferenceListStarts[TypeIndex] - ListBase)));
    }
    for (std::size_t TypeIndex = 0; TypeIndex < Types.size(); ++TypeIndex)
    {
        const FType& Type = Types[TypeIndex];
        for (std::size_t Index = 0; Index < Type.Resources.size(); ++Index)
        {
            const FResource& Resource = Type.Resources[Index];
            AppendUInt16(Bytes, Resource.Id);
            // Taken before this name is appended, so it is the offset of the name's length byte
            // within the name list. "walk" followed by "tiny" gives 0 and 5.
            AppendUInt16(Bytes, Resource.NameOffset.value_or(static_cast<uint16>(Names.size())));
            Bytes.push_back(Resource.Attributes);
            // Counts from the end of the header, so the first block has offset 0. Only the low 24
            // bits are written.
            const uint32 DataOffset =
                Resource.DataOffset.value_or(static_cast<uint32>(Layout.DataBlocks[TypeIndex][Index]) - DataSection);
            Bytes.push_back(static_cast<uint8>(DataOffset >> 16));
            Bytes.push_back(static_cast<uint8>(DataOffset >> 8));
            Bytes.push_back(static_cast<uint8>(DataOffset));
            Bytes.insert(Bytes.end(), 4, Filler);
            // An empty name still takes one zero length byte, so its offset differs from the next
            // name's. The length is a single byte, so names should stay within 255 characters.
            Names.push_back(static_cast<uint8>(Resource.Name.size()));
            Names.insert(Names.end(), Resource.Name.begin(), Resource.Name.end());
        }
    }
    Bytes.insert(Bytes.end(), Names.begin(), Names.end());

    // These offsets and the directory length are final only once the names are in. The header
    // bytes not patched here keep the filler.
    PutUInt32(Bytes, 0, DataSection);
    PutUInt32(Bytes, 4, Directory);
    PutUInt32(Bytes, 12,
              DirectoryLengthField != 0 ? DirectoryLengthField : static_cast<uint32>(Bytes.size() - Directory));
    Layout.DirectoryOffset = Directory;
    Layout.FileSize = static_cast<int64>(Bytes.size());
    if (OutLayout)
    {
        *OutLayout = Layout;
    }
    return Bytes;
}

bool FDfFileWriter::SaveToFile(const std::string& Path) const
{
    return FFileHelper::SaveArrayToFile(Build(), Path);
}

// Writes an 8-byte header, one 4-byte filler value per row and then the records, which start at
// byte 12 when there is one row. The caller must supply RecordSize * Rows * Columns bytes, row by
// row, for the header to match.
std::vector<uint8> FDfFileWriter::RecordArray(int32 RecordSize, int32 Rows, int32 Columns,
                                              const std::vector<uint8>& Records)
{
    std::vector<uint8> Bytes;
    AppendUInt16(Bytes, static_cast<uint16>(RecordSize));
    AppendUInt16(Bytes, static_cast<uint16>(Rows));
    AppendUInt16(Bytes, static_cast<uint16>(Columns));
    Bytes.insert(Bytes.end(), 2, Filler);
    for (int32 Row = 0; Row < Rows; ++Row)
    {
        AppendUInt32(Bytes, 0xEEEEEEEEu);
    }
    Bytes.insert(Bytes.end(), Records.begin(), Records.end());
    return Bytes;
}

// Each instruction takes 12 bytes after the 2-byte count, so two instructions make 26 bytes.
std::vector<uint8> FDfFileWriter::BehaviorProgram(const std::vector<FInstruction>& Instructions)
{
    std::vector<uint8> Bytes;
    AppendUInt16(Bytes, static_cast<uint16>(Instructions.size()));
    for (const FInstruction& Instruction : Instructions)
    {
        AppendUInt16(Bytes, Instruction.Opcode);
        Bytes.push_back(Instruction.TrueTarget);
        Bytes.push_back(Instruction.FalseTarget);
        for (const uint16 Operand : Instruction.Operands)
        {
            AppendUInt16(Bytes, Operand);
        }
    }
    return Bytes;
}

std::vector<uint8> FDfFileWriter::Skeleton(const std::vector<FSkeletonPart>& Parts)
{
    std::vector<uint8> Records;
    for (const FSkeletonPart& Part : Parts)
    {
        // The pieces must add up to the 40 bytes declared below: 8 here, 8 for the two names, 12
        // of filler and 12 for the floats.
        Records.insert(Records.end(), {Part.Kind, Part.Byte1, Part.Byte2, Part.ColorSlot, Part.Flags, Part.FixedColor,
                                       Filler, Filler});
        AppendFourCharacters(Records, Part.Name);
        AppendFourCharacters(Records, Part.Parent);
        Records.insert(Records.end(), 12, Filler);
        // Floats are stored as their bit pattern, high byte first: 0.5 becomes 3F 00 00 00.
        AppendUInt32(Records, std::bit_cast<uint32>(Part.SizeA));
        AppendUInt32(Records, std::bit_cast<uint32>(Part.SizeB));
        AppendUInt32(Records, std::bit_cast<uint32>(Part.Taper));
    }
    return RecordArray(40, 1, static_cast<int32>(Parts.size()), Records);
}

std::vector<uint8> FDfFileWriter::ClipList(const std::vector<std::pair<std::string, std::string>>& Clips)
{
    std::vector<uint8> Records;
    for (const auto& [ClipName, PoseKey] : Clips)
    {
        AppendFourCharacters(Records, ClipName);
        AppendFourCharacters(Records, PoseKey);
    }
    return RecordArray(8, 1, static_cast<int32>(Clips.size()), Records);
}

// Points must be ordered by frame and then by part, since each frame becomes one row, and there
// must be Frames * Parts of them. Negative coordinates keep their two's complement byte, so -40 is
// stored as 216.
std::vector<uint8> FDfFileWriter::Poses(int32 Frames, int32 Parts, const std::vector<std::array<int8, 6>>& Points)
{
    std::vector<uint8> Records;
    for (const std::array<int8, 6>& Point : Points)
    {
        Records.insert(Records.end(), {static_cast<uint8>(Point[0]), static_cast<uint8>(Point[1]),
                                       static_cast<uint8>(Point[2]), Filler, static_cast<uint8>(Point[3]),
                                       static_cast<uint8>(Point[4]), static_cast<uint8>(Point[5]), Filler});
    }
    return RecordArray(8, Frames, Parts, Records);
}

// The three resources share an id, and the last two take names derived from the first: "Blonde"
// gives "Blocde" and "BloLde".
void FDfFileWriter::AddFigure(const std::string& Name, uint16 Id, const std::vector<FSkeletonPart>& Parts,
                              const std::vector<std::pair<std::string, std::string>>& Clips)
{
    Add("BODC", Id, Name, {0, 0, 0, 0});
    Add("ARCP", Id, WithFourthCharacter(Name, 'c'), Skeleton(Parts));
    Add("ARLU", Id, WithFourthCharacter(Name, 'L'), ClipList(Clips));
}

// The key "walk" is stored under the name "wali", while ClipList writes the key itself unchanged.
void FDfFileWriter::AddClipPoses(const std::string& PoseKey, uint16 Id, int32 Frames, int32 Parts,
                                 const std::vector<std::array<int8, 6>>& Points)
{
    Add("ARPP", Id, WithFourthCharacter(PoseKey, 'i'), Poses(Frames, Parts, Points));
}

std::vector<std::pair<std::string, std::vector<uint8>>> FDfFileWriter::MakePeopleFuzzSeeds()
{
    FDfFileWriter People;
    // This container mixes a valid program with a one-byte payload too short for its count, a
    // second resource with id 128 and a type that holds no program.
    People.Add("BHAV", 128, "walk", BehaviorProgram({{2, 1, 255, {1, 2, 3, 4}}, {7, 254, 253, {0, 0, 0xFFFF, 9}}}));
    People.Add("BHAV", 129, "tiny", {7});
    People.Add("BHAV", 128, "again", BehaviorProgram({{1, 0, 0, {}}}));
    People.Add("STR#", 1, "strings", {1, 2, 3});
    FDfFileWriter Short;
    // The count says 3 instructions, which would need 36 bytes, but only 3 bytes follow.
    Short.Add("bhav", 5, "short", {0, 3, 1, 2, 3});
    FDfFileWriter Empty;
    Empty.Add("BHAV", 1, "one", {1});
    return {{"people.df", People.Build()}, {"short.df", Short.Build()}, {"empty.df", Empty.Build()}};
}

std::vector<std::pair<std::string, std::vector<uint8>>> FDfFileWriter::MakePrivAnimFuzzSeeds()
{
    const std::vector<FSkeletonPart> Parts = {
        {.Kind = 2, .Name = "body", .Parent = ""},
        {.Kind = 9, .ColorSlot = 3, .Name = "head", .Parent = "body"},
        {.Kind = 10, .FixedColor = 1, .Name = "leg", .Parent = "body", .Taper = 0.5f}};
    FDfFileWriter Figures;
    // Two clips share the "walk" poses here, and "miss" in the next figure names a key that gets
    // no poses.
    Figures.AddFigure("Blonde", 1, Parts, {{"1Wal", "walk"}, {"1Run", "runs"}, {"NoMo", "walk"}});
    Figures.AddFigure("Ranger", 2, Parts, {{"1Wal", "walk"}, {"Gone", "miss"}});
    // Two frames of three parts: the first three points are frame 0 and the rest frame 1. The part
    // count matches the skeleton above.
    Figures.AddClipPoses("walk", 1, 2, 3,
                         {{0, 0, -40, 0, 0, 0},
                          {0, 0, -50, 0, 0, -44},
                          {0, 5, 0, 0, 5, 40},
                          {1, 0, -40, 1, 0, 0},
                          {1, 0, -50, 1, 0, -44},
                          {1, -5, 0, 1, -5, 40}});
    Figures.AddClipPoses("runs", 2, 1, 3, {{0, 0, -40, 0, 0, 0}, {0, 0, -50, 0, 0, -44}, {0, 5, 0, 0, 5, 40}});
    FDfFileWriter NoSkeleton;
    // Has neither a skeleton nor a clip list, and its payload is empty.
    NoSkeleton.Add("BODC", 1, "Lonely", {});
    return {{"privanim.df", Figures.Build()}, {"noskeleton.df", NoSkeleton.Build()}};
}
