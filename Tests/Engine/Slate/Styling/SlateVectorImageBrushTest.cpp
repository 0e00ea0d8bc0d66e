/*
 * Draws SVG files into textures through FSlateVectorImageBrush and checks the resulting texels,
 * size and pixel format. A file that can't be used, or a size that makes no sense, has to leave an
 * empty brush and one warning instead. The last test looks only at the shadow brush of the core
 * style.
 */
#include "Slate/Styling/SlateVectorImageBrush.h"
#include "Core/Logging/LogCapture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/CoreStyle.h"

#include <gtest/gtest.h>

TEST(SlateVectorImageBrush, DrawsTheDocumentScaledToItsSizeOnce)
{
    FTemporaryFolder Folder;
    // A 4 x 2 document: its left half opaque red, its right half half-transparent blue.
    Folder.WriteFile("Halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2" viewBox="0 0 4 2">
<rect x="0" y="0" width="2" height="2" fill="#ff0000"/>
<rect x="2" y="0" width="2" height="2" fill="#0000ff" fill-opacity="0.5"/></svg>)");
    // Twice the document's size, so each half becomes four texels wide and the colours meet at x =
    // 4.
    FSlateVectorImageBrush Brush(Folder.File("Halves.svg"), FVector2D(8.0, 4.0));
    ASSERT_TRUE(Brush.IsLoaded());
    EXPECT_EQ(Brush.ImageSize, FVector2D(8.0, 4.0));
    EXPECT_EQ(Brush.GetTexture(), Brush.GetOwnedTexture());
    const UTexture2D* const Texture = Brush.GetOwnedTexture();
    ASSERT_EQ(Texture->GetSizeX(), 8);
    ASSERT_EQ(Texture->GetSizeY(), 4);
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    const uint8* const Texels = static_cast<const uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
    // A row is eight texels of four bytes, so Texel(6, 2) starts at byte (2 * 8 + 6) * 4 = 88. The
    // texels read below lie away from the seam at x = 4, where the two colours could blend.
    const auto Texel = [Texels](int32 X, int32 Y) { return Texels + (Y * 8 + X) * 4; };
    // Blue, green, red, alpha; straight alpha, so the blue half keeps its full blue.
    EXPECT_EQ(std::vector<uint8>(Texel(1, 1), Texel(1, 1) + 4), (std::vector<uint8>{0, 0, 255, 255}));
    // Half opacity is 127.5 of 255, stored as 128. Premultiplied alpha would have lowered the blue
    // to about 128 as well.
    EXPECT_EQ(std::vector<uint8>(Texel(6, 2), Texel(6, 2) + 4), (std::vector<uint8>{255, 0, 0, 128}));
    Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
}

TEST(SlateVectorImageBrush, AMissingOrDamagedFileIsTheEmptyImageWithOneWarning)
{
    FTemporaryFolder Folder;
    // The text stops in the middle of an attribute, so the file can be read but not parsed.
    Folder.WriteFile("Damaged.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=");
    Folder.WriteFile("Good.svg",
                     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><rect width="1" height="1"/></svg>)");
    struct FCase
    {
        const char* Name;
        std::string Path;
        FVector2D Size;
        const char* Quoted;
    };
    // The last two cases use a valid file, so only the size can make them fail: a side of zero,
    // and a width far beyond what a texture can hold.
    const FCase Cases[] = {
        {"missing", Folder.File("Missing.svg"), {39.0, 39.0}, "Missing.svg"},
        {"damaged", Folder.File("Damaged.svg"), {39.0, 39.0}, "Damaged.svg"},
        {"a folder", Folder.File(""), {39.0, 39.0}, ""},
        {"no size", Folder.File("Good.svg"), {0.0, 39.0}, "Good.svg"},
        {"too large", Folder.File("Good.svg"), {1e12, 39.0}, "Good.svg"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Made before the brush, because loading and its warning happen in the constructor.
        FLogCapture Log(true);
        FSlateVectorImageBrush Brush(Case.Path, Case.Size);
        EXPECT_FALSE(Brush.IsLoaded());
        EXPECT_EQ(Brush.GetTexture(), nullptr);
        EXPECT_EQ(Brush.DrawAs, ESlateBrushDrawType::NoDrawType);
        EXPECT_EQ(Brush.ImageSize, FVector2D::ZeroVector);
        EXPECT_EQ(Log.CountContaining("UI image not loaded"), 1);
        EXPECT_TRUE(Log.Contains(Case.Quoted));
    }
}

TEST(SlateVectorImageBrush, TheCoreStyleHasABoxShadow)
{
    const FSlateBrush* const Shadow = FCoreStyle::Get().GetBrush("BoxShadow");
    // Makes sure the name has a brush of its own and doesn't just lead to the default one.
    EXPECT_NE(Shadow, FCoreStyle::Get().GetBrush("Default"));
    EXPECT_EQ(Shadow->DrawAs, ESlateBrushDrawType::RoundedBox);
    EXPECT_EQ(Shadow->TintColor.GetSpecifiedColor(), FLinearColor::Black);
}
