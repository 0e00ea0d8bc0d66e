/*
 * Keeps two process-wide caches, each a map local to its function and guarded by its own mutex:
 * load results by root, and built triangles by object, palette and build settings. Nothing is ever
 * removed, so what is cached stays until the process ends. The triangle cache compares addresses,
 * not contents, so an object or palette passed to it must not be changed or freed afterwards.
 */
#include "OriginalData/Mesh/QuorlMeshLibraryCache.h"

#include "Core/Files/Paths.h"

#include <map>
#include <mutex>
#include <tuple>

namespace
{
struct FSharedLibraryEntry
{
    std::shared_ptr<const FQuorlMeshLibrary> Library;
    std::string Error;
};

// Objects and palettes of shared libraries live for the process, so their addresses are keys.
using FTriangleKey =
    std::tuple<const FQuorlMeshObject*, const std::vector<FColor>*, float, float, bool, float, float, float, float>;
} // namespace

std::shared_ptr<const FQuorlMeshLibrary> LoadSharedQuorlMeshLibrary(const std::string& Root, std::string& OutError)
{
    static std::mutex Mutex;
    static std::map<std::string, FSharedLibraryEntry> Entries;
    const std::string Key = FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), Root);
    // Held during the load as well, so threads asking for the same root wait for one read instead
    // of each starting their own. Requests for other roots wait too.
    const std::lock_guard Lock(Mutex);
    auto Found = Entries.find(Key);
    if (Found == Entries.end())
    {
        FSharedLibraryEntry Entry;
        auto Library = std::make_shared<FQuorlMeshLibrary>();
        // On failure the partly filled library is dropped and the entry keeps a null pointer,
        // which marks the root as failed for later calls.
        if (Library->LoadFromOriginalGameRoot(Key, Entry.Error))
        {
            Entry.Library = std::move(Library);
        }
        Found = Entries.emplace(Key, std::move(Entry)).first;
    }
    // OutError is written only for a failed root; on success the caller's text is left as it was.
    if (!Found->second.Library)
    {
        OutError = Found->second.Error;
    }
    return Found->second.Library;
}

std::shared_ptr<const FMeshTriangleBuffers> GetSharedTriangleBuffers(const FQuorlMeshObject& Object,
                                                                     const std::vector<FColor>* Palette,
                                                                     float UnitsPerCm, float Scale, bool bTwoSided,
                                                                     const FLinearColor& FallbackColor)
{
    static std::mutex Mutex;
    static std::map<FTriangleKey, std::shared_ptr<const FMeshTriangleBuffers>> Built;
    // The floats are compared exactly, so even a tiny difference in Scale or in the fallback
    // colour builds and keeps another set.
    const FTriangleKey Key(&Object, Palette, UnitsPerCm, Scale, bTwoSided, FallbackColor.R, FallbackColor.G,
                           FallbackColor.B, FallbackColor.A);
    const std::lock_guard Lock(Mutex);
    // A new key gets a null pointer here, which is how a set not yet built is recognised.
    std::shared_ptr<const FMeshTriangleBuffers>& Slot = Built[Key];
    if (!Slot)
    {
        auto Buffers = std::make_shared<FMeshTriangleBuffers>();
        Object.BuildTriangleBuffers(Palette, UnitsPerCm, Scale, bTwoSided, FallbackColor, *Buffers);
        Slot = std::move(Buffers);
    }
    return Slot;
}
