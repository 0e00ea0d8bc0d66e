/*
 * Checks how a sprite bitmap is reduced to the points where a tree meets the ground, and how the
 * sprite faces of a mesh become separate template parts. Rows are stored from the bottom up, and
 * each opaque column of the lowest opaque row gives one point on each of two crossed vertical
 * planes. Malformed bitmaps and faces must yield nothing.
 */
#include "City/Mesh/CityTreeSprites.h"

#include "OriginalData/Images/QuorlImage.h"

#include <gtest/gtest.h>

TEST(CityTreeSpritesTest, GroundingPointsComeFromTheLowestOpaqueRowOnBothPlanes)
{
    // 4 x 4, rows 0 and 1 transparent, row 2 opaque in columns 1 and 3, row 3 fully opaque.
    FQuorlImage Image;
    Image.Width = 4;
    Image.Height = 4;
    Image.Pixels.assign(16, FColor(10, 20, 30, 0));
    Image.Pixels[1 + 4 * 2].A = 255;
    // Alpha 1 already counts as opaque: column 3 yields the two points at -30.
    Image.Pixels[3 + 4 * 2].A = 1;
    for (int32 X = 0; X < 4; ++X)
    {
        Image.Pixels[X + 4 * 3].A = 255;
    }
    const FVector Origin(100.0, 200.0, 50.0);
    // Column centres run from positive to negative: (1 - 2 * (X + 0.5) / 4) * 40 is 10 for X = 1
    // and -30 for X = 3.
    const std::vector<FVector> Points = CollectSpriteGroundingPoints(Image, Origin, 40.0, 80.0);
    // Row 2 lies at (2 * 2 / 4 - 1) * 80 = 0 above the origin; columns 1 and 3 at e = 10 and -30.
    const std::vector<FVector> Expected = {
        {110.0, 200.0, 50.0}, {100.0, 210.0, 50.0}, {70.0, 200.0, 50.0}, {100.0, 170.0, 50.0}};
    EXPECT_EQ(Points, Expected);

    // Fifteen pixels no longer match 4 x 4, so the result is empty.
    Image.Pixels.pop_back();
    EXPECT_TRUE(CollectSpriteGroundingPoints(Image, Origin, 40.0, 80.0).empty());
    Image.Width = 0;
    EXPECT_TRUE(CollectSpriteGroundingPoints(Image, Origin, 40.0, 80.0).empty());
}

TEST(CityTreeSpritesTest, OnlyTwoCornerSpriteFacesBecomePartsWithTheirKeys)
{
    FQuorlMeshObject Tree;
    Tree.Vertices = {FIntVector(0, 0, 0), FIntVector(65536, 65536, 0)};
    FQuorlMeshFace Sprite;
    Sprite.Kind = 2;
    Sprite.ColorIndex = 3;
    Sprite.VertexIndices = {0, 1};
    FQuorlMeshFace Line = Sprite;
    Line.Kind = 1;
    FQuorlMeshFace Broken = Sprite;
    Broken.VertexIndices = {0, 7};
    Tree.Faces = {Line, Sprite, Broken, Sprite};
    // The key holds the face's index in Tree.Faces, so the rejected faces 0 and 2 leave gaps: 1 +
    // 8704 + 1048576 = 1057281, then 1057283.
    const std::vector<FCityNaturalTemplatePart> Parts = MakeNaturalTemplateParts(Tree, 272, nullptr, 2621.44f, 0.25f);
    ASSERT_EQ(Parts.size(), 2u);
    EXPECT_EQ(Parts[0].Key, 1 + 272 * 32 + 0x100000);
    EXPECT_EQ(Parts[1].Key, 3 + 272 * 32 + 0x100000);
    ASSERT_EQ(Parts[0].Object.Faces.size(), 1u);
    EXPECT_EQ(Parts[0].Object.Faces[0].Kind, 2);
    // Without the bitmap a part has no grounding points and is never moved.
    EXPECT_TRUE(Parts[0].GroundingPoints.empty());
}
