/*
 * Keeps the picture in mip 0 and fills it in one of two ways: PresentFrame swaps in a decoded
 * frame's buffer, while WritePixels copies bytes for the clear colour and for CopyFrame. Both end
 * in SetSize, which brings the mip and texture sizes into line before it updates the resource.
 * bHasFrame tells a real frame from the clear colour.
 */
#include "Media/MediaTexture.h"

#include "Media/MediaPlayer.h"
#include "Media/MediaSession.h"

#include <cstring>

IMPLEMENT_CLASS(UMediaTexture);

UMediaTexture::UMediaTexture()
{
    SRGB = true;
    NeverStream = true;
    AddressX = TA_Clamp;
    AddressY = TA_Clamp;
    PlatformData.PixelFormat = PF_B8G8R8A8;
    PlatformData.Mips.emplace_back();
    ShowClearColor();
}

void UMediaTexture::SetMediaPlayer(UMediaPlayer* NewMediaPlayer)
{
    MediaPlayer = NewMediaPlayer;
    if (NewMediaPlayer)
    {
        NewMediaPlayer->AttachTexture(this);
    }
}

void UMediaTexture::UpdateResource()
{
    // Rewriting the texel picks up a changed ClearColor. ShowClearColor reaches
    // Super::UpdateResource through SetSize, so this override is not entered again.
    if (!bHasFrame)
    {
        ShowClearColor();
        return;
    }
    Super::UpdateResource();
}

void UMediaTexture::PresentFrame(FMediaVideoFrame& Frame)
{
    FTexture2DMipMap& Mip = PlatformData.Mips[0];
    // The buffer must hold exactly 4 bytes a pixel (1920 x 1080 needs 8294400), because the swap
    // takes it over as it is. A rejected frame keeps its pixels, and the texture stays as it was.
    if (Frame.SizeX < 1 || Frame.SizeY < 1 ||
        Frame.Pixels.size() != static_cast<size_t>(Frame.SizeX) * static_cast<size_t>(Frame.SizeY) * 4 ||
        Mip.BulkData.IsLocked())
    {
        return;
    }
    Mip.BulkData.Lock(LOCK_READ_WRITE);
    Mip.BulkData.SwapBytes(Frame.Pixels);
    Mip.BulkData.Unlock();
    bHasFrame = true;
    SetSize(Frame.SizeX, Frame.SizeY);
}

void UMediaTexture::CopyFrame(const UMediaTexture& Other)
{
    if (Other.bHasFrame)
    {
        bHasFrame = true;
        WritePixels(Other.GetSizeX(), Other.GetSizeY(), Other.PlatformData.Mips[0].BulkData.GetBytes().data());
    }
}

void UMediaTexture::ShowClearColor()
{
    bHasFrame = false;
    const FColor Color = ClearColor.ToFColor(true);
    const uint8 Pixel[4] = {Color.B, Color.G, Color.R, Color.A};
    WritePixels(1, 1, Pixel);
}

void UMediaTexture::WritePixels(int32 InSizeX, int32 InSizeY, const uint8* Pixels)
{
    FTexture2DMipMap& Mip = PlatformData.Mips[0];
    if (Mip.BulkData.IsLocked())
    {
        return;
    }
    Mip.BulkData.Lock(LOCK_READ_WRITE);
    // Widened before the multiplication, so a large size does not overflow int32.
    const int64 NumBytes = static_cast<int64>(InSizeX) * InSizeY * 4;
    void* const Target = Mip.BulkData.Realloc(NumBytes);
    std::memcpy(Target, Pixels, static_cast<size_t>(NumBytes));
    Mip.BulkData.Unlock();
    SetSize(InSizeX, InSizeY);
}

void UMediaTexture::SetSize(int32 InSizeX, int32 InSizeY)
{
    FTexture2DMipMap& Mip = PlatformData.Mips[0];
    Mip.SizeX = InSizeX;
    Mip.SizeY = InSizeY;
    PlatformData.SizeX = InSizeX;
    PlatformData.SizeY = InSizeY;
    Super::UpdateResource();
}

UMediaPlayer* UMediaTexture::GetMediaPlayer() const
{
    return MediaPlayer.Get();
}
