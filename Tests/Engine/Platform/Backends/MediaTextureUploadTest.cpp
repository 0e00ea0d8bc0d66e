/*
 * Checks how a media texture's video frames reach the GPU through the texture cache. Each
 * PresentFrame is followed by a Resolve, which brings the GL texture up to date: a frame of the
 * same size must keep the handle and raise the in-place count, while a new size must not raise it.
 * The pixels are then read back from GL to show that the new frame arrived.
 */
#include "Engine/Platform/Support/MissingDevice.h"
#include "Media/MediaSession.h"
#include "Media/MediaTexture.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Scene/GLTextureCache.h"

#include "Engine/Platform/Support/OffscreenRendering.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace
{
FMediaVideoFrame MakeFrame(int32 SizeX, int32 SizeY, uint8 Blue)
{
    FMediaVideoFrame Frame;
    Frame.SizeX = SizeX;
    Frame.SizeY = SizeY;
    // Four bytes a pixel, blue first: 16 x 8 makes 512 bytes, all 255 until the loop overwrites
    // every fourth one.
    Frame.Pixels.assign(static_cast<size_t>(SizeX) * SizeY * 4, 255);
    for (size_t Index = 0; Index < Frame.Pixels.size(); Index += 4)
    {
        Frame.Pixels[Index] = Blue;
    }
    return Frame;
}

uint8 ReadBackBlue(GLuint Texture, int32 SizeX, int32 SizeY)
{
    std::vector<uint8> Pixels(static_cast<size_t>(SizeX) * SizeY * 4);
    glBindTexture(GL_TEXTURE_2D, Texture);
    // GL writes the whole level, so the sizes passed in must match the texture's or the buffer is
    // overrun; 32 x 8 needs 1024 bytes.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.data());
    return Pixels[0];
}
} // namespace

TEST(MediaTextureUploadTest, FramesOfTheSameSizeReplaceThePixelsInPlace)
{
    std::string Reason;
    std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(64, 64, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FGLTextureCache& Cache = Renderer->GetBackend().GetTextureCache();
    UMediaTexture* const Texture = NewObject<UMediaTexture>();
    const GLuint Clear = Cache.Resolve(Texture);
    EXPECT_NE(Clear, Cache.GetWhiteTexture()) << "the 1 x 1 clear colour is a real texture";

    FMediaVideoFrame First = MakeFrame(16, 8, 10);
    Texture->PresentFrame(First);
    const GLuint Handle = Cache.Resolve(Texture);
    // Counted after the first frame is resolved, so the change from 1 x 1 to 16 x 8 stays out of
    // the difference.
    const int32 InPlaceBefore = Cache.GetNumInPlaceUploads();
    FMediaVideoFrame Second = MakeFrame(16, 8, 200);
    Texture->PresentFrame(Second);
    EXPECT_EQ(Cache.Resolve(Texture), Handle);
    EXPECT_EQ(Cache.GetNumInPlaceUploads(), InPlaceBefore + 1);
    EXPECT_EQ(ReadBackBlue(Handle, 16, 8), 200);

    FMediaVideoFrame Larger = MakeFrame(32, 8, 77);
    Texture->PresentFrame(Larger);
    Cache.Resolve(Texture);
    EXPECT_EQ(Cache.GetNumInPlaceUploads(), InPlaceBefore + 1) << "a new size needs new storage";
    EXPECT_EQ(ReadBackBlue(Cache.Resolve(Texture), 32, 8), 77);
    Texture->ConditionalBeginDestroy();
}
