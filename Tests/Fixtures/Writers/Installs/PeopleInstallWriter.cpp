/*
 * Builds the files that ground agents need: animated figures, behaviour programs, vehicle meshes,
 * head images and the portrait sheet. Write stores the whole set under one folder, while
 * BuildFigureFile and BuildProgramFile return their bytes without touching the disk. Figures find
 * their clips by name, and clips and skeleton have to agree on the number of parts, so changes to
 * either belong together.
 */
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include "Core/Strings/Printf.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include <algorithm>
#include <array>

namespace
{
// Sizes both the poses of a clip and the skeleton's rows, which lets all figures share the same
// clips.
constexpr int32 PartCount = 15;
constexpr int32 HeadImageCount = 68; // the head table's ids reach 67
constexpr int32 HeadImageSize = 16;

// Limbs swinging by Stride per frame around an upright pose.
std::vector<std::array<int8, 6>> MakePoses(int32 Frames, int32 Stride)
{
    std::vector<std::array<int8, 6>> Points;
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        for (int32 Part = 0; Part < PartCount; ++Part)
        {
            // Swing stays within -4 to 4: frame 1 with stride 2 gives part 3 the value (2 + 3) % 9
            // - 4 = 1. A stride of 0 repeats the same pose in every frame, which makes a standing
            // clip.
            const int8 Swing = static_cast<int8>(((Frame * Stride + Part) % 9) - 4);
            const int8 Top = static_cast<int8>(-70 + Part * 4);
            // Two points per part, part by part within each frame; the second has the opposite
            // swing and lies 6 further on. Top runs from -70 to -14 over the fifteen parts, so
            // both values fit a signed byte.
            Points.push_back({Swing, static_cast<int8>(Part - 7), Top, static_cast<int8>(-Swing),
                              static_cast<int8>(Part - 7), static_cast<int8>(Top + 6)});
        }
    }
    return Points;
}

void WriteVehicles(const FPeopleInstallWriter& Install, const FTemporaryFolder& Folder)
{
    constexpr int32 One = FQuorlMeshFileWriter::RawOne;
    FQuorlMeshFileWriter Mesh;
    int32 GeoId = 1;
    for (const std::string& Name : Install.VehicleNames)
    {
        Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCylinderSide(Name, GeoId++, 96, 6 * One, 5 * One));
    }
    for (int32 Filler = 0; Filler < Install.FillerObjects; ++Filler)
    {
        // Fillers carry on the vehicles' id count: with the five default vehicles on 1 to 5, the
        // 300 fillers take 6 to 305.
        Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube(Printf("FILL%d", Filler), GeoId++));
    }
    const std::array<FQuorlMeshFileWriter, 3> Files = {Mesh, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
    WriteQuorlMeshLibrary(Folder, "", Files);
}

void WriteHeads(const FTemporaryFolder& Folder)
{
    FQuorlBitmapWriter Bitmap;
    for (int32 Index = 0; Index < HeadImageCount; ++Index)
    {
        // Each image is filled with its own index plus one, so image 0 is all 1 and image 67 all
        // 68. The heads can be told apart and none uses palette index 0.
        Bitmap.Images.push_back(FQuorlBitmapWriter::MakeImage(
            HeadImageSize, HeadImageSize,
            std::vector<uint8>(static_cast<size_t>(HeadImageSize * HeadImageSize), static_cast<uint8>(Index + 1))));
    }
    Folder.WriteBytes("BMP/VYR3D.BMP", Bitmap.Build());
}
} // namespace

std::vector<uint8> FPeopleInstallWriter::BuildFigureFile() const
{
    FDfFileWriter Writer;
    const std::vector<FDfFileWriter::FSkeletonPart> Skeleton = MakePersonSkeleton();
    // One stride per clip, where the position gives both name and id: entry 1 becomes "p1sk" with
    // id 2. Entries 0 and 3 stand still.
    const std::array<int32, 5> Strides = {0, 2, 1, 0, 3};
    for (size_t Clip = 0; Clip < Strides.size(); ++Clip)
    {
        Writer.AddClipPoses(Printf("p%dsk", static_cast<int32>(Clip)), static_cast<uint16>(Clip + 1), FramesPerClip,
                            PartCount, MakePoses(FramesPerClip, Strides[Clip]));
    }
    uint16 Id = 1;
    for (const std::string& Name : FigureNames)
    {
        // Each pair ties an action to a clip by name, so the second name has to match one made by
        // the loop above. With the ten default names the figures take ids 1 to 10, the dog 11 and
        // the pilot 12.
        Writer.AddFigure(Name, Id++, Skeleton, {{"NoMo", "p0sk"}, {"1Wal", "p1sk"}, {"WvNo", "p2sk"}});
    }
    Writer.AddFigure(DogName, Id++, Skeleton, {{"DgSt", "p3sk"}, {"DgRn", "p4sk"}});
    Writer.AddFigure(PilotName, Id, Skeleton, {{"NoMo", "p0sk"}, {"1Wal", "p1sk"}});
    return Writer.Build();
}

std::vector<uint8> FPeopleInstallWriter::BuildProgramFile(const FBehaviorProgramSet& Programs)
{
    std::vector<const FBehaviorProgram*> InIdOrder;
    for (const auto& [Id, Program] : Programs)
    {
        InIdOrder.push_back(&Program);
    }
    // Sorting by id makes the bytes independent of the order in which the set is walked. The
    // pointers refer into Programs, which outlives them here.
    std::ranges::sort(InIdOrder, {}, &FBehaviorProgram::Id);
    FDfFileWriter Writer;
    for (const FBehaviorProgram* Program : InIdOrder)
    {
        std::vector<FDfFileWriter::FInstruction> Instructions;
        for (const FBehaviorInstruction& Instruction : Program->Instructions)
        {
            Instructions.push_back(
                {Instruction.Opcode, Instruction.TrueTarget, Instruction.FalseTarget, Instruction.Operands});
        }
        // The id is stored in 16 bits, so program ids have to stay at or below 65535.
        Writer.Add("BHAV", static_cast<uint16>(Program->Id), Program->Name,
                   FDfFileWriter::BehaviorProgram(Instructions));
    }
    return Writer.Build();
}

void FPeopleInstallWriter::Write(const FTemporaryFolder& Folder) const
{
    Folder.WriteBytes("X/privanim.df", BuildFigureFile());
    Folder.WriteBytes("X/people.df", BuildProgramFile());
    WriteVehicles(*this, Folder);
    WriteHeads(Folder);
    WritePeople1Sheet(Folder);
}

std::vector<FDfFileWriter::FSkeletonPart> MakePersonSkeleton()
{
    const std::array<uint8, PartCount> Kinds = {2, 9, 10, 10, 10, 10, 8, 8, 12, 1, 1, 3, 3, 13, 14};
    std::vector<FDfFileWriter::FSkeletonPart> Parts;
    for (int32 Part = 0; Part < PartCount; ++Part)
    {
        FDfFileWriter::FSkeletonPart Row;
        Row.Kind = Kinds[static_cast<size_t>(Part)];
        // Part 14 wraps round and shares slot 0 with part 0.
        Row.ColorSlot = static_cast<uint8>(Part % 14);
        Row.Name = Printf("pt%02d", Part);
        // Part 0 is the root; the others name it as their parent, so "pt00" has to stay what the
        // line above makes of part 0.
        Row.Parent = Part == 0 ? "" : "pt00";
        Row.SizeA = 2.5f;
        Row.SizeB = 1.5f;
        Row.Taper = 0.2f;
        Parts.push_back(Row);
    }
    return Parts;
}

void WritePeople1Sheet(const FTemporaryFolder& Folder)
{
    FWindowsBitmapWriter Writer;
    Writer.Width = 324;
    Writer.Height = 99;
    Writer.Palette = FWindowsBitmapWriter::MakeTestPalette();
    // The picture needs one index per pixel, 32076 in all, so this count changes with Width and
    // Height. The size holds twelve columns of 27 and three rows of 33.
    Writer.Picture.assign(324u * 99u, 3);
    Folder.WriteBytes("BMP/PEOPLE1.BMP", Writer.Build());
}
