/*
 * Looks up a file under a root from a list of possible names, with a strict pass over the whole
 * list before a lenient one.
 */
#include "OriginalData/Install/DfFileCandidates.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"

std::string FindFirstExistingCandidate(const std::string& Root, std::span<const char* const> Candidates)
{
    const IFileManager& Files = IFileManager::Get();
    for (const char* const Candidate : Candidates)
    {
        const std::string Path = FPaths::Combine(Root, Candidate);
        // The resolved path equals the joined one when the name on disk has this exact spelling.
        if (Files.FileExists(Path) && Files.ResolvePath(Path) == Path)
        {
            return Path;
        }
    }
    for (const char* const Candidate : Candidates)
    {
        const std::string Path = FPaths::Combine(Root, Candidate);
        if (Files.FileExists(Path))
        {
            return Files.ResolvePath(Path);
        }
    }
    return std::string();
}
