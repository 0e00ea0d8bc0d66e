/*
 * Keeps one texture per sheet and per head image for the whole process. Both lookups hold weak
 * pointers in static maps, return the texture while it lives and otherwise make it again under the
 * owner from GetSharedOwner. The sheet lookup also remembers a failure, together with the size and
 * time of the file that caused it.
 */
#include "OriginalAssets/PeopleArtTextures.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Object/ObjectGlobals.h"
#include "Object/WeakObjectPtr.h"
#include "OriginalAssets/PeopleSpriteSheetAssets.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Figures/PrivAnimCache.h"
#include "OriginalData/People/PeopleSpriteSheet.h"
#include "Render/Texture/Texture2D.h"

#include <array>
#include <map>

namespace
{
// What a failed sheet file looked like, so that a copy the player adds or replaces is read again.
struct FFileStamp
{
    int64 Size = -1;
    int64 ModifiedSeconds = -1;

    static FFileStamp OfSheet(const std::string& OriginalGameRoot)
    {
        const std::string Path = GetPeople1BmpPath(OriginalGameRoot);
        const IFileManager& Files = IFileManager::Get();
        return {Files.FileSize(Path), Files.GetTimeStamp(Path)};
    }
    bool operator==(const FFileStamp&) const = default;
};

// Holds either a texture or a failure: Error is empty while a load has succeeded, and FailedFile
// has meaning only while Error is set.
struct FSheetEntry
{
    TWeakObjectPtr<UTexture2D> Texture;
    std::string Error; // set once the sheet failed
    FFileStamp FailedFile;
};

using FHeadTextures = std::array<TWeakObjectPtr<UTexture2D>, 11>;

// Owning the textures by name keeps them apart from any world or agent.
UObject* GetSharedOwner()
{
    static TWeakObjectPtr<UObject> Owner;
    // The static pointer is weak and does not keep the owner alive, so a destroyed owner is
    // replaced here.
    if (!Owner.IsValid())
    {
        Owner = NewObject<UObject>(nullptr, "VertigyroPeopleArt");
    }
    return Owner.Get();
}
} // namespace

bool LoadSharedPeople1Texture(const std::string& OriginalGameRoot, UTexture2D*& OutTexture, std::string& OutError)
{
    OutTexture = nullptr;
    // An empty root goes straight to the loader and gets no entry in the map.
    if (OriginalGameRoot.empty())
    {
        return LoadPeople1Texture(nullptr, OriginalGameRoot, OutTexture, OutError);
    }
    static std::map<std::string, FSheetEntry> Sheets;
    // The full path is the key, so a relative and an absolute spelling of one root share an entry.
    FSheetEntry& Entry = Sheets[FPaths::ConvertRelativePathToFull(OriginalGameRoot)];
    if (!Entry.Error.empty())
    {
        if (FFileStamp::OfSheet(OriginalGameRoot) == Entry.FailedFile)
        {
            OutError = Entry.Error;
            return false;
        }
        // The file has changed since the failure, so the old message must go before the new
        // attempt.
        Entry.Error.clear();
    }
    if (UTexture2D* const Kept = Entry.Texture.Get())
    {
        OutTexture = Kept;
        return true;
    }
    UTexture2D* Made = nullptr;
    if (!LoadPeople1Texture(GetSharedOwner(), OriginalGameRoot, Made, Entry.Error))
    {
        Entry.FailedFile = FFileStamp::OfSheet(OriginalGameRoot);
        OutError = Entry.Error;
        return false;
    }
    Entry.Texture = Made;
    OutTexture = Made;
    return true;
}

UTexture2D* GetSharedFigureHeadTexture(const FPrivAnimCache& Cache, int32 HeadImageIndex)
{
    const auto& Ids = GetFigureHeadImageIds();
    if (HeadImageIndex < 0 || HeadImageIndex >= static_cast<int32>(Ids.size()))
    {
        return nullptr;
    }
    // Caches live for the process, so their addresses name their roots.
    static std::map<const FPrivAnimCache*, FHeadTextures> HeadsByCache;
    // There are 11 slots, so the head table must not grow past 11 entries without FHeadTextures
    // growing too.
    TWeakObjectPtr<UTexture2D>& Slot = HeadsByCache[&Cache][static_cast<size_t>(HeadImageIndex)];
    if (UTexture2D* const Kept = Slot.Get())
    {
        return Kept;
    }
    const auto Found = Cache.HeadImages.find(Ids[static_cast<size_t>(HeadImageIndex)]);
    // A missing image leaves the slot empty, and a later call looks for it again.
    if (Found == Cache.HeadImages.end())
    {
        return nullptr;
    }
    UTexture2D* const Made =
        CreateTransientTextureFromImage(GetSharedOwner(), Found->second, RuntimeTextureNames::FigureHead);
    Slot = Made;
    return Made;
}
