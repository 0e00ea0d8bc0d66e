/*
 * Packs glyph rectangles left to right in shelves, opening a new shelf and then a new page as room
 * runs out. Only the last page is filled; gaps in earlier shelves and pages are not reused before
 * Reset.
 */
#include "Slate/Fonts/SlateFontAtlas.h"

#include <algorithm>

FSlateFontAtlas::FSlateFontAtlas()
{
    Reset();
}

void FSlateFontAtlas::Reset()
{
    for (FPage& Page : Pages)
    {
        NextRevision = std::max(NextRevision, Page.Revision + 1);
    }
    Pages.clear();
    AddPage();
    for (int32 Y = 0; Y < SolidBlockSize; ++Y)
    {
        std::fill_n(&Pages[0].Coverage[Y * PageSize], SolidBlockSize, uint8(255));
    }
    // Glyphs start beside the solid block, one texel clear of it, so they cannot overwrite it.
    Pages[0].ShelfX = SolidBlockSize + 1;
    Pages[0].ShelfHeight = SolidBlockSize;
}

void FSlateFontAtlas::AddPage()
{
    FPage Page;
    Page.Coverage.assign(static_cast<std::size_t>(PageSize) * PageSize, 0);
    Page.Revision = NextRevision++;
    Pages.push_back(std::move(Page));
}

bool FSlateFontAtlas::Allocate(int32 Width, int32 Height, int32& OutPage, int32& OutX, int32& OutY)
{
    const int32 PaddedWidth = Width + 1;
    const int32 PaddedHeight = Height + 1;
    if (PaddedWidth > PageSize || PaddedHeight > PageSize)
    {
        return false;
    }
    FPage* Page = &Pages.back();
    if (Page->ShelfX + PaddedWidth > PageSize)
    {
        Page->ShelfY += Page->ShelfHeight + 1;
        Page->ShelfX = 0;
        Page->ShelfHeight = 0;
    }
    if (Page->ShelfY + PaddedHeight > PageSize)
    {
        AddPage();
        Page = &Pages.back();
    }
    OutPage = GetNumPages() - 1;
    OutX = Page->ShelfX;
    OutY = Page->ShelfY;
    // On a fresh page 0 a 10 x 12 glyph lands at (5, 0); ShelfX becomes 16 and ShelfHeight 13, so
    // the next shelf starts at Y 14.
    Page->ShelfX += PaddedWidth;
    Page->ShelfHeight = std::max(Page->ShelfHeight, PaddedHeight);
    return true;
}
