/*
 * Turns small images in memory into transient textures and checks the texture's settings, name,
 * owner and raw bytes, then checks that images with unusable dimensions give null. Images are
 * filled by hand, so each expected byte can be worked out from the pixel's index.
 */
#include "OriginalAssets/RuntimeTextures.h"

#include "Render/Texture/Texture2D.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

TEST(RuntimeTexturesTest, ImageBecomesAnUncompressedNearestFilteredSRGBTexture)
{
    FRootObjectScope Scope;
    FQuorlImage Image;
    Image.Width = 2;
    Image.Height = 3;
    for (uint8 Index = 0; Index < 6; ++Index)
    {
        // Each channel gets its own range, so swapped channels show up in the bytes; alpha
        // alternates between 0 for even pixels and 255 for odd ones.
        Image.Pixels.push_back(FColor(Index, 10 + Index, 20 + Index, Index % 2 ? 255 : 0));
    }
    UObject* const Hangar = Scope.Make<UObject>();
    UTexture2D* const Texture = CreateTransientTextureFromImage(Hangar, Image, RuntimeTextureNames::HangarSkin);
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetOuter(), Hangar);
    EXPECT_TRUE(Texture->GetName().starts_with("VertigyroHangarSkin_")) << Texture->GetName();
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    EXPECT_TRUE(Texture->NeverStream);
    EXPECT_TRUE(Texture->SRGB);
    EXPECT_EQ(Texture->CompressionSettings, TC_VectorDisplacementmap);
    // The number is checked besides the name, so a renumbered enum fails here too.
    EXPECT_EQ(static_cast<int>(Texture->CompressionSettings), 5);
    EXPECT_EQ(Texture->Filter, TF_Nearest);
    EXPECT_EQ(Texture->GetResourceRevision(), 1u) << "the resource is updated once the pixels are in";
    const std::span<const uint8> Bytes = Texture->GetPlatformData()->Mips[0].BulkData.GetBytes();
    // 2 x 3 pixels of four bytes make 24. Pixel 5 starts at byte 20 and was built as red 5, green
    // 15, blue 25.
    ASSERT_EQ(Bytes.size(), 24u);
    EXPECT_EQ(Bytes[5 * 4 + 0], 25) << "blue first";
    EXPECT_EQ(Bytes[5 * 4 + 1], 15);
    EXPECT_EQ(Bytes[5 * 4 + 2], 5);
    EXPECT_EQ(Bytes[5 * 4 + 3], 255);
    EXPECT_EQ(Bytes[4 * 4 + 3], 0);

    // A null outer is allowed, but then the requested name is not applied. Scope takes this
    // texture because no outer holds it.
    UTexture2D* const Unowned = Scope.Keep(CreateTransientTextureFromImage(nullptr, Image, "Ignored"));
    ASSERT_NE(Unowned, nullptr);
    EXPECT_EQ(Unowned->GetOuter(), nullptr);
    EXPECT_TRUE(Unowned->GetName().starts_with("Texture2D_")) << "without an outer the engine's name stays";
}

TEST(RuntimeTexturesTest, ImagesThatDoNotAddUpGiveNoTexture)
{
    // Short has 3 pixels where 2 x 2 needs 4, and Empty has no size at all. Huge has exactly the
    // pixels it declares, so only its width of 20000 can be the reason for refusal.
    FQuorlImage Short;
    Short.Width = 2;
    Short.Height = 2;
    Short.Pixels.resize(3);
    FQuorlImage Empty;
    FQuorlImage Huge;
    Huge.Width = 20000;
    Huge.Height = 1;
    Huge.Pixels.resize(20000);
    for (const FQuorlImage* const Image : {&Short, &Empty, &Huge})
    {
        EXPECT_EQ(CreateTransientTextureFromImage(nullptr, *Image, "X"), nullptr);
    }
}
