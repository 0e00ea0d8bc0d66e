/*
 * Checks how people are picked from the PEOPLE1 sheet and drawn as flat cards. The sheet is 324x99
 * pixels, 12 columns by 3 rows of 27x33 cells. An object's name is hashed to a column, the card
 * builder turns a column and row into a quad with matching texture coordinates, and the loader
 * turns the bitmap into a texture with one transparent palette index. Sheets are written to a
 * temporary folder, so no game files are needed.
 */
#include "OriginalAssets/PeopleSpriteSheetAssets.h"

#include "Core/Strings/Printf.h"
#include "OriginalData/Images/WindowsBitmap8.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A sheet-shaped bitmap whose pixel (x, y) has palette index (x + y) mod 256.
FWindowsBitmapWriter MakeSheet(int32 Width, int32 Height)
{
    FWindowsBitmapWriter Writer;
    Writer.Width = Width;
    Writer.Height = Height;
    Writer.Palette = FWindowsBitmapWriter::MakeTestPalette();
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            Writer.Picture.push_back(static_cast<uint8>((X + Y) % 256));
        }
    }
    return Writer;
}
} // namespace

TEST(PeopleSpriteSheetAssetsTest, AgentsGetColumnsOneToElevenFromTheirObjectName)
{
    FRootObjectScope Scope;
    // Without an object there is no name to hash, and the column falls back to 1.
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1", nullptr), 1);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:-1", nullptr), 1);

    UObject* const Agent = Scope.Make<UObject>("GroundAgent_7");
    const FName Name = Agent->GetFName();
    const uint32 Sum = Name.GetComparisonIndex() + static_cast<uint32>(Name.GetNumber());
    // The sums are 32-bit unsigned and wrap around. A wider or signed type would give another
    // remainder, and so another column for the same name.
    const uint32 Hash = Sum ^ ((Sum * 64u) + 0x9E3779B9u + Name.GetComparisonIndex() + (Sum / 4u));
    // The remainder is 0 to 10, so adding 1 gives columns 1 to 11 and never column 0.
    const int32 Expected = 1 + static_cast<int32>(Hash % 11u);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1", Agent), Expected);
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:-1", Agent), Expected) << "-1 asks for the agent's own column";
    EXPECT_EQ(GetPeople1SpriteVariant("PEOPLE1:5", Agent), 5);

    // Twelve slots let the column serve directly as the index. Slot 0 has to stay false, which is
    // why the final count is 11.
    std::vector<bool> Seen(12, false);
    for (int32 Index = 0; Index < 200; ++Index)
    {
        const int32 Column = GetPeople1SpriteVariant("PEOPLE1", Scope.Make<UObject>(Printf("Walker_%d", Index)));
        ASSERT_GE(Column, 1);
        ASSERT_LE(Column, 11);
        Seen[Column] = true;
    }
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), true), 11) << "every person of the sheet but the first turns up";
}

TEST(PeopleSpriteCardTest, CardShowsOneCellWithTheCellsProportion)
{
    FRootObjectScope Scope;
    UProceduralMeshComponent* const Card = Scope.Make<UProceduralMeshComponent>();
    // The old section sits at index 3, so the count can only come out as 1 if the builder clears
    // the component first.
    Card->CreateMeshSection_LinearColor(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}, {}, {}, {}, true);

    BuildSpriteCardMesh(Card, 11, 2, 162.0f);
    ASSERT_EQ(Card->GetNumSections(), 1) << "earlier sections are cleared";
    const FProcMeshSection& Section = *Card->GetProcMeshSection(0);
    EXPECT_FALSE(Section.bEnableCollision);
    EXPECT_EQ(Section.ProcIndexBuffer, (std::vector<uint32>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(Section.ProcVertexBuffer.size(), 4u);
    // Half of a cell's width over its height: 27 / 33 / 2 = 0.40909, so a card 162 high reaches
    // about 66.27 to each side.
    const double HalfWidth = 162.0f * 0.4090909f;
    EXPECT_NEAR(HalfWidth, 66.27, 0.01);
    const FVector Corners[4] = {{0, -HalfWidth, 0}, {0, HalfWidth, 0}, {0, HalfWidth, 162}, {0, -HalfWidth, 162}};
    // Column 11 spans pixels 297 to 324 and row 2 spans 66 to 99. The corners start at the bottom
    // left, where v is 1, because v grows downwards in the sheet.
    const FVector2D UVs[4] = {{297.0f / 324.0f, 1}, {1, 1}, {1, 66.0f / 99.0f}, {297.0f / 324.0f, 66.0f / 99.0f}};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const FProcMeshVertex& Vertex = Section.ProcVertexBuffer[Index];
        EXPECT_TRUE(Vertex.Position.Equals(Corners[Index], 1e-4)) << Index << " " << Vertex.Position.ToString();
        EXPECT_TRUE(Vertex.UV0.Equals(UVs[Index], 1e-6)) << Index;
        EXPECT_EQ(Vertex.Normal, FVector(1, 0, 0));
        EXPECT_EQ(Vertex.Tangent.TangentX, FVector(0, 1, 0));
        EXPECT_EQ(Vertex.Color, FColor::White);
    }

    // Out-of-range cells clamp to the sheet's corner cells.
    BuildSpriteCardMesh(Card, -4, 9, 33.0f);
    const FProcMeshSection& Clamped = *Card->GetProcMeshSection(0);
    // Column -4 becomes 0 and row 9 becomes 2, which gives the bottom left cell, with u from 0 to
    // 27 / 324.
    EXPECT_EQ(Clamped.ProcVertexBuffer[0].UV0, FVector2D(0, 1));
    EXPECT_TRUE(Clamped.ProcVertexBuffer[2].UV0.Equals(FVector2D(27.0 / 324.0, 66.0 / 99.0), 1e-6));
    // A null card has to be ignored; the check is that the call returns.
    BuildSpriteCardMesh(nullptr, 0, 0, 100.0f);
}

TEST(PeopleSpriteTextureTest, LoadsTheSheetWithIndex254Transparent)
{
    FRootObjectScope Scope;
    FTemporaryFolder Folder;
    // The path is in lower case here and in capitals in the failure test, and the loader has to
    // find the sheet either way.
    ASSERT_TRUE(MakeSheet(324, 99).SaveToFile(Folder.File("bmp/people1.bmp")));
    UObject* const Owner = Scope.Make<UObject>();

    UTexture2D* Texture = nullptr;
    std::string Error;
    ASSERT_TRUE(LoadPeople1Texture(Owner, Folder.Path(), Texture, Error)) << Error;
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetOuter(), Owner);
    EXPECT_TRUE(Texture->GetName().starts_with("VertigyroPeople1_")) << Texture->GetName();
    EXPECT_EQ(Texture->GetSizeX(), 324);
    EXPECT_EQ(Texture->GetSizeY(), 99);
    const std::span<const uint8> Bytes = Texture->GetPlatformData()->Mips[0].BulkData.GetBytes();
    const auto PixelAt = [&Bytes](int32 X, int32 Y)
    {
        // Four bytes a pixel, stored as blue, green, red, alpha, so the colour channels are
        // swapped back here.
        const uint8* const Pixel = &Bytes[(static_cast<std::size_t>(Y) * 324 + X) * 4];
        return FColor(Pixel[2], Pixel[1], Pixel[0], Pixel[3]);
    };
    // Pixel (3, 1) has index 3 + 1 = 4. With the rows upside down it would come from row 97 and
    // have index 100.
    EXPECT_EQ(PixelAt(3, 1), FWindowsBitmapWriter::MakeTestPalette()[4].WithAlpha(255)) << "rows top first";
    EXPECT_EQ(PixelAt(254, 0).A, 0);
    // Also index 254, from 200 + 54, so transparency follows the palette index and not one place
    // in the sheet.
    EXPECT_EQ(PixelAt(200, 54).A, 0);
}

TEST(PeopleSpriteTextureTest, FailuresGiveNoTextureAndSayWhy)
{
    FRootObjectScope Scope;
    FTemporaryFolder Folder;
    // Starts as a real texture, so the null afterwards shows that a failed load clears the
    // caller's pointer.
    UTexture2D* Texture = Scope.Keep(UTexture2D::CreateTransient(1, 1));
    std::string Error;
    EXPECT_FALSE(LoadPeople1Texture(nullptr, "", Texture, Error));
    EXPECT_EQ(Texture, nullptr);
    EXPECT_EQ(Error, "Original game root is empty.");

    const std::string Path = Folder.File("BMP/PEOPLE1.BMP");
    std::string ReaderError;
    FQuorlImage Unused;
    // The missing file is read directly first to learn the reader's own message, which the loader
    // must then pass on unchanged.
    ReadWindowsBitmap8(Path, Unused, ReaderError, WindowsBitmapTransparentPaletteIndex);
    EXPECT_FALSE(LoadPeople1Texture(nullptr, Folder.Path(), Texture, Error));
    EXPECT_EQ(Error, ReaderError) << "a missing file keeps the reader's message";

    // One pixel too narrow, so the file reads well and only the size check can refuse it.
    ASSERT_TRUE(MakeSheet(323, 99).SaveToFile(Path));
    EXPECT_FALSE(LoadPeople1Texture(nullptr, Folder.Path(), Texture, Error));
    EXPECT_EQ(Texture, nullptr);
    EXPECT_EQ(Error, "'" + Path + "' decoded to 323x99, expected the PEOPLE1 sheet size 324x99.");
}
