#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"

#include <string>
#include <string_view>
#include <vector>

// The fixed rules of the hangar art: which replacement pictures stand in for an original bitmap,
// the sizes of the originals a replacement maps back onto, and the spelling of the cache keys.

// A rectangle of an original bitmap in its pixels; Right and Bottom are exclusive.
struct FVertigyroArtRect
{
    int32 Left = 0;
    int32 Top = 0;
    int32 Right = 0;
    int32 Bottom = 0;

    int32 Width() const { return Right - Left; }
    int32 Height() const { return Bottom - Top; }
};

// Quarter turns a piece of art may be given.
namespace VertigyroArtRotation
{
inline constexpr int32 None = 0;
inline constexpr int32 Clockwise = 1;
inline constexpr int32 CounterClockwise = 2;
} // namespace VertigyroArtRotation

// The name without folder and extension: "bmp/BUTTON.BMP" gives "BUTTON".
std::string GetArtBaseName(std::string_view BitmapName);

// Replacement file names under the content folder's "Slate", in the order they are tried.
std::vector<std::string> GetPngReplacementCandidates(std::string_view BitmapName);

// The size of the original picture a replacement stands for, when its bitmap cannot be read;
// zero for names without a known size.
FIntPoint GetBuiltInOriginalSize(std::string_view BitmapName);

namespace VertigyroArtKeys
{
std::string SlatePng(std::string_view PngFileName);
std::string SubRect(std::string_view BitmapName, const FVertigyroArtRect& Rect, bool bUseTransparentIndex,
                    int32 Rotation, bool bPointFiltering);
std::string StripFrame(std::string_view BitmapName, int32 FrameIndex, int32 FrameCount);
std::string WholeOriginal(std::string_view BitmapName);
std::string OriginalDimensionsOnly(std::string_view BitmapName);
// The whole bitmap whose texture its unturned pieces share; the keyed one is the strip frames' whole.
std::string SharedBitmap(std::string_view BitmapName, bool bUseTransparentIndex);
} // namespace VertigyroArtKeys
