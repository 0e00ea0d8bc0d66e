#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

#include <vector>

// Coverage pages the glyphs are rasterised into: one byte a texel, packed in shelves. Page 0
// keeps a block of full coverage in its corner, so plain shapes sample the same texture as text
// and both go into one draw call.
class FSlateFontAtlas
{
public:
    static constexpr int32 PageSize = 1024;
    // The solid block at the corner of page 0; its centre texel is what solid shapes sample.
    static constexpr int32 SolidBlockSize = 4;

    struct FPage
    {
        std::vector<uint8> Coverage;
        // Moves whenever texels change, so a renderer knows to upload the page again.
        uint32 Revision = 1;
        int32 ShelfX = 0;
        int32 ShelfY = 0;
        int32 ShelfHeight = 0;
    };

    FSlateFontAtlas();
    // Empties every page; revisions keep counting up so renderers upload the emptied pages again.
    void Reset();

    // A free Width x Height area (a texel of padding is kept around it); false when the glyph is
    // larger than a page.
    bool Allocate(int32 Width, int32 Height, int32& OutPage, int32& OutX, int32& OutY);
    uint8* GetTexels(int32 Page, int32 X, int32 Y) { return &Pages[Page].Coverage[Y * PageSize + X]; }
    void MarkChanged(int32 Page) { Pages[Page].Revision = NextRevision++; }

    int32 GetNumPages() const { return static_cast<int32>(Pages.size()); }
    const FPage& GetPage(int32 Index) const { return Pages[Index]; }
    static FVector2D GetSolidUV()
    {
        return FVector2D((SolidBlockSize * 0.5) / PageSize, (SolidBlockSize * 0.5) / PageSize);
    }

private:
    void AddPage();
    std::vector<FPage> Pages;
    uint32 NextRevision = 1;
};
