#include "OriginalData/Install/OriginalDataRoots.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/AsciiWhitespace.h"

#include <array>
#include <sys/stat.h>

namespace
{
struct FRootCandidate
{
    bool bUnderContentDir; // else under the project folder
    const char* Relative;
};

// In the order tried; the first is the default folder.
constexpr std::array<FRootCandidate, 6> RootCandidates = {{
    {false, "../Vertigyro"},
    {false, "Vertigyro"},
    {true, "OriginalGame"},
    {false, "Reference/VertigyroOriginalGame"},
    {false, "../Reference/VertigyroOriginalGame"},
    {false, "../../Reference/VertigyroOriginalGame"},
}};

// In the order tried. The file manager ignores letter case, so an upper-case name only repeats the
// test before it; the list keeps the fixed order anyway.
constexpr std::array<const char*, 8> RootMarkerFolders = {"cities", "CITIES", "bmp",   "BMP",
                                                          "geo",    "GEO",    "tweak", "TWEAK"};

// The folders a root holds besides "cities", in the order a missing one is named.
constexpr std::array<const char*, 5> ArtFolders = {"bmp", "geo", "x", "tweak", "sound"};

// The prepared instruction file ships in this folder of the content directory.
constexpr const char* PreparedPlaceholderFolder = "Vertigyro";

constexpr const char* PlaceholderInstructionText =
    "Put the contents of your original Vertigyro install in THIS folder\r\n"
    "- bmp\\, cities\\, geo\\, sound\\, tweak\\ and x\\, not the folder itself.\r\n"
    "\r\n"
    "Official project builds include the required data automatically. If you see this,\r\n"
    "the package was built without it or the Vertigyro folder was removed.\r\n";

std::string MakeRootCandidate(std::string_view Base, std::string_view Relative)
{
    return FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(FPaths::Combine(Base, Relative)));
}

// True when anything at all is at Path, a symbolic link included (dangling or not), in the exact
// spelling or in the one the file manager would resolve to.
bool PathEntryExists(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0 || lstat(IFileManager::Get().ResolvePath(Path).c_str(), &Info) == 0;
}
} // namespace

std::string GetDefaultOriginalGameFolder()
{
    return MakeRootCandidate(FPaths::ProjectDir(), RootCandidates[0].Relative);
}

void GetOriginalGameRootCandidates(std::vector<std::string>& OutCandidates)
{
    OutCandidates.clear();
    const std::string ProjectDir = FPaths::ProjectDir();
    const std::string ContentDir = FPaths::ProjectContentDir();
    for (const FRootCandidate& Candidate : RootCandidates)
    {
        OutCandidates.push_back(
            MakeRootCandidate(Candidate.bUnderContentDir ? ContentDir : ProjectDir, Candidate.Relative));
    }
}

bool IsValidOriginalGameRoot(const std::string& Root)
{
    // An empty root would join to relative marker paths that might exist in the working folder.
    if (Root.empty())
    {
        return false;
    }
    const IFileManager& FileManager = IFileManager::Get();
    if (!FileManager.DirectoryExists(Root))
    {
        return false;
    }
    for (const char* Marker : RootMarkerFolders)
    {
        if (FileManager.DirectoryExists(FPaths::Combine(Root, Marker)))
        {
            return true;
        }
    }
    return false;
}

std::string FindOriginalGameRoot()
{
    return FindOriginalGameRootMatching(IsValidOriginalGameRoot);
}

std::string FindOriginalGameRootMatching(const std::function<bool(const std::string&)>& Predicate)
{
    std::vector<std::string> Candidates;
    GetOriginalGameRootCandidates(Candidates);
    for (const std::string& Candidate : Candidates)
    {
        if (Predicate(Candidate))
        {
            return Candidate;
        }
    }
    return std::string();
}

std::string ResolveOriginalGameFolder(std::string_view Relative)
{
    std::vector<std::string> Candidates;
    GetOriginalGameRootCandidates(Candidates);
    for (const std::string& Candidate : Candidates)
    {
        std::string Folder = FPaths::NormalizeDirectoryName(FPaths::Combine(Candidate, Relative));
        if (IFileManager::Get().DirectoryExists(Folder))
        {
            return Folder;
        }
    }
    return std::string();
}

std::string ResolveOriginalGameFile(std::string_view Relative)
{
    std::vector<std::string> Candidates;
    GetOriginalGameRootCandidates(Candidates);
    for (const std::string& Candidate : Candidates)
    {
        std::string File = FPaths::NormalizeFilename(FPaths::Combine(Candidate, Relative));
        if (IFileManager::Get().FileExists(File))
        {
            return File;
        }
    }
    return std::string();
}

std::string FindOriginalGameRootOneFolderTooDeep()
{
    std::vector<std::string> Candidates;
    GetOriginalGameRootCandidates(Candidates);
    const IFileManager& FileManager = IFileManager::Get();
    for (const std::string& Candidate : Candidates)
    {
        if (!FileManager.DirectoryExists(Candidate) || IsValidOriginalGameRoot(Candidate))
        {
            continue;
        }
        std::vector<std::string> Children;
        FileManager.FindFiles(Children, FPaths::Combine(Candidate, "*"), false, true);
        for (const std::string& Child : Children)
        {
            std::string Nested = FPaths::Combine(Candidate, Child);
            if (IsValidOriginalGameRoot(Nested))
            {
                return Nested;
            }
        }
    }
    return std::string();
}

std::vector<std::string> ListMissingOriginalGameArtFolders(const std::string& Root)
{
    std::vector<std::string> Missing;
    for (const char* Folder : ArtFolders)
    {
        if (Root.empty() || !IFileManager::Get().DirectoryExists(FPaths::Combine(Root, Folder)))
        {
            Missing.emplace_back(Folder);
        }
    }
    return Missing;
}

void EnsureOriginalGamePlaceholder()
{
    if (!FindOriginalGameRoot().empty())
    {
        return;
    }

    const IFileManager& FileManager = IFileManager::Get();
    const std::string DefaultFolder = GetDefaultOriginalGameFolder();
    if (!FileManager.DirectoryExists(DefaultFolder) && !FileManager.MakeDirectory(DefaultFolder, true))
    {
        return;
    }

    // Anything already at the path, a planted link included, is left alone: the writes below
    // replace the entry by rename and never write through it.
    const std::string PlaceholderPath = FPaths::Combine(DefaultFolder, OriginalGamePlaceholderFileName);
    if (PathEntryExists(PlaceholderPath))
    {
        return;
    }

    const std::string PreparedPath =
        FPaths::Combine(FPaths::ProjectContentDir(), PreparedPlaceholderFolder, OriginalGamePlaceholderFileName);
    if (FileManager.Copy(PlaceholderPath, PreparedPath, true))
    {
        return;
    }
    FFileHelper::SaveStringToFile(PlaceholderInstructionText, PlaceholderPath);
}

FText MakeMissingOriginalGameDataText()
{
    const FText& Pattern = NSLOCTEXT("VertigyroOriginalGamePaths", "MissingOriginalGameData",
                                     "The original Vertigyro game files have to be in place.\nPut them in:\n{0}");
    const FText Missing = FText::Format(Pattern, FText::AsCultureInvariant(GetDefaultOriginalGameFolder()));
    const std::string TooDeep = FindOriginalGameRootOneFolderTooDeep();
    if (TooDeep.empty())
    {
        return Missing;
    }
    // The usual slip: the install's own folder copied in, rather than what it holds.
    const FText& TooDeepPattern =
        NSLOCTEXT("VertigyroOriginalGamePaths", "OriginalGameDataTooDeep",
                  "{0}\n\nThey were found one folder too deep, in:\n{1}\nMove what that folder holds up one level.");
    return FText::Format(TooDeepPattern, Missing, FText::AsCultureInvariant(TooDeep));
}

std::string ResolvePreferredOriginalGameRoot(std::string_view Preferred)
{
    const std::string_view Trimmed = TrimAsciiWhitespace(Preferred);
    if (Trimmed.empty())
    {
        return FindOriginalGameRoot();
    }
    const std::string Root =
        FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(FPaths::ProjectDir(), Trimmed));
    return IsValidOriginalGameRoot(Root) ? Root : FindOriginalGameRoot();
}
