/*
 * Checks the reader of the figure file, from raw sections to figures, skeleton rows and shared
 * clips, and the heights computed from a clip. A figure's name leads to a skeleton and a clip list
 * whose names differ from it in the fourth letter, and the clip list leads on to the poses.
 * Figures hold indices into one common list of clips. A missing pose resource drops just that
 * clip, while a missing skeleton or clip list, or a wrong length, fails the whole read.
 */
#include "OriginalData/Figures/PrivAnimDf.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"

#include <gtest/gtest.h>

namespace
{
using FPart = FDfFileWriter::FSkeletonPart;

// Two rows are named body, so the parent of HEAD is ambiguous, and the third row names itself as
// parent in another case.
const std::vector<FPart> ThreeParts = {
    {.Kind = 2, .ColorSlot = 1, .Flags = 3, .Name = "body", .Parent = "none", .SizeA = 1.5f, .SizeB = -2.0f},
    {.Kind = 9, .Byte1 = 4, .Byte2 = 5, .FixedColor = 1, .Name = "HEAD", .Parent = "body", .Taper = 0.25f},
    {.Kind = 10, .Name = "body", .Parent = "Body"},
};

std::vector<std::array<int8, 6>> MakePoints(int32 Count)
{
    std::vector<std::array<int8, 6>> Points;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        // The bytes are X1, Y1, Z1, X2, Y2, Z2. Index 5 gives 5 * 10 - 100 = -50 and so a Y2 of
        // 50; the negative values show that the bytes are read as signed.
        const int8 Value = static_cast<int8>(Index * 10 - 100);
        Points.push_back({Value, 1, -2, 3, static_cast<int8>(-Value), 127});
    }
    return Points;
}

FDfFileWriter MakeTwoFigures()
{
    FDfFileWriter Writer;
    // Miss points to poses that are not written, and 1wal repeats 1Wal in another case with other
    // poses.
    Writer.AddFigure("Blonde", 1, ThreeParts, {{"1Wal", "walk"}, {"1Run", "runs"}, {"Miss", "gone"}, {"1wal", "runs"}});
    Writer.AddFigure("Ranger", 2, ThreeParts, {{"NoMo", "WALK"}});
    Writer.AddClipPoses("walk", 1, 2, 3, MakePoints(6));
    Writer.AddClipPoses("runs", 2, 1, 3, MakePoints(3));
    return Writer;
}
} // namespace

TEST(PrivAnimDfTest, ReadsFiguresSkeletonsAndSharedClips)
{
    FPrivAnimData Data;
    std::string Error;
    ASSERT_TRUE(ParsePrivAnimDf(MakeTwoFigures().Build(), Data, Error)) << Error;
    ASSERT_EQ(Data.Figures.size(), 2u);
    ASSERT_EQ(Data.Clips.size(), 2u) << "both figures' walk keys share one clip";

    const FPrivAnimFigure& Blonde = Data.Figures[0];
    EXPECT_EQ(Blonde.Name, "Blonde") << "skeleton Blocde and clip list BloLde were found";
    ASSERT_EQ(Blonde.SkeletonRows.size(), 3u);
    const FPrivAnimSkeletonRow& Body = Blonde.SkeletonRows[0];
    EXPECT_EQ(Body.Kind, 2);
    EXPECT_EQ(Body.ColorSlot, 1);
    EXPECT_EQ(Body.Flags, 3);
    EXPECT_EQ(Body.PartName, "body");
    EXPECT_EQ(Body.ParentIndex, -1) << "no row is named none";
    EXPECT_EQ(Body.SizeA, 1.5f);
    EXPECT_EQ(Body.SizeB, -2.0f);
    const FPrivAnimSkeletonRow& Head = Blonde.SkeletonRows[1];
    EXPECT_EQ(Head.Byte1, 4);
    EXPECT_EQ(Head.Byte2, 5);
    EXPECT_EQ(Head.FixedColor, 1);
    EXPECT_EQ(Head.Taper, 0.25f);
    EXPECT_EQ(Head.ParentIndex, 2) << "the last row of the name counts";
    // A parent index can point at the row itself or at a later row, so code that climbs the
    // parents can't rely on the index falling.
    EXPECT_EQ(Blonde.SkeletonRows[2].ParentIndex, 2);

    // Of the four keys, Miss has no poses and 1Wal and 1wal are one name, which leaves two.
    EXPECT_EQ(Blonde.ClipIndexByName.size(), 2u) << "a missing pose resource leaves the clip out";
    const FPrivAnimClip* const Walk = Data.FindClip(Data.Figures[1], "nomo");
    ASSERT_NE(Walk, nullptr);
    EXPECT_EQ(Walk->Name, "walk") << "named by the pose key that built it";
    EXPECT_EQ(Walk->FrameCount, 2);
    EXPECT_EQ(Walk->PartCount, 3);
    ASSERT_EQ(Walk->Poses.size(), 6u);
    EXPECT_EQ(Walk->Poses[5].X1, -50);
    EXPECT_EQ(Walk->Poses[5].Z1, -2);
    EXPECT_EQ(Walk->Poses[5].X2, 3);
    EXPECT_EQ(Walk->Poses[5].Y2, 50);
    EXPECT_EQ(Walk->Poses[5].Z2, 127);
    EXPECT_EQ(Data.FindClip(Blonde, "1WAL"), &Data.Clips[1]) << "a name listed twice keeps its last entry";
    EXPECT_EQ(Data.FindClip(Blonde, "1Run"), &Data.Clips[1]);
    EXPECT_EQ(Data.FindClip(Blonde, "NoMo"), nullptr) << "another figure's clip name";
    EXPECT_EQ(Data.FindFigureIndex("RANGER"), 1);
    EXPECT_EQ(Data.FindFigureIndex("Nobody"), -1);
}

TEST(PrivAnimDfTest, ZeroRowArraysGiveAnEmptySkeletonAndClipMap)
{
    FDfFileWriter Writer;
    Writer.Add("BODC", 1, "Empty", {});
    // An array without rows is valid even with 9 columns, unlike a missing section, which is an
    // error.
    Writer.Add("ARCP", 1, "Empcy", FDfFileWriter::RecordArray(40, 0, 9, {}));
    Writer.Add("ARLU", 1, "EmpLy", FDfFileWriter::RecordArray(8, 0, 9, {}));
    FPrivAnimData Data;
    std::string Error;
    ASSERT_TRUE(ParsePrivAnimDf(Writer.Build(), Data, Error)) << Error;
    ASSERT_EQ(Data.Figures.size(), 1u);
    EXPECT_TRUE(Data.Figures[0].SkeletonRows.empty());
    EXPECT_TRUE(Data.Figures[0].ClipIndexByName.empty());
}

TEST(PrivAnimDfTest, FailsWithTheMessageOfTheFaultAndKeepsNothing)
{
    FDfFileWriter NoSkeleton;
    NoSkeleton.Add("BODC", 1, "Blonde", {});
    NoSkeleton.Add("ARLU", 1, "BloLde", FDfFileWriter::ClipList({}));
    FDfFileWriter NoClipList;
    NoClipList.Add("BODC", 1, "Blonde", {});
    NoClipList.Add("ARCP", 1, "Blocde", FDfFileWriter::Skeleton(ThreeParts));
    FDfFileWriter BadPoses = MakeTwoFigures();
    // The poses were added last, so Types.back() is their section. With one byte more the length
    // is 65, where 16 bytes and 2 * 3 records of 8 make 64.
    BadPoses.Types.back().Resources[0].Payload.push_back(0);
    FDfFileWriter NoFigures;
    NoFigures.Add("ARCP", 1, "x", {});

    const std::pair<std::vector<uint8>, const char*> Cases[] = {
        {NoSkeleton.Build(), "Figure Blonde has no ARCP skeleton."},
        {NoClipList.Build(), "Figure Blonde has no ARLU clip map."},
        {BadPoses.Build(), "Record array wali has recSize=8 rows=2 cols=3 len=65 (expected recSize=8 len=64)."},
        {NoFigures.Build(), "No BODC figure section found (is this privanim.df?)."},
    };
    for (const auto& [Bytes, Message] : Cases)
    {
        FPrivAnimData Data;
        // This leftover clip has to be gone after the failure.
        Data.Clips.resize(1);
        std::string Error;
        EXPECT_FALSE(ParsePrivAnimDf(Bytes, Data, Error));
        EXPECT_EQ(Error, Message);
        EXPECT_TRUE(Data.Figures.empty() && Data.Clips.empty()) << Message;
    }
}

TEST(PrivAnimDfTest, FileCandidatesPreferTheExactSpellingInTheirOrder)
{
    FTemporaryFolder Folder;
    const std::vector<uint8> Bytes = MakeTwoFigures().Build();
    Folder.WriteBytes("X/PRIVANIM.DF", Bytes);
    Folder.WriteBytes("X/PrivAnim.df", Bytes);
    EXPECT_EQ(FindPrivAnimDfPath(Folder.Path()), Folder.File("X/PrivAnim.df"));

    FPrivAnimData Data;
    std::string Error;
    ASSERT_TRUE(ReadPrivAnimDf(FindPrivAnimDfPath(Folder.Path()), Data, Error)) << Error;
    EXPECT_EQ(Data.Figures.size(), 2u);
}

TEST(PrivAnimDfTest, HeightScaleDropAndOffset)
{
    FPrivAnimClip Clip;
    Clip.FrameCount = 2;
    Clip.PartCount = 2;
    // First frame spans z from -40 (top) to 4; the second reaches 10.
    Clip.Poses = {{.Z1 = -40, .Z2 = 0}, {.Z1 = 4, .Z2 = 2}, {.Z1 = -30, .Z2 = 10}, {.Z1 = 0, .Z2 = 0}};
    // Z grows downwards. The first frame alone sets the scale: 88 / (4 - -40) = 2, and its lowest
    // point gives 4 * 2 = 8.
    const FFigureScale Scale = FPrivAnimClip::ComputeHeightScale(Clip, 88.0f);
    EXPECT_FLOAT_EQ(Scale.ByteScale, 2.0f);
    EXPECT_FLOAT_EQ(Scale.TopHeight, 8.0f);
    // The lowest z over both frames is 10, so the drop is 10 * 2 - 8 = 12.
    EXPECT_FLOAT_EQ(FPrivAnimClip::ComputeLowestPointDrop(Clip, Scale), 12.0f);

    FPrivAnimClip Flat;
    Flat.FrameCount = 1;
    Flat.PartCount = 1;
    Flat.Poses = {{.Z1 = 3, .Z2 = 4}};
    EXPECT_FLOAT_EQ(FPrivAnimClip::ComputeHeightScale(Flat, 88.0f).ByteScale, 1.0f) << "a span of 1 or less";
    EXPECT_FLOAT_EQ(FPrivAnimClip::ComputeLowestPointDrop(FPrivAnimClip(), Scale), 0.0f);
    // Flat has a drop of 4 * 2 - 8 = 0, so the offset is 12 - 0. With the clips swapped the result
    // is 0 and not -12.
    EXPECT_FLOAT_EQ(ComputeFigureHeightOffset(Clip, Flat, Scale), 12.0f);
    EXPECT_FLOAT_EQ(ComputeFigureHeightOffset(Flat, Clip, Scale), 0.0f);
}
