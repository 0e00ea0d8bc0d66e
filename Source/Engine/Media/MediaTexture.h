#pragma once

#include "Core/Math/Color.h"
#include "Object/WeakObjectPtr.h"
#include "Render/Texture/Texture2D.h"

class UMediaPlayer;
struct FMediaVideoFrame;

// A texture showing its media player's current frame: B8G8R8A8 sRGB at the frame's size, or
// 1 x 1 of ClearColor before the first frame (and after a close, with AutoClear). Each new frame
// is one resource update; the renderer replaces the pixels in place while the size stays.
class UMediaTexture : public UTexture2D
{
    DECLARE_CLASS(UMediaTexture, UTexture2D)

    UMediaTexture();

    FLinearColor ClearColor = FLinearColor::Black;
    bool AutoClear = true;
    // Kept for callers that set it; frames are always written the one way.
    bool NewStyleOutput = false;

    void SetMediaPlayer(UMediaPlayer* NewMediaPlayer);
    UMediaPlayer* GetMediaPlayer() const;
    // Shows the clear colour again while no frame has arrived.
    void UpdateResource() override;

    // For the player: takes the frame's pixels (the frame gets the old ones back), or copies
    // another texture's current frame.
    void PresentFrame(FMediaVideoFrame& Frame);
    void CopyFrame(const UMediaTexture& Other);
    void ShowClearColor();
    bool HasFrame() const { return bHasFrame; }

private:
    void WritePixels(int32 InSizeX, int32 InSizeY, const uint8* Pixels);
    void SetSize(int32 InSizeX, int32 InSizeY);

    TWeakObjectPtr<UMediaPlayer> MediaPlayer;
    bool bHasFrame = false;
};
