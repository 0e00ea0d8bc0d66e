/*
 * Reads a city mesh file for its palette alone, decodes the composite bitmap with that palette,
 * then cuts the wanted cell out of one of its images. Each step needs the result of the one
 * before, and the first failure ends the read; its error text stays here, so callers learn only
 * that it failed.
 */
#include "City/Hangar/HangarSkinCell.h"

#include "Core/Files/Paths.h"
#include "OriginalData/City/AtlasTile.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Install/OriginalGameFiles.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

namespace
{
constexpr int32 SheetImageIndex = 40;
}

bool ReadHangarSkinCell(const std::string& OriginalGameRoot, int32 Cell, FQuorlImage& OutCell)
{
    if (OriginalGameRoot.empty())
    {
        return false;
    }
    std::string Error;
    FQuorlMeshFile PaletteFile;
    if (!FQuorlMeshFile::Read(FPaths::Combine(OriginalGameRoot, OriginalGameFiles::CityMeshFolder,
                                              OriginalGameFiles::CityMeshFileNames[0]),
                              PaletteFile, Error))
    {
        return false;
    }
    FQuorlCompositeBitmap Bitmap;
    if (!FQuorlCompositeBitmap::Read(FPaths::Combine(OriginalGameRoot, OriginalGameFiles::CityBitmap),
                                     PaletteFile.Palette, Bitmap, Error, true))
    {
        return false;
    }
    const FQuorlImage* const Sheet = Bitmap.GetImage(SheetImageIndex);
    // Sheet is tested first because the extraction dereferences it.
    return Sheet && ExtractAtlasTile(*Sheet, Cell, OutCell, Error);
}
