/*
 * Paints stand-alone menu pictures into an install, each a flat field of one palette index inside
 * a frame. The public bitmap functions each hold a table of names, sizes and indices and pass it
 * to WriteFramedBitmaps, which makes the pixels with FramedField and saves them through
 * FHangarArtFolders. The sets share some names, such as BUTTON and SLIDERTH, under the same path,
 * so the order of calls matters when a test writes several sets into one install.
 */
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<uint8> FramedField(const FFramedBitmapSpec& Spec)
{
    std::vector<uint8> Indices;
    Indices.reserve(static_cast<std::size_t>(Spec.Width) * Spec.Height);
    for (int32 Y = 0; Y < Spec.Height; ++Y)
    {
        for (int32 X = 0; X < Spec.Width; ++X)
        {
            // The frame is tested before the halves, so a two-half strip keeps its frame all
            // round. MAIN4 is 120 wide: between its top and bottom frame rows, columns 0, 1, 118
            // and 119 get 20, columns 2 to 59 get 110 and columns 60 to 117 get 130.
            const bool bEdge = X < 2 || Y < 2 || X >= Spec.Width - 2 || Y >= Spec.Height - 2;
            const bool bLit = Spec.LitHalf != 0 && X >= Spec.Width / 2;
            Indices.push_back(bEdge ? Spec.Frame : bLit ? Spec.LitHalf : Spec.Fill);
        }
    }
    return Indices;
}
} // namespace

void WriteFramedBitmaps(const FHangarArtFolders& Folders, std::span<const FFramedBitmapSpec> Specs)
{
    for (const FFramedBitmapSpec& Spec : Specs)
    {
        // The indices run row by row from y = 0, as in WriteBitmap's own pattern. A spec needs a
        // width and height above zero, since an empty index list would make WriteBitmap paint that
        // pattern instead.
        Folders.WriteBitmap(Folders.InstallFile("BMP/" + std::string(Spec.Name) + ".BMP"), Spec.Width, Spec.Height,
                            FramedField(Spec));
    }
}

void WriteFrontEndBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Specs[] = {
        {"MAIN1", 425, 414, 40, 90},       {"MAIN2", 81, 29, 60, 90},        {"MAIN3", 213, 165, 70, 90},
        {"MAIN4", 120, 312, 110, 20, 130}, {"MAIN5", 78, 297, 120, 20, 130}, {"BUTTON", 300, 28, 150, 30},
        {"MBOX", 465, 353, 200, 100},      {"SKYCOOL", 320, 240, 180, 180},  {"CAREER", 614, 435, 50, 90},
        {"CARSEL", 557, 743, 140, 30},     {"MENU4", 510, 436, 125, 210},    {"RENDER", 594, 435, 210, 100},
        {"SLIDERTH", 22, 18, 230, 20},     {"SLIDERBH", 192, 32, 170, 20},
    };
    WriteFramedBitmaps(Folders, Specs);
}

void WriteInCityMenuBitmaps(const FHangarArtFolders& Folders, bool bWithHorizontalThumb)
{
    const FFramedBitmapSpec Specs[] = {
        {"PLAYMENU", 343, 433, 40, 90}, {"SOUND", 550, 434, 60, 90},   {"CITYSET", 594, 435, 70, 90},
        {"SLIDCITY", 26, 202, 110, 20}, {"SLIDERTV", 26, 14, 200, 30}, {"SLIDERBH", 192, 32, 120, 20},
        {"INPUT", 594, 435, 80, 90},
    };
    WriteFramedBitmaps(Folders, Specs);
    // The thumb here is 14 x 26, not the 22 x 18 of the front-end set. With false the file is
    // deleted, so this call has to come after WriteFrontEndBitmaps; removing a file that is not
    // there does no harm.
    if (bWithHorizontalThumb)
    {
        const FFramedBitmapSpec HorizontalThumb[] = {{"SLIDERTH", 14, 26, 180, 30}};
        WriteFramedBitmaps(Folders, HorizontalThumb);
    }
    else
    {
        // The front-end set has one too.
        std::filesystem::remove(Folders.InstallFile("BMP/SLIDERTH.BMP"));
    }
}

void WriteUpscaledMainMenuPictures(const FHangarArtFolders& Folders, int32 LitRowCount)
{
    // Twice MAIN1's 425 x 414 in both directions.
    Folders.WritePng(Folders.SlateFile("MAIN1-upscaled-rows-off.png"), 850, 828);
    // Rows count from 1 in the file names. A LitRowCount of 0 leaves just the rows-off picture,
    // and lit rows written by an earlier call with a larger count stay in the folder.
    for (int32 Row = 1; Row <= LitRowCount; ++Row)
    {
        Folders.WritePng(Folders.SlateFile("MAIN1-upscaled-row" + std::to_string(Row) + "-on.png"), 850, 828);
    }
}

void WriteCheckupBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Specs[] = {
        {"CHECKUP", 444, 462, 60, 200},
        {"SLIDERTV", 26, 14, 200, 30},
        {"BUTTON", 300, 28, 150, 30},
    };
    WriteFramedBitmaps(Folders, Specs);
}

void WriteHangarMenuBitmaps(const FHangarArtFolders& Folders)
{
    const FFramedBitmapSpec Specs[] = {
        {"DHANGAR", 640, 480, 70, 90},   {"NHANGAR", 640, 480, 20, 90},   {"BUTTON", 300, 28, 150, 30},
        {"CAT_BTN", 258, 28, 160, 30},   {"CATALOG", 640, 480, 60, 200},  {"CATALOGE", 640, 480, 110, 200},
        {"CAT_SCHW", 430, 228, 180, 90}, {"CAT_JET", 430, 228, 180, 90},  {"CAT_HUGH", 430, 228, 180, 90},
        {"CAT_MD5", 430, 228, 180, 90},  {"CAT_BELL", 430, 228, 180, 90}, {"CAT_AUG", 430, 228, 180, 90},
        {"CAT_DAUP", 430, 228, 180, 90}, {"CAT_MDE", 430, 228, 180, 90},  {"CAT_SCHT", 470, 40, 125, 30},
        {"CAT_JETT", 470, 40, 125, 30},  {"CAT_HUGT", 470, 40, 125, 30},  {"CAT_MD5T", 470, 40, 125, 30},
        {"CAT_BELT", 470, 40, 125, 30},  {"CAT_AUGT", 470, 40, 125, 30},  {"CAT_DAUT", 470, 40, 125, 30},
        {"CAT_MDET", 470, 40, 125, 30},  {"CAT_EQUT", 470, 40, 125, 30},  {"INVNTORY", 640, 480, 210, 100},
        {"INVNCHK", 18, 15, 230, 20},    {"MSSNLOG", 640, 480, 50, 90},
    };
    WriteFramedBitmaps(Folders, Specs);
}
