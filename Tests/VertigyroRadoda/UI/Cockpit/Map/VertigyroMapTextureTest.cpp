/*
 * Checks how a map canvas of palette indices becomes a texture, by uploading canvases and reading
 * the first mip back as colours. One test follows a good canvas through creation and then a refill
 * of the same texture; the other feeds canvases and a palette of the wrong size and expects
 * nothing to be written. The texture's resource revision tells a refill from a call that left the
 * texture alone.
 */
#include "UI/Cockpit/Map/VertigyroMapTexture.h"

#include "Object/Object.h"
#include "Render/Texture/Texture2D.h"
#include "UI/Cockpit/Map/VertigyroMapModel.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/UI/MapScenes.h"

#include <gtest/gtest.h>

namespace
{
// Texels are addressed as y * 124 + x in a map texture. Nothing is checked for null here, so
// callers assert the texture first.
const FColor* Texels(UTexture2D* Texture)
{
    return reinterpret_cast<const FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.GetBytes().data());
}
} // namespace

TEST(VertigyroMapTexture, MakesOneNearestFilteredTextureAndRefillsItInPlace)
{
    FRootObjectScope Scope;
    UObject* const Outer = Scope.Keep(NewObject<UObject>(nullptr, "MapOuter"));
    const std::vector<FColor> Palette = MakeMapFixturePalette();
    FVertigyroMapCanvas Canvas;
    // Three corners get distinct indices: 0 is the top left, 123 ends the first row and 97 * 124 =
    // 12028 starts the last one. A wrong row length or a flipped picture would move at least one
    // of them.
    Canvas.Pixels[0] = 7;
    Canvas.Pixels[123] = 200;
    Canvas.Pixels[97 * 124] = 255;

    UTexture2D* const Texture = UploadMapTexture(Outer, nullptr, Canvas, Palette);
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetOuter(), Outer);
    EXPECT_EQ(Texture->GetName().rfind("VertigyroMapBuffer", 0), 0u) << Texture->GetName();
    EXPECT_EQ(Texture->GetSizeX(), 124);
    EXPECT_EQ(Texture->GetSizeY(), 98);
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    EXPECT_EQ(Texture->Filter, TF_Nearest);
    EXPECT_EQ(Texture->CompressionSettings, TC_VectorDisplacementmap);
    EXPECT_EQ(Texels(Texture)[0], Palette[7]);
    EXPECT_EQ(Texels(Texture)[123], Palette[200]);
    EXPECT_EQ(Texels(Texture)[97 * 124], Palette[255]);
    EXPECT_EQ(Texels(Texture)[1], Palette[0]);
    const uint32 Revision = Texture->GetResourceRevision();

    Canvas.Pixels[0] = 8;
    EXPECT_EQ(UploadMapTexture(Outer, Texture, Canvas, Palette), Texture);
    EXPECT_EQ(Texels(Texture)[0], Palette[8]);
    EXPECT_EQ(Texture->GetResourceRevision(), Revision + 1);

    // A second map gets a name of its own.
    UTexture2D* const Other = UploadMapTexture(Outer, nullptr, Canvas, Palette);
    ASSERT_NE(Other, nullptr);
    EXPECT_NE(Other->GetName(), Texture->GetName());
}

TEST(VertigyroMapTexture, WritesNothingForACanvasOrPaletteOfTheWrongSize)
{
    FRootObjectScope Scope;
    UObject* const Outer = Scope.Keep(NewObject<UObject>(nullptr, "MapOuter"));
    const std::vector<FColor> Palette = MakeMapFixturePalette();
    FVertigyroMapCanvas Canvas;
    // 124 x 98 = 12152 pixels is the full canvas; the two below miss it by one either way.
    Canvas.Pixels.assign(12152, 9);
    UTexture2D* const Texture = UploadMapTexture(Outer, nullptr, Canvas, Palette);
    ASSERT_NE(Texture, nullptr);
    const uint32 Revision = Texture->GetResourceRevision();

    FVertigyroMapCanvas Short;
    Short.Pixels.assign(12151, 3);
    FVertigyroMapCanvas Long;
    Long.Pixels.assign(12153, 3);
    // With 255 entries the last index, 255, has no colour.
    const std::vector<FColor> ShortPalette(Palette.begin(), Palette.begin() + 255);
    // A bad canvas yields null when there is no texture to hand back; with one, that texture comes
    // back untouched.
    EXPECT_EQ(UploadMapTexture(Outer, nullptr, Short, Palette), nullptr);
    EXPECT_EQ(UploadMapTexture(Outer, Texture, Short, Palette), Texture);
    EXPECT_EQ(UploadMapTexture(Outer, Texture, Long, Palette), Texture);
    EXPECT_EQ(UploadMapTexture(Outer, Texture, Canvas, ShortPalette), Texture);
    EXPECT_EQ(Texture->GetResourceRevision(), Revision);
    EXPECT_EQ(Texels(Texture)[5], Palette[9]);

    // A texture of another size is not written past its end: a map texture takes its place.
    UTexture2D* const Small = UTexture2D::CreateTransient(4, 4, PF_B8G8R8A8, "Small", Outer);
    UTexture2D* const Replaced = UploadMapTexture(Outer, Small, Canvas, Palette);
    ASSERT_NE(Replaced, nullptr);
    EXPECT_NE(Replaced, Small);
    EXPECT_EQ(Replaced->GetSizeX(), 124);
}
