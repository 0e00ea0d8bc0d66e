/*
 * Turns paths written in any letter case into their on-disk spelling and runs the Linux file
 * system calls on the result. Public methods first pass their path through ResolvePath, then hand
 * it to the helpers above, which use the spelling exactly as given. Helpers that must see a
 * symbolic link itself use lstat, while those asking what a path leads to use stat, and that
 * choice decides how links are deleted, listed and descended into. No state is kept between calls,
 * so each answer reflects the disk at that moment. Failures come back as false, -1 or an empty
 * list.
 */
#include "Core/Files/FileManager.h"

#include "Core/Files/AtomicFileWriter.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string JoinComponent(const std::string& Directory, const std::string_view Name)
{
    // An empty Directory stands for the current one, so Name stays relative; adding a slash here
    // would turn it into a path from the root.
    if (Directory.empty())
    {
        return std::string(Name);
    }
    std::string Result = Directory;
    if (Result.back() != '/')
    {
        Result += '/';
    }
    Result += Name;
    return Result;
}

bool PathExistsExactly(const std::string& Path)
{
    struct stat Info;
    // lstat does not follow links, so a dangling symbolic link counts as existing and can still be
    // resolved, moved or protected from replacement.
    return lstat(Path.c_str(), &Info) == 0;
}

// The names in Directory, without "." and "..". Empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& Directory)
{
    std::vector<std::string> Names;
    DIR* Handle = opendir(Directory.empty() ? "." : Directory.c_str());
    if (Handle == nullptr)
    {
        return Names;
    }
    // The names are copied because a later readdir may overwrite the entry. The handle is closed
    // before returning, so recursive callers hold no descriptor per level and may delete entries
    // while walking the list.
    while (const dirent* Entry = readdir(Handle))
    {
        const std::string_view Name(Entry->d_name);
        if (Name != "." && Name != "..")
        {
            Names.emplace_back(Name);
        }
    }
    closedir(Handle);
    // readdir gives no useful order; sorting makes results repeatable and gives
    // FindEntryIgnoringCase its byte order.
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Called once the exact spelling is known to be missing, so the first match in byte order wins.
bool FindEntryIgnoringCase(const std::string& Directory, const std::string_view Name, std::string& OutEntry)
{
    for (const std::string& Entry : ListDirectory(Directory))
    {
        if (EqualsIgnoreCase(Entry, Name))
        {
            OutEntry = Entry;
            return true;
        }
    }
    return false;
}

bool StatFollowingLinks(const std::string& Path, struct stat& OutInfo)
{
    // stat fails on an empty string, so the empty path that means the current directory is passed
    // as ".".
    return stat(Path.empty() ? "." : Path.c_str(), &OutInfo) == 0;
}

// GetPath("a/b/") gives "a/b" rather than "a", and lstat on "link/" follows the link, so callers
// that need the parent or the link itself strip first. The size test keeps the root "/" intact.
std::string StripTrailingSlash(std::string Path)
{
    while (Path.size() > 1 && Path.back() == '/')
    {
        Path.pop_back();
    }
    return Path;
}

bool MakeParentDirectory(const std::string& ResolvedPath)
{
    const std::string Parent = FPaths::GetPath(ResolvedPath);
    // An empty Parent means the file goes in the current directory, where there is nothing to
    // create.
    return Parent.empty() || IFileManager::Get().MakeDirectory(Parent, true);
}

// Deletes depth first, since rmdir needs an empty directory. A failure does not stop the walk:
// whatever can be removed is removed, and the result is false.
bool RemoveTree(const std::string& Directory)
{
    bool bRemovedAll = true;
    for (const std::string& Name : ListDirectory(Directory))
    {
        const std::string Child = JoinComponent(Directory, Name);
        struct stat Info;
        // lstat makes a link to a directory take the unlink branch, so its target stays untouched.
        // An entry that is already gone is skipped.
        if (lstat(Child.c_str(), &Info) != 0)
        {
            continue;
        }
        if (S_ISDIR(Info.st_mode))
        {
            // The recursive call stands first so that an earlier failure cannot short-circuit it
            // and leave this subtree unvisited.
            bRemovedAll = RemoveTree(Child) && bRemovedAll;
        }
        else if (unlink(Child.c_str()) != 0)
        {
            bRemovedAll = false;
        }
    }
    return rmdir(Directory.c_str()) == 0 && bRemovedAll;
}

bool CopyFileContents(const std::string& To, const std::string& From)
{
    // Opening a FIFO for reading would otherwise wait for a writer; O_NONBLOCK lets the open
    // return so that the regular-file test below can reject it.
    const int Source = open(From.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Source < 0)
    {
        return false;
    }
    struct stat Info;
    if (fstat(Source, &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        close(Source);
        return false;
    }
    FAtomicFileWriter Writer;
    std::string Error;
    // The destination is opened after the source has passed its checks, so a bad source does not
    // touch it.
    bool bSucceeded = Writer.Open(To, Error);
    std::vector<uint8> Buffer(1 << 16);
    while (bSucceeded)
    {
        const ssize_t Read = read(Source, Buffer.data(), Buffer.size());
        // A signal may interrupt read before any data arrives; that is no error, and the same read
        // is tried again.
        if (Read < 0 && errno == EINTR)
        {
            continue;
        }
        if (Read <= 0)
        {
            // Zero is the end of the file and a negative value is an error. After an error Commit
            // is skipped, so a partly read source does not replace the destination.
            bSucceeded = Read == 0;
            break;
        }
        bSucceeded = Writer.Write(Buffer.data(), Read, Error);
    }
    close(Source);
    return bSucceeded && Writer.Commit(Error);
}

// Backtracking to the most recent star alone is enough for patterns of only "*" and "?".
bool MatchWildcardIgnoringCase(const std::string_view Name, const std::string_view Wildcard)
{
    // For "abcbd" against "a*bd", the star first takes nothing and "b" matches, but "c" is not
    // "d". The star then takes "b", then "bc", after which "bd" matches and both ends are reached.
    std::size_t NameIndex = 0;
    std::size_t WildIndex = 0;
    std::size_t StarIndex = std::string_view::npos;
    std::size_t NameAtStar = 0;
    while (NameIndex < Name.size())
    {
        if (WildIndex < Wildcard.size() &&
            (Wildcard[WildIndex] == '?' || ToLowerAscii(Wildcard[WildIndex]) == ToLowerAscii(Name[NameIndex])))
        {
            ++NameIndex;
            ++WildIndex;
        }
        else if (WildIndex < Wildcard.size() && Wildcard[WildIndex] == '*')
        {
            StarIndex = WildIndex++;
            NameAtStar = NameIndex;
        }
        else if (StarIndex != std::string_view::npos)
        {
            // Retry just after the star with the star covering one more byte of Name. NameAtStar
            // only grows, so the loop ends.
            WildIndex = StarIndex + 1;
            NameIndex = ++NameAtStar;
        }
        else
        {
            return false;
        }
    }
    // Name is used up, so what is left of the pattern can match only if it is all stars, which may
    // stand for nothing.
    while (WildIndex < Wildcard.size() && Wildcard[WildIndex] == '*')
    {
        ++WildIndex;
    }
    return WildIndex == Wildcard.size();
}

void FindRecursive(std::vector<std::string>& FoundPaths, const std::string& Directory, const std::string& Wildcard,
                   const bool bFiles, const bool bDirectories)
{
    for (const std::string& Name : ListDirectory(Directory))
    {
        const std::string Child = JoinComponent(Directory, Name);
        struct stat LinkInfo;
        struct stat Info;
        // Both calls are needed: stat tells what the entry leads to, lstat whether it is a link. A
        // dangling link fails stat and is left out.
        if (lstat(Child.c_str(), &LinkInfo) != 0 || stat(Child.c_str(), &Info) != 0)
        {
            continue;
        }
        const bool bIsDirectory = S_ISDIR(Info.st_mode);
        if (((bIsDirectory && bDirectories) || (S_ISREG(Info.st_mode) && bFiles)) &&
            IFileManager::MatchesWildcard(Name, Wildcard))
        {
            // Added before descending, so a directory comes ahead of its contents.
            FoundPaths.push_back(Child);
        }
        // A linked directory can be reported but is not entered, since a link to one of its own
        // parents would make the recursion loop.
        if (bIsDirectory && !S_ISLNK(LinkInfo.st_mode))
        {
            FindRecursive(FoundPaths, Child, Wildcard, bFiles, bDirectories);
        }
    }
}
} // namespace

IFileManager& IFileManager::Get()
{
    // Built on the first call, and the language makes that first initialization thread-safe.
    static IFileManager Instance;
    return Instance;
}

std::string IFileManager::ResolvePath(const std::string& Path) const
{
    const std::string Normalized = FPaths::NormalizeFilename(Path);
    // The common case of a correct spelling costs one lstat and reads no directory.
    if (Normalized.empty() || PathExistsExactly(Normalized))
    {
        return Normalized;
    }

    // With "/data/maps" on disk, "/Data/Maps/new.txt" becomes "/data", then "/data/maps";
    // "new.txt" has no match and is kept, giving "/data/maps/new.txt".
    std::string Resolved = Normalized[0] == '/' ? "/" : "";
    bool bPrefixExists = true;
    std::size_t Start = 0;
    while (Start < Normalized.size())
    {
        std::size_t End = Normalized.find('/', Start);
        if (End == std::string::npos)
        {
            End = Normalized.size();
        }
        const std::string_view Component = std::string_view(Normalized).substr(Start, End - Start);
        Start = End + 1;
        if (Component.empty())
        {
            continue;
        }
        std::string Candidate = JoinComponent(Resolved, Component);
        // ListDirectory leaves out "." and "..", so they are taken as written. Once a component is
        // missing, the remaining ones skip the disk.
        if (!bPrefixExists || Component == "." || Component == ".." || PathExistsExactly(Candidate))
        {
            Resolved = std::move(Candidate);
            continue;
        }
        std::string Entry;
        if (FindEntryIgnoringCase(Resolved, Component, Entry))
        {
            Resolved = JoinComponent(Resolved, Entry);
        }
        else
        {
            // Nothing below a missing component can exist; the rest is kept as written.
            bPrefixExists = false;
            Resolved = std::move(Candidate);
        }
    }
    // The loop drops empty components and with them a final slash, so it is put back here.
    if (Normalized.back() == '/' && !Resolved.empty() && Resolved.back() != '/')
    {
        Resolved += '/';
    }
    return Resolved;
}

bool IFileManager::FileExists(const std::string& Path) const
{
    struct stat Info;
    return !Path.empty() && StatFollowingLinks(ResolvePath(Path), Info) && S_ISREG(Info.st_mode);
}

bool IFileManager::DirectoryExists(const std::string& Path) const
{
    struct stat Info;
    // Without the empty test, StatFollowingLinks would read an empty path as "." and report the
    // current directory.
    return !Path.empty() && StatFollowingLinks(ResolvePath(Path), Info) && S_ISDIR(Info.st_mode);
}

bool IFileManager::MakeDirectory(const std::string& Path, const bool bTree) const
{
    if (Path.empty())
    {
        return false;
    }
    const std::string Resolved = StripTrailingSlash(ResolvePath(Path));
    struct stat Info;
    if (StatFollowingLinks(Resolved, Info))
    {
        return S_ISDIR(Info.st_mode);
    }
    if (bTree)
    {
        const std::string Parent = FPaths::GetPath(Resolved);
        // Recursion ends at a parent that exists, at an empty parent for a relative path, or at
        // the root, whose GetPath is itself.
        if (!Parent.empty() && Parent != Resolved && !MakeDirectory(Parent, true))
        {
            return false;
        }
    }
    if (mkdir(Resolved.c_str(), 0777) == 0)
    {
        return true;
    }
    // Another process may create the directory between the stat above and mkdir. That counts as
    // success, but a file of the same name does not.
    return errno == EEXIST && StatFollowingLinks(Resolved, Info) && S_ISDIR(Info.st_mode);
}

bool IFileManager::Copy(const std::string& To, const std::string& From, const bool bReplace) const
{
    const std::string Source = ResolvePath(From);
    const std::string Destination = ResolvePath(To);
    // Without bReplace even a dangling link at the destination blocks the copy.
    if (!FileExists(Source) || (!bReplace && PathExistsExactly(Destination)))
    {
        return false;
    }
    return MakeParentDirectory(Destination) && CopyFileContents(Destination, Source);
}

bool IFileManager::Move(const std::string& To, const std::string& From, const bool bReplace) const
{
    const std::string Source = ResolvePath(From);
    const std::string Destination = ResolvePath(To);
    // Any kind of entry may be moved by rename, directories included, so this checks existence and
    // not FileExists.
    if (!PathExistsExactly(Source) || (!bReplace && PathExistsExactly(Destination)))
    {
        return false;
    }
    if (!MakeParentDirectory(Destination))
    {
        return false;
    }
    if (rename(Source.c_str(), Destination.c_str()) == 0)
    {
        return true;
    }
    // Across file systems a file is copied and the original removed.
    return errno == EXDEV && CopyFileContents(Destination, Source) && unlink(Source.c_str()) == 0;
}

bool IFileManager::Delete(const std::string& Path, const bool bRequireExists) const
{
    const std::string Resolved = ResolvePath(Path);
    struct stat Info;
    // An empty path is treated like a missing one. lstat means that deleting a link removes the
    // link and keeps its target.
    if (Path.empty() || lstat(Resolved.c_str(), &Info) != 0)
    {
        return !bRequireExists;
    }
    return !S_ISDIR(Info.st_mode) && unlink(Resolved.c_str()) == 0;
}

bool IFileManager::DeleteDirectory(const std::string& Path, const bool bRequireExists, const bool bTree) const
{
    const std::string Resolved = StripTrailingSlash(ResolvePath(Path));
    struct stat Info;
    if (Path.empty() || lstat(Resolved.c_str(), &Info) != 0)
    {
        return !bRequireExists;
    }
    // A symbolic link to a directory is refused here too, because lstat reports it as a link.
    if (!S_ISDIR(Info.st_mode))
    {
        return false;
    }
    return bTree ? RemoveTree(Resolved) : rmdir(Resolved.c_str()) == 0;
}

int64 IFileManager::FileSize(const std::string& Path) const
{
    struct stat Info;
    if (Path.empty() || !StatFollowingLinks(ResolvePath(Path), Info) || !S_ISREG(Info.st_mode))
    {
        return -1;
    }
    return static_cast<int64>(Info.st_size);
}

int64 IFileManager::GetTimeStamp(const std::string& Path) const
{
    struct stat Info;
    if (Path.empty() || !StatFollowingLinks(ResolvePath(Path), Info))
    {
        return -1;
    }
    // Directories have a time stamp as well; fractions of a second are dropped.
    return static_cast<int64>(Info.st_mtim.tv_sec);
}

void IFileManager::FindFiles(std::vector<std::string>& FoundNames, const std::string& PathWithWildcard,
                             const bool bFiles, const bool bDirectories) const
{
    FoundNames.clear();
    const std::string Normalized = FPaths::NormalizeFilename(PathWithWildcard);
    std::string Directory = Normalized;
    std::string Wildcard = "*";
    if (!Normalized.empty() && Normalized.back() != '/')
    {
        Directory = FPaths::GetPath(Normalized);
        Wildcard = FPaths::GetCleanFilename(Normalized);
    }
    if (Wildcard == "*.*")
    {
        Wildcard = "*";
    }
    // The pattern was split off first, so only the directory part is looked up on disk.
    const std::string ResolvedDirectory = ResolvePath(Directory);
    for (const std::string& Name : ListDirectory(ResolvedDirectory))
    {
        struct stat Info;
        if (!MatchesWildcard(Name, Wildcard) || !StatFollowingLinks(JoinComponent(ResolvedDirectory, Name), Info))
        {
            continue;
        }
        if ((bFiles && S_ISREG(Info.st_mode)) || (bDirectories && S_ISDIR(Info.st_mode)))
        {
            FoundNames.push_back(Name);
        }
    }
}

void IFileManager::FindFilesRecursive(std::vector<std::string>& FoundPaths, const std::string& StartDirectory,
                                      const std::string& Wildcard, const bool bFiles, const bool bDirectories,
                                      const bool bClearFoundPaths) const
{
    if (bClearFoundPaths)
    {
        FoundPaths.clear();
    }
    // An empty StartDirectory fails the test below and finds nothing, unlike FindFiles. FoundPaths
    // has already been cleared by then if that was asked for.
    const std::string Start = StripTrailingSlash(ResolvePath(StartDirectory));
    if (!DirectoryExists(Start))
    {
        return;
    }
    FindRecursive(FoundPaths, Start, Wildcard == "*.*" ? "*" : Wildcard, bFiles, bDirectories);
}

bool IFileManager::MatchesWildcard(const std::string_view Name, const std::string_view Wildcard)
{
    return MatchWildcardIgnoringCase(Name, Wildcard);
}
