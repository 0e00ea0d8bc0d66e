/*
 * Checks the life of a transient texture in memory, from its defaults and refused sizes through
 * locking its mip bytes to writing them out as a PNG. Pixels are written through a lock on mip 0's
 * bulk data, and the lock has to be released before the texture can be exported. The PNG is read
 * back with stb_image, a decoder separate from the writer under test, so a mistake in the writer's
 * channel order cannot cancel itself out.
 */
#include "Render/Texture/Texture2D.h"
#include "Core/Math/Color.h"
#include "Render/Texture/TexturePng.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

TEST(Texture2DTest, TransientTextureStartsAsOneZeroedMipWithTheEngineDefaults)
{
    FRootObjectScope Scope;
    UTexture2D* const Texture = Scope.Keep(UTexture2D::CreateTransient(3, 2));
    ASSERT_NE(Texture, nullptr);
    EXPECT_TRUE(Texture->GetName().starts_with("Texture2D_")) << Texture->GetName();
    EXPECT_EQ(Texture->GetOuter(), nullptr);
    EXPECT_TRUE(Texture->HasAnyFlags(RF_Transient));
    EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
    EXPECT_EQ(Texture->GetSizeX(), 3);
    EXPECT_EQ(Texture->GetSizeY(), 2);
    EXPECT_TRUE(Texture->SRGB);
    EXPECT_EQ(Texture->Filter, TF_Default);
    EXPECT_EQ(Texture->AddressX, TA_Wrap);
    EXPECT_EQ(Texture->AddressY, TA_Wrap);
    EXPECT_EQ(Texture->CompressionSettings, TC_Default);
    EXPECT_EQ(Texture->GetResourceRevision(), 0u);

    const FTexturePlatformData* const Data = Texture->GetPlatformData();
    ASSERT_NE(Data, nullptr);
    ASSERT_EQ(Data->Mips.size(), 1u);
    EXPECT_EQ(Data->Mips[0].SizeX, 3);
    // 3 by 2 pixels at four bytes each make 24 bytes.
    EXPECT_EQ(Data->Mips[0].BulkData.GetBulkDataSize(), 24);
    for (const uint8 Byte : Data->Mips[0].BulkData.GetBytes())
    {
        EXPECT_EQ(Byte, 0);
    }

    UObject* const Outer = Scope.Make<UObject>();
    // PF_G8 holds one byte per pixel, so a single pixel takes a single byte. The given name is a
    // prefix to which a suffix is added.
    UTexture2D* const Named = UTexture2D::CreateTransient(1, 1, PF_G8, "Skin", Outer);
    ASSERT_NE(Named, nullptr);
    EXPECT_EQ(Named->GetOuter(), Outer);
    EXPECT_TRUE(Named->GetName().starts_with("Skin_")) << Named->GetName();
    EXPECT_EQ(Named->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize(), 1);
}

TEST(Texture2DTest, SizesAndFormatsTheEngineCannotHoldGiveNull)
{
    // Each row has one bad value and is otherwise valid, so a failure points at a single check.
    // The last row forces a plain number into the enum, which the compiler lets through.
    const struct
    {
        int32 SizeX;
        int32 SizeY;
        EPixelFormat Format;
    } Cases[] = {{0, 4, PF_B8G8R8A8},     {4, 0, PF_B8G8R8A8}, {-1, 4, PF_B8G8R8A8},
                 {16385, 1, PF_B8G8R8A8}, {4, 4, PF_Unknown},  {4, 4, static_cast<EPixelFormat>(77)}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UTexture2D::CreateTransient(Case.SizeX, Case.SizeY, Case.Format), nullptr)
            << Case.SizeX << "x" << Case.SizeY << " format " << int(Case.Format);
    }
}

TEST(Texture2DTest, MipLocksOnceAndUpdateResourceCounts)
{
    FRootObjectScope Scope;
    UTexture2D* const Texture = Scope.Keep(UTexture2D::CreateTransient(2, 1));
    FByteBulkData& Mip = Texture->GetPlatformData()->Mips[0].BulkData;
    uint8* const Bytes = static_cast<uint8*>(Mip.Lock(LOCK_READ_WRITE));
    ASSERT_NE(Bytes, nullptr);
    EXPECT_TRUE(Mip.IsLocked());
    EXPECT_EQ(Mip.Lock(LOCK_READ_ONLY), nullptr) << "a held lock is not handed out twice";
    // Byte 4 is the first byte of the second pixel. The pointer is for use while the lock is held;
    // after Unlock the test reads through GetBytes.
    Bytes[4] = 0x7F;
    Mip.Unlock();
    EXPECT_FALSE(Mip.IsLocked());
    EXPECT_EQ(Mip.GetBytes()[4], 0x7F);
    EXPECT_EQ(Mip.Realloc(4), nullptr) << "resizing needs a write lock";
    // Every call counts, even with no change to the bytes in between, so two calls take the
    // revision from 0 to 2.
    Texture->UpdateResource();
    Texture->UpdateResource();
    EXPECT_EQ(Texture->GetResourceRevision(), 2u);
}

TEST(TexturePngTest, WritesMipZeroAsSeenAndRefusesWhatItCannotRead)
{
    FRootObjectScope Scope;
    FTemporaryFolder Folder;
    UTexture2D* const Texture = Scope.Keep(UTexture2D::CreateTransient(2, 2));
    FByteBulkData& Mip = Texture->GetPlatformData()->Mips[0].BulkData;
    // The four pixels differ in colour and alpha, so swapped channels or flipped rows would show.
    // The last has alpha 0 but a colour of its own, which must survive the export.
    const FColor Pixels[4] = {FColor(255, 0, 0), FColor(0, 255, 0, 128), FColor(0, 0, 255), FColor(1, 2, 3, 0)};
    // The lock is left held on purpose, so that the first export meets a locked mip. The copy
    // relies on FColor having the byte order of PF_B8G8R8A8.
    std::memcpy(Mip.Lock(LOCK_READ_WRITE), Pixels, sizeof(Pixels));

    std::string Error;
    EXPECT_FALSE(WriteTextureToPng(Texture, Folder.File("locked.png"), &Error));
    EXPECT_NE(Error.find("locked.png"), std::string::npos) << Error;
    Mip.Unlock();
    ASSERT_TRUE(WriteTextureToPng(Texture, Folder.File("art/texture.png"), &Error)) << Error;

    int Width = 0;
    int Height = 0;
    int Channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the loop can step by four
    // bytes without looking at Channels.
    stbi_uc* const Decoded = stbi_load(Folder.File("art/texture.png").c_str(), &Width, &Height, &Channels, 4);
    ASSERT_NE(Decoded, nullptr);
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(Height, 2);
    // The loop uses expectations that do not return early, so the decoded buffer is still freed
    // when a pixel is wrong.
    for (int Index = 0; Index < 4; ++Index)
    {
        const stbi_uc* const Rgba = Decoded + Index * 4;
        EXPECT_EQ(FColor(Rgba[0], Rgba[1], Rgba[2], Rgba[3]), Pixels[Index]) << "pixel " << Index;
    }
    stbi_image_free(Decoded);

    EXPECT_FALSE(WriteTextureToPng(nullptr, Folder.File("none.png"), &Error));
    // A single-channel texture is refused, and the error names the file that was asked for.
    EXPECT_FALSE(
        WriteTextureToPng(Scope.Keep(UTexture2D::CreateTransient(1, 1, PF_G8)), Folder.File("g8.png"), &Error));
    EXPECT_NE(Error.find("g8.png"), std::string::npos) << Error;
}
