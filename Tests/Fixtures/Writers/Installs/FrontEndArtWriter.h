#pragma once

#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include <span>

// An original bitmap of the test palette: a field of one index inside a two-pixel frame.
struct FFramedBitmapSpec
{
    const char* Name;
    int32 Width;
    int32 Height;
    uint8 Fill;
    uint8 Frame;
    // Strips of two halves (unlit, lit) give the right half this index; 0 keeps one field.
    uint8 LitHalf = 0;
};
// Each as "BMP/<Name>.BMP" of the install.
void WriteFramedBitmaps(const FHangarArtFolders& Folders, std::span<const FFramedBitmapSpec> Specs);

// The original front-end bitmaps at their original sizes (main menu art MAIN1 to MAIN5, the
// button strip, the message box, the sky, the career screen and its highlight frames, the dialog of the
// pickers, the options dialog and the horizontal slider's thumb and track), each a
// framed field of the test palette, so pages built on them can be looked at and their pieces told
// apart.
void WriteFrontEndBitmaps(const FHangarArtFolders& Folders);
// The five lit-row pictures of the upscaled main menu from row 1 up to LitRowCount, and the
// picture with the rows off.
void WriteUpscaledMainMenuPictures(const FHangarArtFolders& Folders, int32 LitRowCount = 5);
// The in-city menus' bitmaps: the play menu, the sound, city and control settings, the city
// slider track and the slider thumbs and track (without the horizontal thumb on request, even
// when the front-end set wrote one).
void WriteInCityMenuBitmaps(const FHangarArtFolders& Folders, bool bWithHorizontalThumb = true);
// The check-up dialog's bitmaps: its panel, the vertical slider's thumb and the button strip.
void WriteCheckupBitmaps(const FHangarArtFolders& Folders);
// The hangar screen's bitmaps: the day and night hangar, the button strips, both catalogue pages
// with every model picture and tab strip, the inventory with its check mark and the mission log.
void WriteHangarMenuBitmaps(const FHangarArtFolders& Folders);
