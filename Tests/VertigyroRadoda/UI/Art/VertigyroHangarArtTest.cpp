/*
 * Tests how the hangar art object turns a picture name into a brush: from the original bitmap in
 * the install's BMP folder or from a PNG replacement in the Slate folder, whole, as a rectangle,
 * or as one frame of a strip. Results and failures are cached under text keys that ignore case, so
 * many tests compare pointers to see what is shared, or build a new art object where an empty
 * cache matters. Bitmaps with a known colour per position let cut and turned pieces be compared
 * pixel by pixel. Changing the game root empties the caches and destroys their textures.
 */
#include "UI/Art/VertigyroHangarArt.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Strings/CaseRules.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlateBrush.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Null for a missing brush and, through the cast, for a resource that is not a Texture2D, so
// callers can test one pointer.
UTexture2D* TextureOf(const FSlateBrush* Brush)
{
    return Brush ? Cast<UTexture2D>(Brush->GetResourceObject()) : nullptr;
}

// The texture's pixels as packed ARGB, row by row.
std::vector<uint32> PixelsOf(const FSlateBrush* Brush)
{
    const UTexture2D* const Texture = TextureOf(Brush);
    if (!Texture)
    {
        return {};
    }
    const FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
    std::vector<uint32> Pixels(static_cast<std::size_t>(Bulk.GetBulkDataSize() / 4));
    std::memcpy(Pixels.data(), Bulk.LockReadOnly(), Pixels.size() * 4);
    Bulk.Unlock();
    return Pixels;
}

uint32 ColorAt(int32 X, int32 Y)
{
    return FHangarArtFolders::BitmapColorOf(FHangarArtFolders::BitmapIndexAt(X, Y));
}

class VertigyroHangarArtTest : public testing::Test
{
protected:
    // Returns an art object held by the fixture's scope. Without an install it has no original
    // bitmaps, so sizes and pixels must come from built-in values or replacements.
    UVertigyroHangarArt* MakeArt(bool bWithInstall = true)
    {
        UVertigyroHangarArt* const Made = Objects.Keep(NewHangarArt(nullptr, "TestArt"));
        if (bWithInstall)
        {
            Made->SetOriginalGameRoot(Folders.InstallRoot());
        }
        return Made;
    }

    FHangarArtFolders Folders;
    FRootObjectScope Objects;
};

// ---- Pieces of pictures and their replacements ----

struct FSubRectCase
{
    const char* Description;
    bool bInstall;
    bool bReplacements;
    const char* Name;
    // Left, top, right and bottom in pixels of the original bitmap, right and bottom excluded:
    // {150, 14, 300, 28} is 150 by 14.
    FVertigyroArtRect Rect;
    int32 Rotation;
    // Expected: no brush, or a brush of this image size drawing this region of the replacement
    // (bFromReplacement) or of the bitmap's texture, or a turned texture of the image size.
    bool bNull;
    bool bFromReplacement;
    FVector2D ImageSize;
    FBox2D Region;
};

const FBox2D WholeRegion(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0));

// clang-format off
const FSubRectCase SubRectCases[] = {
    {"button replacement without install uses the built-in size", false, true, "BUTTON.BMP", {0, 0, 300, 28}, 0,
     false, true, {300, 28}, WholeRegion},
    {"button without install or replacement", false, false, "BUTTON.BMP", {0, 0, 300, 28}, 0, true, false, {}, {}},
    {"button from the install", true, false, "BUTTON.BMP", {0, 0, 300, 28}, 0, false, false, {300, 28}, WholeRegion},
    {"replacement region in proportions of the original", true, true, "BUTTON.BMP", {150, 14, 300, 28}, 0, false,
     true, {150, 14}, FBox2D(FVector2D(0.5, 0.5), FVector2D(1.0, 1.0))},
    {"original size read from the install bitmap", true, true, "PANEL.BMP", {50, 25, 100, 100}, 0, false, true,
     {50, 75}, FBox2D(FVector2D(0.25, 0.25), FVector2D(0.5, 1.0))},
    {"region clamped to the picture", true, true, "PANEL.BMP", {150, 50, 300, 200}, 0, false, true, {150, 150},
     FBox2D(FVector2D(0.75, 0.5), FVector2D(1.0, 1.0))},
    {"replacement of unknown size and no install", false, true, "PANEL.BMP", {0, 0, 10, 10}, 0, true, false, {}, {}},
    {"rectangle past the bitmap is clamped", true, false, "BUTTON.BMP", {250, 10, 400, 60}, 0, false, false, {50, 18},
     FBox2D(FVector2D(250.0 / 300.0, 10.0 / 28.0), FVector2D(1.0, 1.0))},
    {"rectangle wholly outside the bitmap", true, false, "BUTTON.BMP", {300, 0, 310, 28}, 0, true, false, {}, {}},
    {"zero width", true, false, "BUTTON.BMP", {10, 0, 10, 28}, 0, true, false, {}, {}},
    {"negative origin", true, false, "BUTTON.BMP", {-1, 0, 10, 28}, 0, true, false, {}, {}},
    {"a turned piece is cut from the bitmap despite a replacement", true, true, "BUTTON.BMP", {0, 0, 30, 10}, 1, false,
     false, {10, 30}, WholeRegion},
};
// clang-format on

TEST_F(VertigyroHangarArtTest, SubRectBrushesFollowTheReplacementAndClampRules)
{
    Folders.WriteBitmap(Folders.InstallFile("BMP/BUTTON.BMP"), 300, 28);
    Folders.WriteBitmap(Folders.InstallFile("BMP/PANEL.BMP"), 200, 100);
    for (const FSubRectCase& Case : SubRectCases)
    {
        SCOPED_TRACE(Case.Description);
        const std::vector<std::string> Replacements = {Folders.SlateFile("MSSN_BTN-upscaled.png"),
                                                       Folders.SlateFile("PANEL-upscaled.png")};
        for (const std::string& Replacement : Replacements)
        {
            // Replacements of the previous case would otherwise decide this one, since the folders
            // are shared.
            std::filesystem::remove(Replacement);
        }
        if (Case.bReplacements)
        {
            // Much larger than the originals: the rectangle must not be read in the PNG's pixels.
            Folders.WritePng(Replacements[0], 1200, 112);
            // PANEL.BMP is 200 by 100, so {50, 25, 100, 100} gives UV 0.25 to 0.5 across; read
            // against this PNG's 400 pixels it would give 0.125 to 0.25.
            Folders.WritePng(Replacements[1], 400, 200);
        }
        // A new object per case, because brushes and failed lookups are cached under names the
        // cases repeat.
        UVertigyroHangarArt* const Art = MakeArt(Case.bInstall);
        const FSlateBrush* const Brush = Art->GetSubRectBrush(Case.Name, Case.Rect, false, Case.Rotation, false);
        if (Case.bNull)
        {
            EXPECT_EQ(Brush, nullptr);
            continue;
        }
        ASSERT_NE(Brush, nullptr);
        // A replacement keeps the asked size though its region is clamped: PANEL {150, 50, 300,
        // 200} stays 150 by 150. A bitmap piece shrinks instead: BUTTON {250, 10, 400, 60} ends at
        // (300, 28) and becomes 50 by 18.
        EXPECT_EQ(Brush->ImageSize, Case.ImageSize);
        EXPECT_EQ(Brush->UVRegion.Min, Case.Region.Min);
        EXPECT_EQ(Brush->UVRegion.Max, Case.Region.Max);
        const UTexture2D* const Texture = TextureOf(Brush);
        ASSERT_NE(Texture, nullptr);
        EXPECT_EQ(Texture->Filter, TF_Bilinear);
        if (Case.bFromReplacement)
        {
            EXPECT_EQ(Texture, Art->FindTexture(Case.Name == std::string("BUTTON.BMP") ? "Slate/MSSN_BTN-upscaled.png"
                                                                                       : "Slate/PANEL-upscaled.png"));
        }
        else
        {
            // A turned piece owns a texture of its own size; an unturned one keeps the full
            // bitmap, which is BUTTON.BMP at 300 by 28 in every such case of the table.
            const FVector2D TextureSize = Case.Rotation != 0 ? Case.ImageSize : FVector2D(300, 28);
            EXPECT_EQ(Texture->GetSizeX(), static_cast<int32>(TextureSize.X));
            EXPECT_EQ(Texture->GetSizeY(), static_cast<int32>(TextureSize.Y));
        }
    }
}

TEST_F(VertigyroHangarArtTest, SubRectsOfOneReplacementShareItsTexture)
{
    Folders.WritePng(Folders.SlateFile("MSSN_BTN-upscaled.png"), 600, 56);
    UVertigyroHangarArt* const Art = MakeArt(false);
    const FSlateBrush* const Left = Art->GetSubRectBrush("BUTTON.BMP", {0, 0, 150, 28}, false);
    const FSlateBrush* const Right = Art->GetSubRectBrush("BUTTON.BMP", {150, 0, 300, 28}, false);
    ASSERT_NE(Left, nullptr);
    ASSERT_NE(Right, nullptr);
    // Two brushes, one texture: the halves differ in their UV region, and asking again for a
    // rectangle returns the cached brush.
    EXPECT_NE(Left, Right);
    EXPECT_EQ(TextureOf(Left), TextureOf(Right));
    EXPECT_EQ(Art->GetSubRectBrush("BUTTON.BMP", {0, 0, 150, 28}, false), Left);
}

TEST_F(VertigyroHangarArtTest, UnturnedPiecesOfOneBitmapShareItsTextureAsRegions)
{
    Folders.WriteBitmap(Folders.InstallFile("BMP/SHEET.BMP"), 40, 20);
    UVertigyroHangarArt* const Art = MakeArt();
    const FSlateBrush* const Left = Art->GetSubRectBrush("SHEET.BMP", {0, 0, 10, 20}, true);
    // On the 40 by 20 sheet this rectangle spans 30/40 to 40/40 across and 5/20 to 15/20 down.
    const FSlateBrush* const Right = Art->GetSubRectBrush("SHEET.BMP", {30, 5, 40, 15}, true);
    ASSERT_NE(Left, nullptr);
    ASSERT_NE(Right, nullptr);
    EXPECT_EQ(TextureOf(Left), TextureOf(Right));
    EXPECT_EQ(Right->ImageSize, FVector2D(10, 10));
    EXPECT_EQ(Right->UVRegion.Min, FVector2D(0.75, 0.25));
    EXPECT_EQ(Right->UVRegion.Max, FVector2D(1.0, 0.75));
    // The texture holds the bitmap unchanged, so the region shows the piece's own pixels.
    const std::vector<uint32> Pixels = PixelsOf(Right);
    // The pixel count is that of the whole sheet, not of the 10 by 10 piece, so pixels are
    // addressed as y * 40 + x.
    ASSERT_EQ(Pixels.size(), 40u * 20u);
    EXPECT_EQ(Pixels[5 * 40 + 30], ColorAt(30, 5));
    EXPECT_EQ(Pixels[14 * 40 + 39], ColorAt(39, 14));
    // Strip frames are keyed pieces too.
    EXPECT_EQ(TextureOf(Art->GetStripFrameBrush("SHEET.BMP", 1, 4)), TextureOf(Left));

    // Each case changes one option of the keyed, unturned, bilinear piece Left, which is enough to
    // part it from the shared texture.
    struct FOwnTextureCase
    {
        const char* Description;
        bool bKeyed;
        int32 Rotation;
        bool bPointFiltering;
    };
    const FOwnTextureCase OwnTextures[] = {
        {"unkeyed: another texture of the whole bitmap", false, 0, false},
        {"turned", true, 1, false},
        {"point filtered", true, 0, true},
    };
    for (const FOwnTextureCase& Case : OwnTextures)
    {
        SCOPED_TRACE(Case.Description);
        const FSlateBrush* const Piece =
            Art->GetSubRectBrush("SHEET.BMP", {0, 0, 10, 20}, Case.bKeyed, Case.Rotation, Case.bPointFiltering);
        ASSERT_NE(Piece, nullptr);
        EXPECT_NE(TextureOf(Piece), TextureOf(Left));
    }
    // Unkeyed pieces share among themselves, so the sheet has one texture per setting of the key
    // flag.
    EXPECT_EQ(TextureOf(Art->GetSubRectBrush("SHEET.BMP", {20, 0, 30, 20}, false)),
              TextureOf(Art->GetSubRectBrush("SHEET.BMP", {0, 0, 10, 20}, false)));
}

TEST_F(VertigyroHangarArtTest, TurnedAndPointFilteredPiecesAreCutPixelForPixel)
{
    Folders.WriteBitmap(Folders.InstallFile("BMP/TURN.BMP"), 5, 4);
    UVertigyroHangarArt* const Art = MakeArt();
    // The piece (1, 1)-(4, 3): a b c / d e f.
    const FVertigyroArtRect Piece{1, 1, 4, 3};
    const uint32 A = ColorAt(1, 1), B = ColorAt(2, 1), C = ColorAt(3, 1);
    const uint32 D = ColorAt(1, 2), E = ColorAt(2, 2), F = ColorAt(3, 2);
    struct FTurnCase
    {
        // 1 turns clockwise, so the left column read upwards, d a, becomes the top row. 2 turns a
        // quarter the other way, not a half turn: the right column read downwards, c f, comes on
        // top.
        int32 Rotation;
        bool bPointFiltering;
        FVector2D Size;
        std::vector<uint32> Pixels;
    };
    const FTurnCase Cases[] = {
        {0, true, {3, 2}, {A, B, C, D, E, F}},
        {1, false, {2, 3}, {D, A, E, B, F, C}},
        {2, true, {2, 3}, {C, F, B, E, A, D}},
    };
    for (const FTurnCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rotation);
        const FSlateBrush* const Brush =
            Art->GetSubRectBrush("TURN.BMP", Piece, false, Case.Rotation, Case.bPointFiltering);
        ASSERT_NE(Brush, nullptr);
        EXPECT_EQ(Brush->ImageSize, Case.Size);
        EXPECT_EQ(PixelsOf(Brush), Case.Pixels);
        EXPECT_EQ(TextureOf(Brush)->Filter, Case.bPointFiltering ? TF_Nearest : TF_Bilinear);
    }
}

TEST_F(VertigyroHangarArtTest, TransparentIndexOnlyWhenAskedAndTheFirstWholeCallDecides)
{
    // Index 254 is the transparent one; index 3 is the control that stays opaque.
    const std::vector<uint8> Indices = {254, 3};
    Folders.WriteBitmap(Folders.InstallFile("BMP/KEYED.BMP"), 2, 1, Indices);
    const uint32 Clear = FColor(0, 0, 0, 0).ToPackedARGB();
    const uint32 Opaque254 = FHangarArtFolders::BitmapColorOf(254);

    UVertigyroHangarArt* const Keyed = MakeArt();
    const FSlateBrush* const First = Keyed->GetBrush("KEYED.BMP", true);
    EXPECT_EQ(PixelsOf(First), (std::vector<uint32>{Clear, FHangarArtFolders::BitmapColorOf(3)}));
    // The cache key of a whole picture does not hold the flag, so the later unkeyed request gets
    // the keyed brush.
    EXPECT_EQ(Keyed->GetBrush("KEYED.BMP", false), First);

    // A second object with an empty cache runs the same requests in the opposite order.
    UVertigyroHangarArt* const Plain = MakeArt();
    EXPECT_EQ(PixelsOf(Plain->GetBrush("KEYED.BMP", false))[0], Opaque254);
    EXPECT_EQ(PixelsOf(Plain->GetBrush("KEYED.BMP", true))[0], Opaque254);
    // Pieces keep the flag in their key.
    EXPECT_EQ(PixelsOf(Plain->GetSubRectBrush("KEYED.BMP", {0, 0, 1, 1}, true))[0], Clear);
    EXPECT_EQ(PixelsOf(Plain->GetSubRectBrush("KEYED.BMP", {0, 0, 1, 1}, false))[0], Opaque254);
}

// ---- Strip frames ----

TEST_F(VertigyroHangarArtTest, StripFramesFromTheBitmapOrTheReplacement)
{
    Folders.WriteBitmap(Folders.InstallFile("BMP/STRIP.BMP"), 300, 20);
    Folders.WriteBitmap(Folders.InstallFile("BMP/NARROW.BMP"), 2, 20);
    UVertigyroHangarArt* const Art = MakeArt();

    // Frames count from 0, so frame 2 of 3 on a width of 300 is the rectangle from 200 to 300.
    const FSlateBrush* const Original = Art->GetStripFrameBrush("STRIP.BMP", 2, 3);
    ASSERT_NE(Original, nullptr);
    EXPECT_EQ(Original->ImageSize, FVector2D(100, 20));
    EXPECT_DOUBLE_EQ(Original->UVRegion.Min.X, 2.0 / 3.0);
    // The texture is the whole strip, so the frame's first pixel sits at index 200 of row 0.
    EXPECT_EQ(PixelsOf(Original)[200], ColorAt(200, 0));
    // The key shows that a frame is an ordinary keyed sub-rectangle, and so shares the cache with
    // GetSubRectBrush.
    EXPECT_EQ(Art->FindCachedBrush("STRIP.BMP@200,0,300,20k r0"), Original);
    EXPECT_NE(Art->FindCachedBrush("STRIP.BMP-WholeOriginal"), nullptr);

    for (const auto& [Frame, Count] : std::vector<std::pair<int32, int32>>{{0, 0}, {3, 3}, {-1, 3}})
    {
        EXPECT_EQ(Art->GetStripFrameBrush("STRIP.BMP", Frame, Count), nullptr) << Frame << " of " << Count;
    }
    // Two pixels cannot give three frames even one whole pixel each: 2 / 3 is 0 in integers.
    EXPECT_EQ(Art->GetStripFrameBrush("NARROW.BMP", 0, 3), nullptr);

    // The replacement takes over although the bitmap's frame is already cached, and its frame is
    // kept under another key.
    Folders.WritePng(Folders.SlateFile("STRIP-upscaled.png"), 600, 56);
    const FSlateBrush* const Upscaled = Art->GetStripFrameBrush("STRIP.BMP", 2, 3);
    ASSERT_NE(Upscaled, nullptr);
    // A PNG frame is 600 / 3 = 200 by 56; drawn at the original frame width of 100 it keeps its
    // proportions and is 28 high, not the bitmap's 20.
    EXPECT_EQ(Upscaled->ImageSize, FVector2D(100, 28));
    EXPECT_DOUBLE_EQ(Upscaled->UVRegion.Min.X, 2.0 / 3.0);
    EXPECT_EQ(Upscaled->UVRegion.Max, FVector2D(1.0, 1.0));
    EXPECT_EQ(Art->FindCachedBrush("stripframe/strip.bmp#2OF3"), Upscaled);
}

// ---- Lookups ----

TEST_F(VertigyroHangarArtTest, ReplacementsAreTriedInOrderIgnoringCase)
{
    struct FLookupCase
    {
        const char* Name;
        // Files that exist during the case; with two present, the expected name shows which is
        // tried first. BUTTON.BMP prefers the MSSN_BTN name over its own.
        std::vector<const char*> Files;
        // The result is not spelled as on disk: button.bmp finds BUTTON.PNG and gives button.png.
        // Empty means no replacement.
        const char* Expected;
    };
    const FLookupCase Cases[] = {
        {"BUTTON.BMP", {"BUTTON-upscaled.png", "MSSN_BTN-upscaled.png"}, "MSSN_BTN-upscaled.png"},
        {"button.bmp", {"BUTTON.PNG"}, "button.png"},
        {"bmp/MSSN_BTN.BMP", {"MSSN_BTN.png"}, "MSSN_BTN.png"},
        {"MAIN1.BMP", {"MAIN1-upscaled.png", "MAIN1-upscaled-rows-off.png"}, "MAIN1-upscaled-rows-off.png"},
        {"SLIDERBH.BMP", {"SLIDERBH-upscaled.png", "SLIDERBH-no-blue.png"}, "SLIDERBH-no-blue.png"},
        {"RED-LIGHT-ON.png", {"red-light.png", "RED-LIGHT-ON.png"}, "red-light.png"},
        {"PANEL.BMP", {"PANEL.png", "PANEL-upscaled.png"}, "PANEL-upscaled.png"},
        {"PANEL.BMP", {"OTHER.png"}, ""},
    };
    // One object serves all cases while the files change under it, so this lookup must not answer
    // from an earlier case.
    UVertigyroHangarArt* const Art = MakeArt(false);
    for (const FLookupCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::filesystem::remove_all(Folders.ContentFile("Slate"));
        for (const char* const File : Case.Files)
        {
            Folders.WritePng(Folders.SlateFile(File), 2, 2);
        }
        EXPECT_EQ(Art->FindPngReplacement(Case.Name), Case.Expected);
    }
}

TEST_F(VertigyroHangarArtTest, OriginalBitmapsAreFoundInEitherFolderCase)
{
    Folders.WriteBitmap(Folders.InstallFile("bmp/button.bmp"), 4, 2);
    UVertigyroHangarArt* const Art = MakeArt(false);
    EXPECT_FALSE(Art->HasOriginalBmpFolder());
    // Without a root there is nowhere to look, even though the file exists.
    EXPECT_EQ(Art->FindOriginalBitmapPath("BUTTON.BMP"), "");
    Art->SetOriginalGameRoot(Folders.InstallRoot());
    EXPECT_TRUE(Art->HasOriginalBmpFolder());
    EXPECT_NE(Art->FindOriginalBitmapPath("BUTTON.BMP"), "");
    EXPECT_EQ(Art->FindOriginalBitmapPath("MISSING.BMP"), "");
    ASSERT_NE(Art->GetBrush("Button.Bmp", false), nullptr);
    EXPECT_EQ(Art->GetBrush("Button.Bmp", false)->ImageSize, FVector2D(4, 2));

    Art->SetOriginalGameRoot(Folders.ContentFile("Slate"));
    EXPECT_FALSE(Art->HasOriginalBmpFolder());
}

TEST_F(VertigyroHangarArtTest, BuiltInOriginalSizesCheckExactNamesBeforePrefixes)
{
    struct FSizeCase
    {
        const char* Name;
        // (0, 0) stands for a name with no built-in size, as for MAIN1.BMP.
        FIntPoint Size;
    };
    const FSizeCase Cases[] = {
        {"CARSEL.BMP", {557, 743}},
        {"mssn_btn.bmp", {300, 28}},
        {"FLAPBTN1.BMP", {38, 24}},
        {"flap_dispatch.bmp", {232, 58}},
        {"FLAP-apache-missles-gun.png", {138, 58}},
        {"FLAPWINCH.BMP", {138, 58}},
        {"SLIDERBH2.BMP", {192, 32}},
        {"red-light-on.png", {33, 34}},
        {"MAIN1.BMP", {0, 0}},
    };
    // FLAPBTN1.BMP and flap_dispatch.bmp have sizes of their own; FLAPWINCH.BMP falls through to
    // the general FLAP size of 138 by 58. Testing the prefix first would give the other two that
    // size as well.
    for (const FSizeCase& Case : Cases)
    {
        EXPECT_EQ(GetBuiltInOriginalSize(Case.Name), Case.Size) << Case.Name;
    }
}

// ---- Caches and the root ----

TEST_F(VertigyroHangarArtTest, CacheKeysAreSpelledAsListedAndMatchInAnyCase)
{
    Folders.WriteBitmap(Folders.InstallFile("BMP/BUTTON.BMP"), 300, 28);
    Folders.WritePng(Folders.SlateFile("MSSN_BTN-upscaled.png"), 600, 56);
    UVertigyroHangarArt* const Art = MakeArt();
    // A key is the name, @ and the rectangle, then k when keyed, r with the rotation, and point
    // when point filtered.
    const FSlateBrush* const Turned = Art->GetSubRectBrush("BUTTON.BMP", {0, 0, 30, 28}, true, 1, true);
    const FSlateBrush* const Upscaled = Art->GetSubRectBrush("BUTTON.BMP", {0, 0, 30, 28}, false);
    ASSERT_NE(Turned, nullptr);
    ASSERT_NE(Upscaled, nullptr);
    EXPECT_EQ(Art->FindCachedBrush("button.bmp@0,0,30,28K R1 POINT"), Turned);
    EXPECT_EQ(Art->FindCachedBrush("BUTTON.BMP@0,0,30,28 r0"), Upscaled);
    EXPECT_NE(Art->FindCachedBrush("Slate/MSSN_BTN-upscaled.png"), nullptr);
    // The original is still needed for its size, which places the rectangle on the replacement,
    // and that has an entry of its own.
    EXPECT_NE(Art->FindCachedBrush("BUTTON.BMP-OriginalDimensionsOnly"), nullptr);
    // A turned piece has its own texture, stored under the same key as its brush.
    EXPECT_NE(Art->FindTexture("BUTTON.BMP@0,0,30,28k r1 point"), nullptr);
    EXPECT_EQ(Art->GetBrush("BUTTON.BMP", false), Art->FindCachedBrush("slate/mssn_btn-upscaled.PNG"));

    UTexture2D* const Own = Objects.Make<UTexture2D>();
    // Registering null leaves the name unresolved and does not block a later texture.
    Art->RegisterTexture("Mine", nullptr);
    EXPECT_EQ(Art->FindTexture("Mine"), nullptr);
    Art->RegisterTexture("Mine", Own);
    EXPECT_EQ(Art->FindTexture("MINE"), Own);
}

TEST_F(VertigyroHangarArtTest, FailuresAreKeptUntilAnotherRoot)
{
    UVertigyroHangarArt* const Art = MakeArt();
    EXPECT_EQ(Art->GetBrush("LATE.BMP", false), nullptr);
    Folders.WriteBitmap(Folders.InstallFile("BMP/LATE.BMP"), 3, 3);
    // The miss was remembered, so the new file is not noticed.
    EXPECT_EQ(Art->GetBrush("LATE.BMP", false), nullptr);
    Art->SetOriginalGameRoot(ToUpperAscii(Folders.InstallRoot()));
    EXPECT_EQ(Art->GetBrush("LATE.BMP", false), nullptr);

    // The trailing slash makes the text a different root, though it names the same folder, and
    // that empties the caches.
    Art->SetOriginalGameRoot(Folders.InstallRoot() + "/");
    const FSlateBrush* const Found = Art->GetBrush("LATE.BMP", false);
    ASSERT_NE(Found, nullptr);
    UTexture2D* const Texture = TextureOf(Found);

    Art->SetOriginalGameRoot(Folders.ContentFile(""));
    EXPECT_EQ(Art->FindCachedBrush("LATE.BMP"), nullptr);
    EXPECT_EQ(Art->FindTexture("LATE.BMP"), nullptr);
    EXPECT_FALSE(IsValid(Texture));
    // A brush handed out before stays readable and draws nothing.
    EXPECT_EQ(Found->GetResourceObject(), nullptr);
}

TEST_F(VertigyroHangarArtTest, DamagedFilesGiveOneWarningEach)
{
    Folders.WriteBytes(Folders.InstallFile("BMP/BROKEN.BMP"), {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Folders.WriteBitmap(Folders.InstallFile("BMP/GOOD.BMP"), 3, 2);
    Folders.WriteBytes(Folders.SlateFile("GOOD.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    UVertigyroHangarArt* const Art = MakeArt();
    FLogCapture Log(true);
    // The second round would repeat the warnings if failures were not remembered.
    for (int32 Call = 0; Call < 2; ++Call)
    {
        EXPECT_EQ(Art->GetBrush("BROKEN.BMP", false), nullptr);
        EXPECT_EQ(Art->GetSubRectBrush("BROKEN.BMP", {0, 0, 1, 1}, false), nullptr);
        // The damaged replacement gives way to the original.
        const FSlateBrush* const Good = Art->GetBrush("GOOD.BMP", false);
        ASSERT_NE(Good, nullptr);
        EXPECT_EQ(Good->ImageSize, FVector2D(3, 2));
    }
    EXPECT_EQ(Log.CountContaining("BROKEN.BMP"), 2); // the whole picture and the piece
    EXPECT_EQ(Log.CountContaining("GOOD.png"), 1);
    // Covers every captured line, so an error or a stray message of another level fails as well.
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        EXPECT_EQ(Line.Verbosity, ELogVerbosity::Warning) << Line.Line;
    }
}

// ---- Catalogue ----

TEST_F(VertigyroHangarArtTest, CataloguePicturesAndRegistryLookups)
{
    // Each picture has its own size, so the size of a brush tells which file it came from.
    Folders.WriteBitmap(Folders.InstallFile("BMP/CAT_SCHW.BMP"), 6, 4);
    Folders.WriteBitmap(Folders.InstallFile("BMP/CAT_MDET.BMP"), 5, 4);
    Folders.WriteBitmap(Folders.InstallFile("BMP/CAT_EQUT.BMP"), 7, 4);
    // No bitmap exists for this one; the brush takes the PNG's own 12 by 8.
    Folders.WritePng(Folders.SlateFile("CAT_JET-upscaled.png"), 12, 8);
    UVertigyroHangarArt* const Art = MakeArt();

    ASSERT_NE(Art->GetCatalogPictureBrush(0), nullptr);
    EXPECT_EQ(Art->GetCatalogPictureBrush(0)->ImageSize, FVector2D(6, 4));
    ASSERT_NE(Art->GetCatalogPictureBrush(1), nullptr);
    EXPECT_EQ(Art->GetCatalogPictureBrush(1)->ImageSize, FVector2D(12, 8));
    EXPECT_EQ(Art->GetCatalogPictureBrush(-1), nullptr);
    EXPECT_EQ(Art->GetCatalogPictureBrush(8), nullptr);
    ASSERT_NE(Art->GetCatalogTextBrush(7), nullptr);
    EXPECT_EQ(Art->GetCatalogTextBrush(7)->ImageSize, FVector2D(5, 4));
    // Out-of-range text falls back to CAT_EQUT.BMP, unlike the picture lookup above, which gives
    // null.
    for (const int32 Other : {-1, 8})
    {
        ASSERT_NE(Art->GetCatalogTextBrush(Other), nullptr);
        EXPECT_EQ(Art->GetCatalogTextBrush(Other)->ImageSize, FVector2D(7, 4));
    }
    EXPECT_EQ(Art->GetCatalogTextBrush(8), Art->FindCachedBrush("CAT_EQUT.BMP"));

    // Helicopter type and catalogue index are different numberings: type 4 is entry 0, type 0 is
    // entry 1. Types 2 and 9 have no entry and give -1.
    const std::pair<int32, int32> TypeToCatalog[] = {{0, 1}, {2, -1}, {4, 0}, {8, 3}, {9, -1}, {-1, -1}};
    for (const auto& [Type, Catalog] : TypeToCatalog)
    {
        EXPECT_EQ(GetCatalogIndexOfHelicopter(Type), Catalog) << "type " << Type;
    }
    // The inverse mapping: entry 0 leads back to type 4, 1 to 0 and 3 to 8.
    const std::pair<int32, int32> CatalogToType[] = {{0, 4}, {1, 0}, {3, 8}, {7, 7}, {8, -1}, {-1, -1}};
    for (const auto& [Catalog, Type] : CatalogToType)
    {
        EXPECT_EQ(GetHelicopterOfCatalogIndex(Catalog), Type) << "catalogue " << Catalog;
    }
}
} // namespace
