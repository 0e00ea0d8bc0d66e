#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/Name.h"

// A font as widgets name it: a face of the shipped family ("Regular", "Bold") and a size in points
// at 96 dpi (size 12 is a 16-pixel em at scale 1).
struct FSlateFontInfo
{
    // Looked up once: every draw element holds a font, so a paint builds hundreds of these.
    static FName DefaultTypeface()
    {
        static const FName Regular("Regular");
        return Regular;
    }

    FName TypefaceFontName = DefaultTypeface();
    float Size = 12.0f;
    // Extra space between letters, in thousandths of the em.
    int32 LetterSpacing = 0;

    FSlateFontInfo() = default;
    FSlateFontInfo(FName InTypeface, float InSize) : TypefaceFontName(InTypeface), Size(InSize) {}

    bool operator==(const FSlateFontInfo& Other) const
    {
        return TypefaceFontName == Other.TypefaceFontName && Size == Other.Size && LetterSpacing == Other.LetterSpacing;
    }
};
