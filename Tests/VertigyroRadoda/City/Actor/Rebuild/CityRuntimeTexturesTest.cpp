/*
 * Checks how images become runtime textures, how those textures are numbered and found again, and
 * how prebuilt atlas materials are picked up from the asset registry. The images are made so that
 * a pixel tells where it came from, which lets a test read one pixel of a texture and know which
 * image or cell it holds. Textures made through the shared state land in one cache, and the first
 * to take a number keeps it, so the order of calls decides what a number shows.
 */
#include "City/Actor/Rebuild/CityRuntimeTextures.h"

#include "OriginalData/Images/QuorlImage.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/Material.h"
#include "Render/Texture/Texture2D.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each pixel's blue byte is its cell number in an atlas of 32 x 32 cells, eight to a row, counted
// from the image's last rows (as the atlas tiles count them).
FQuorlImage MakePage(int32 Height = 256)
{
    FQuorlImage Image;
    Image.Width = 256;
    Image.Height = Height;
    Image.Pixels.resize(static_cast<std::size_t>(Image.Width) * Height);
    const int32 TileRows = Height / 32;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Image.Width; ++X)
        {
            // Rows count upwards from the bottom. In a page 256 high, Y = 0 falls in tile row 7 -
            // 0 = 7 and its first cell is 56, while Y = 255 falls in row 0 with cells 0 to 7.
            const int32 TileRow = TileRows - 1 - Y / 32;
            Image.Pixels[Y * Image.Width + X] = FColor(0, 0, static_cast<uint8>(TileRow * 8 + X / 32), 255);
        }
    }
    return Image;
}

FQuorlImage MakeImage(int32 Width, int32 Height, FColor Color)
{
    return FQuorlImage{Width, Height, std::vector<FColor>(static_cast<std::size_t>(Width) * Height, Color)};
}

FColor FirstPixel(const UTexture2D* Texture)
{
    FColor Pixel;
    // The mip is raw bytes, so the pixel is copied out while the data is locked. The lock has to
    // be released before returning, or a later lock on the same mip would find it still held.
    std::memcpy(&Pixel, Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly(), sizeof(Pixel));
    Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
    return Pixel;
}

// State points at this object's own Outer and Cache, so a copied fixture would still refer to the
// original. Destroying the outer and then purging clears the textures between tests.
struct FTextureFixture
{
    UObject* Outer = NewObject<UObject>(nullptr, "TextureOuter");
    std::vector<UTexture2D*> Cache;
    FCityTextureState State;

    FTextureFixture()
    {
        State.TextureOuter = Outer;
        State.TextureCache = &Cache;
    }
    ~FTextureFixture()
    {
        Outer->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
};
} // namespace

TEST(CityRuntimeTextures, RuntimeTexturesAreNearestWrappingSrgbCopies)
{
    UObject* Outer = NewObject<UObject>(nullptr, "RuntimeTextureOuter");
    FQuorlImage Image = MakeImage(4, 2, FColor(10, 20, 30, 0));
    // One pixel differs from the others in every channel, alpha included, so a swapped or dropped
    // channel shows up when it is read back.
    Image.Pixels[0] = FColor(1, 2, 3, 4);
    UTexture2D* Texture = CreateRuntimeTexture(Image, Outer, 13);
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetOuter(), Outer);
    EXPECT_EQ(Texture->GetName().rfind("VertigyroTexture_13", 0), 0u) << Texture->GetName();
    EXPECT_EQ(Texture->GetSizeX(), 4);
    EXPECT_EQ(Texture->GetSizeY(), 2);
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    EXPECT_TRUE(Texture->SRGB);
    EXPECT_EQ(Texture->Filter, TF_Nearest);
    EXPECT_EQ(Texture->AddressX, TA_Wrap);
    EXPECT_EQ(Texture->AddressY, TA_Wrap);
    EXPECT_EQ(FirstPixel(Texture), FColor(1, 2, 3, 4));
    EXPECT_GT(Texture->GetResourceRevision(), 0u);

    UTexture2D* Unowned = CreateRuntimeTexture(Image, nullptr, 13);
    ASSERT_NE(Unowned, nullptr);
    EXPECT_EQ(Unowned->GetOuter(), nullptr);
    EXPECT_EQ(Unowned->GetName().rfind("Texture2D", 0), 0u) << Unowned->GetName();
    // A texture without an outer is not reached by destroying Outer below, so the test has to end
    // it itself.
    Unowned->ConditionalBeginDestroy();

    FQuorlImage Broken = Image;
    // A 4 x 2 image needs 8 pixels and now has 7. Size and pixel count have to match, or no
    // texture is made.
    Broken.Pixels.pop_back();
    EXPECT_EQ(CreateRuntimeTexture(Broken, Outer, 1), nullptr);
    EXPECT_EQ(CreateRuntimeTexture(FQuorlImage{}, Outer, 1), nullptr);
    Outer->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}

TEST(CityRuntimeTextures, TheFirstTextureMadeForANumberKeepsIt)
{
    FTextureFixture Fixture;
    EXPECT_TRUE(MakeImageTexture(7, MakeImage(2, 2, FColor(0, 0, 7, 255)), Fixture.State));
    EXPECT_TRUE(MakeImageTexture(7, MakeImage(2, 2, FColor(0, 0, 8, 255)), Fixture.State)) << "already there";
    // An image that cannot become a texture must not claim its number, so 8 stays free and the
    // lookup below finds nothing.
    EXPECT_FALSE(MakeImageTexture(8, FQuorlImage{}, Fixture.State));
    ASSERT_EQ(Fixture.Cache.size(), 1u);
    EXPECT_EQ(Fixture.State.FindRuntimeTexture(7), Fixture.Cache[0]);
    EXPECT_EQ(FirstPixel(Fixture.Cache[0]).B, 7);
    EXPECT_EQ(Fixture.State.FindRuntimeTexture(8), nullptr);
    EXPECT_EQ(Fixture.State.RuntimeTextureNumbers, (std::unordered_set<int32>{7}));
}

TEST(CityRuntimeTextures, PageCellsAreNumberedByPageAndCell)
{
    FTextureFixture Fixture;
    EXPECT_EQ(MakePageCellTextures(3, MakePage(), Fixture.State), 64);
    ASSERT_EQ(Fixture.Cache.size(), 64u);
    for (const int32 Cell : {0, 1, 9, 63})
    {
        // A cell's number is page * 256 + cell, so cell 9 of page 3 is 777. Its blue byte is again
        // 9, from column 1 of tile row 1.
        const UTexture2D* Texture = Fixture.State.FindRuntimeTexture(3 * 256 + Cell);
        ASSERT_NE(Texture, nullptr) << Cell;
        EXPECT_EQ(Texture->GetSizeX(), 32);
        EXPECT_EQ(FirstPixel(Texture).B, Cell) << Cell;
    }
    // A page of three tile rows has 24 cells; page numbers are taken as one byte.
    EXPECT_EQ(MakePageCellTextures(256 + 4, MakePage(96), Fixture.State), 24);
    // 96 / 32 = 3 rows of 8 make cells 0 to 23. Page 260 keeps only its low byte, 4, so the
    // numbers run from 1024 to 1047.
    EXPECT_NE(Fixture.State.FindRuntimeTexture(4 * 256 + 23), nullptr);
    EXPECT_EQ(Fixture.State.FindRuntimeTexture(4 * 256 + 24), nullptr);
}

TEST(CityRuntimeTextures, PageZeroCellsTakeTheNumbersOfTheFirstImages)
{
    FTextureFixture Fixture;
    // As the rebuild goes: image 0 first, then its cells, then image 1.
    EXPECT_TRUE(MakeImageTexture(0, MakePage(), Fixture.State));
    EXPECT_EQ(MakePageCellTextures(0, MakePage(), Fixture.State), 64) << "cell 0 counts though image 0 has it";
    EXPECT_TRUE(MakeImageTexture(1, MakeImage(8, 8, FColor(200, 0, 0, 255)), Fixture.State));
    // Image 0 and cells 1 to 63 make 64 textures. Cell 0 and image 1 both report success but add
    // nothing, because their numbers were taken.
    EXPECT_EQ(Fixture.Cache.size(), 64u);
    EXPECT_EQ(Fixture.State.FindRuntimeTexture(0)->GetSizeX(), 256);
    EXPECT_EQ(FirstPixel(Fixture.State.FindRuntimeTexture(1)).B, 1) << "image 1's faces show page 0's cell 1";
}

TEST(CityRuntimeTextures, PrebuiltAtlasMaterialsAreFoundByName)
{
    EXPECT_EQ(LoadGeneratedCityAtlasMaterial("MI_TerrainLow"), nullptr);
    const FCityAtlasMaterials None = LoadGeneratedCityAtlasMaterials();
    EXPECT_TRUE(None.PageMaterials.empty() && None.ImageMaterials.empty());
    EXPECT_EQ(None.TerrainLow, nullptr);

    FAssetRegistry& Registry = FAssetRegistry::Get();
    auto MakeMaterial = [](UObject* Package, std::string_view Name) -> UObject*
    { return NewObject<UMaterial>(Package, Name); };
    // The number at the end of a name becomes the key in the map for pages or images. The low
    // terrain material is left out on purpose, so the lookup must return null for it while finding
    // the others.
    const char* Paths[] = {"/Game/Generated/CityAtlas/MI_CityPage_7.MI_CityPage_7",
                           "/Game/Generated/CityAtlas/MI_CityImage_255.MI_CityImage_255",
                           "/Game/Generated/CityAtlas/MI_TerrainHigh.MI_TerrainHigh"};
    for (const char* Path : Paths)
    {
        ASSERT_TRUE(Registry.RegisterAsset(Path, UMaterial::StaticClass(), MakeMaterial));
    }
    const FCityAtlasMaterials Found = LoadGeneratedCityAtlasMaterials();
    EXPECT_EQ(Found.PageMaterials.size(), 1u);
    EXPECT_NE(Found.PageMaterials.at(7), nullptr);
    EXPECT_EQ(Found.ImageMaterials.size(), 1u);
    EXPECT_NE(Found.ImageMaterials.at(255), nullptr);
    EXPECT_EQ(Found.TerrainLow, nullptr);
    EXPECT_NE(Found.TerrainHigh, nullptr);
    // The registry is shared by the whole test program, so the entries are removed again.
    // Otherwise the check for an empty result above would fail if the test were repeated.
    for (const char* Path : Paths)
    {
        Registry.UnregisterAsset(Path);
    }
}
