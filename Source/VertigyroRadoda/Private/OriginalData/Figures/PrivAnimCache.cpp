/*
 * Loads the people art of a data root once and hands the same read-only object to later callers.
 * LoadPrivAnimCache looks the absolute root up among the loaded roots, then among the failed ones,
 * and only then reads files through ReadCache. That reads the figures, the palette and the head
 * images in this order, the bitmap needing the palette. Without figures or palette the load fails;
 * missing heads are tolerated. The two maps are shared without a lock.
 */
#include "OriginalData/Figures/PrivAnimCache.h"

#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Images/QuorlCompositeBitmap.h"
#include "OriginalData/Install/OriginalGameFiles.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <utility>

namespace
{
// The city mesh files, the first one also in upper case.
constexpr const char* PaletteMeshFiles[] = {OriginalGameFiles::CityMeshFileNames[0], "VYR3D1.QRL",
                                            OriginalGameFiles::CityMeshFileNames[1],
                                            OriginalGameFiles::CityMeshFileNames[2]};
constexpr const char* HeadBitmapFiles[] = {OriginalGameFiles::CityBitmap, "BMP/vyr3d.bmp"};

// Game thread only, like every user of the people art.
std::map<std::string, std::shared_ptr<const FPrivAnimCache>>& CacheByRoot()
{
    static std::map<std::string, std::shared_ptr<const FPrivAnimCache>> Caches;
    return Caches;
}

// What later calls report for each root that failed, by key: the root and the first cause.
std::map<std::string, std::string>& FailedRoots()
{
    static std::map<std::string, std::string> Failed;
    return Failed;
}

bool ReadFirstPalette(const std::string& Root, std::vector<FColor>& OutPalette)
{
    for (const char* const Name : PaletteMeshFiles)
    {
        const std::string Path = FPaths::Combine(Root, OriginalGameFiles::CityMeshFolder, Name);
        FQuorlMeshFile File;
        std::string Ignored;
        // A file that is missing, unreadable or has no palette just passes the search on to the
        // next name; its error text is dropped.
        if (FPaths::FileExists(Path) && FQuorlMeshFile::Read(Path, File, Ignored) && !File.Palette.empty())
        {
            OutPalette = std::move(File.Palette);
            return true;
        }
    }
    return false;
}

// A missing or undecodable bitmap leaves the heads empty: figures are then drawn untextured.
void ReadHeadImages(const std::string& Root, FPrivAnimCache& Cache)
{
    for (const char* const Name : HeadBitmapFiles)
    {
        const std::string Path = FPaths::Combine(Root, Name);
        if (!FPaths::FileExists(Path))
        {
            continue;
        }
        FQuorlCompositeBitmap Bitmap;
        std::string Ignored;
        if (FQuorlCompositeBitmap::Read(Path, Cache.Palette, Bitmap, Ignored, true))
        {
            for (const int32 Id : GetFigureHeadImageIds())
            {
                // An id the bitmap lacks gets no entry, so the map can hold fewer images than the
                // table has ids.
                if (const FQuorlImage* const Image = Bitmap.GetImage(Id))
                {
                    // Copied, because the bitmap goes out of scope here.
                    Cache.HeadImages[Id] = *Image;
                }
            }
        }
        // The first bitmap that exists settles the search, even if it could not be read; the other
        // spelling is tried only when the file is missing.
        return;
    }
}

// Reads under the absolute root; messages name the root as the caller gave it.
bool ReadCache(const std::string& AbsoluteRoot, const std::string& Root, FPrivAnimCache& Cache, std::string& OutError)
{
    const std::string FigurePath = FindPrivAnimDfPath(AbsoluteRoot);
    if (FigurePath.empty())
    {
        OutError = Printf("privanim.df not found under '%s/X'.", Root.c_str());
        return false;
    }
    if (!ReadPrivAnimDf(FigurePath, Cache.Data, OutError))
    {
        return false;
    }
    if (!ReadFirstPalette(AbsoluteRoot, Cache.Palette))
    {
        OutError = Printf("No GEO CMAP palette found under '%s/GEO'.", Root.c_str());
        return false;
    }
    ReadHeadImages(AbsoluteRoot, Cache);
    return true;
}
} // namespace

const std::array<int32, 11>& GetFigureHeadImageIds()
{
    // The position is the head variant, so the order matters and must not be sorted: variant 5 is
    // image 65, variant 6 image 47.
    static const std::array<int32, 11> Ids = {4, 5, 44, 45, 46, 65, 47, 66, 48, 49, 67};
    return Ids;
}

std::shared_ptr<const FPrivAnimCache> LoadPrivAnimCache(const std::string& Root, std::string& OutError)
{
    // The absolute path makes different spellings of a relative root share an entry, and keeps
    // entries apart when the current directory changes.
    const std::string Key = FPaths::ConvertRelativePathToFull(Root);
    if (const auto Found = CacheByRoot().find(Key); Found != CacheByRoot().end())
    {
        return Found->second;
    }
    if (const auto Failed = FailedRoots().find(Key); Failed != FailedRoots().end())
    {
        OutError = Failed->second;
        return nullptr;
    }
    auto Cache = std::make_shared<FPrivAnimCache>();
    if (!ReadCache(Key, Root, *Cache, OutError))
    {
        // The first caller gets the bare cause; this longer text is for later ones. The partly
        // filled cache is dropped, and since a known root returns earlier, a root is never in both
        // maps.
        FailedRoots().emplace(
            Key, Printf("privanim data under '%s' previously failed to load: %s", Root.c_str(), OutError.c_str()));
        return nullptr;
    }
    CacheByRoot().emplace(Key, Cache);
    return Cache;
}
