/*
 * Loads the mesh library of a root on the first request and hands the same shared instance, or the
 * same stored error, to later callers.
 */
#include "OriginalData/QuorlMeshLibraryCache.h"

#include "Core/Files/Paths.h"

#include <map>
#include <mutex>

namespace
{
struct FSharedLibraryEntry
{
    std::shared_ptr<const FQuorlMeshLibrary> Library;
    std::string Error;
};
} // namespace

std::shared_ptr<const FQuorlMeshLibrary> LoadSharedQuorlMeshLibrary(const std::string& Root, std::string& OutError)
{
    static std::mutex Mutex;
    static std::map<std::string, FSharedLibraryEntry> Entries;
    const std::string Key = FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), Root);
    // Held during the load too, so two threads asking for one root cannot both parse it; requests
    // for other roots wait meanwhile.
    const std::lock_guard Lock(Mutex);
    auto Found = Entries.find(Key);
    if (Found == Entries.end())
    {
        FSharedLibraryEntry Entry;
        auto Library = std::make_shared<FQuorlMeshLibrary>();
        if (Library->LoadFromOriginalGameRoot(Key, Entry.Error))
        {
            // Moved in only after a successful load: a null Library marks a failed root.
            Entry.Library = std::move(Library);
        }
        Found = Entries.emplace(Key, std::move(Entry)).first;
    }
    if (!Found->second.Library)
    {
        OutError = Found->second.Error;
    }
    return Found->second.Library;
}
