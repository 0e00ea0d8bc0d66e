/*
 * Splits, joins and collapses path text, and builds the game's folders from environment variables
 * with fallbacks. The text functions do not touch the disk; the folder functions read the
 * environment, the working directory and the executable's location, and probe for directories
 * through IFileManager. IFileManager in turn uses the text functions here, so these must not
 * depend on resolved paths. Splitting rests on CleanFilenameView and FindExtensionDot, and the
 * collapsing of "." and ".." on CollapseComponents. Folder results end in a slash, which lets
 * callers append a name directly.
 */
#include "Core/Files/Paths.h"

#include "Core/Files/FileManager.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* GameFolderName = "VertigyroRadoda";

bool IsSeparator(const char Character)
{
    return Character == '/' || Character == '\\';
}

// Scans back to the last separator of either kind. A path ending in a separator gives an empty
// view, and the view points into the caller's text.
std::string_view CleanFilenameView(std::string_view Path)
{
    std::size_t Index = Path.size();
    while (Index > 0 && !IsSeparator(Path[Index - 1]))
    {
        --Index;
    }
    return Path.substr(Index);
}

// Position of the dot starting the extension of Path's clean name, or npos.
std::size_t FindExtensionDot(std::string_view Path)
{
    // A dot before CleanStart belongs to a folder: in "a.b/c" the dot is at 1 and the clean name
    // starts at 4, so there is no extension. A leading dot does count, so ".config" is all
    // extension.
    const std::size_t CleanStart = Path.size() - CleanFilenameView(Path).size();
    const std::size_t Dot = Path.rfind('.');
    if (Dot == std::string_view::npos || Dot < CleanStart)
    {
        return std::string_view::npos;
    }
    return Dot;
}

std::string WithTrailingSlash(std::string Path)
{
    // An empty Path becomes "/", the root, and not the current directory.
    if (Path.empty() || Path.back() != '/')
    {
        Path += '/';
    }
    return Path;
}

// An environment variable's value, or "" when it is unset or empty.
std::string GetEnvironment(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value != nullptr ? std::string(Value) : std::string();
}

std::string CurrentDirectory()
{
    char Buffer[PATH_MAX];
    if (getcwd(Buffer, sizeof(Buffer)) == nullptr)
    {
        return "/";
    }
    return std::string(Buffer);
}

std::string HomeDirectory()
{
    std::string Home = GetEnvironment("HOME");
    if (Home.empty())
    {
        // HOME may be unset or empty, as in some services, so the user's password entry is asked
        // next. The entry lives in storage that later calls may reuse, hence the copy into Home.
        if (const passwd* Entry = getpwuid(getuid()); Entry != nullptr && Entry->pw_dir != nullptr)
        {
            Home = Entry->pw_dir;
        }
    }
    return Home.empty() ? CurrentDirectory() : Home;
}

// The XDG base directory in Variable, or Home + Fallback. Relative values are ignored, as the XDG
// rules require.
std::string XdgDirectory(const char* Variable, std::string_view FallbackBelowHome)
{
    const std::string Value = GetEnvironment(Variable);
    if (!Value.empty() && Value[0] == '/')
    {
        return WithTrailingSlash(FPaths::NormalizeFilename(Value));
    }
    // The slash at the end is required, because callers append GameFolderName with no separator.
    return WithTrailingSlash(FPaths::Combine(HomeDirectory(), FallbackBelowHome));
}

std::string FindProjectDirAboveExecutable()
{
    std::vector<char> Buffer(PATH_MAX + 1);
    // readlink adds no terminating zero, so the text is bounded by Length.
    const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), PATH_MAX);
    if (Length > 0)
    {
        std::string Directory = FPaths::GetPath(std::string_view(Buffer.data(), static_cast<std::size_t>(Length)));
        const IFileManager& FileManager = IFileManager::Get();
        while (!Directory.empty())
        {
            // For "/opt/game/bin/app" the folders tried are "/opt/game/bin", "/opt/game", "/opt"
            // and "/". Both names must be present, in any letter case.
            if (FileManager.DirectoryExists(FPaths::Combine(Directory, "Content")) &&
                FileManager.DirectoryExists(FPaths::Combine(Directory, "Config")))
            {
                return WithTrailingSlash(Directory);
            }
            // GetPath("/") is "/" again, so without this test the loop would not end.
            if (Directory == "/")
            {
                break;
            }
            Directory = FPaths::GetPath(Directory);
        }
    }
    return WithTrailingSlash(CurrentDirectory());
}

// Collapses Path's components. With bClampAtRoot a ".." at the root of an absolute path is dropped
// (as the kernel does); otherwise it makes the collapse fail.
bool CollapseComponents(std::string& Path, const bool bClampAtRoot)
{
    const bool bAbsolute = !Path.empty() && Path[0] == '/';
    const bool bTrailingSlash = Path.size() > 1 && Path.back() == '/';
    // The views point into Path, so Path must stay unchanged until Result has been built. This
    // also leaves it intact when the collapse fails.
    std::vector<std::string_view> Kept;
    const std::string_view Text(Path);
    std::size_t Start = 0;
    while (Start <= Text.size())
    {
        std::size_t End = Text.find('/', Start);
        if (End == std::string_view::npos)
        {
            End = Text.size();
        }
        const std::string_view Component = Text.substr(Start, End - Start);
        Start = End + 1;
        if (Component.empty() || Component == ".")
        {
            continue;
        }
        if (Component == "..")
        {
            // "/a/./b/../c/" keeps "a", skips ".", adds "b", drops it again at "..", then adds
            // "c", giving "/a/c/".
            if (!Kept.empty())
            {
                Kept.pop_back();
                continue;
            }
            if (bAbsolute && bClampAtRoot)
            {
                continue;
            }
            return false;
        }
        Kept.push_back(Component);
    }

    std::string Result = bAbsolute ? "/" : "";
    for (std::size_t Index = 0; Index < Kept.size(); ++Index)
    {
        if (Index > 0)
        {
            Result += '/';
        }
        Result += Kept[Index];
    }
    // The final slash returns only if a component is left: "/a/../" is already "/", and "a/../"
    // must become empty rather than the root.
    if (bTrailingSlash && !Kept.empty())
    {
        Result += '/';
    }
    Path = std::move(Result);
    return true;
}
} // namespace

std::string FPaths::ProjectDir()
{
    // The override is tested before the static below is reached, so the search above the
    // executable does not run while it is set.
    const std::string Override = GetEnvironment("VERTIGYRO_PROJECT_DIR");
    if (!Override.empty())
    {
        return WithTrailingSlash(ConvertRelativePathToFull(NormalizeFilename(Override)));
    }
    // The executable does not move while the process runs.
    static const std::string FoundAboveExecutable = FindProjectDirAboveExecutable();
    return FoundAboveExecutable;
}

std::string FPaths::ProjectContentDir()
{
    return ProjectDir() + "Content/";
}

std::string FPaths::ProjectConfigDir()
{
    return ProjectDir() + "Config/";
}

std::string FPaths::ProjectSavedDir()
{
    const std::string Override = GetEnvironment("VERTIGYRO_SAVED_DIR");
    // The override names the folder itself; neither GameFolderName nor "Saved" is added to it.
    if (!Override.empty())
    {
        return WithTrailingSlash(ConvertRelativePathToFull(NormalizeFilename(Override)));
    }
    return XdgDirectory("XDG_DATA_HOME", ".local/share") + GameFolderName + "/Saved/";
}

std::string FPaths::ProjectUserConfigDir()
{
    return XdgDirectory("XDG_CONFIG_HOME", ".config") + GameFolderName + "/";
}

void FPaths::AppendPathPart(std::string& Result, const std::string_view Part)
{
    if (Part.empty())
    {
        return;
    }
    if (Result.empty())
    {
        // The first non-empty part is taken whole, so its leading slash survives and an absolute
        // path stays absolute.
        Result = Part;
        return;
    }
    const bool bResultEndsWithSeparator = IsSeparator(Result.back());
    const bool bPartStartsWithSeparator = IsSeparator(Part.front());
    if (bResultEndsWithSeparator && bPartStartsWithSeparator)
    {
        // One of the two separators is dropped: "a/" and "/b" give "a/b".
        Result += Part.substr(1);
    }
    else if (bResultEndsWithSeparator || bPartStartsWithSeparator)
    {
        Result += Part;
    }
    else
    {
        Result += '/';
        Result += Part;
    }
}

std::string FPaths::ConvertRelativePathToFull(const std::string_view Path)
{
    // The working directory costs a system call, and an absolute path never reads it (a spawn
    // resolves its figures' root this way).
    return IsRelative(NormalizeFilename(Path)) ? ConvertRelativePathToFull(CurrentDirectory(), Path)
                                               : ConvertRelativePathToFull(std::string_view(), Path);
}

std::string FPaths::ConvertRelativePathToFull(const std::string_view BasePath, const std::string_view Path)
{
    std::string Full = NormalizeFilename(Path);
    if (IsRelative(Full))
    {
        // With base "/x/y" and path "../z" this gives "/x/y/../z", which collapses to "/x/z". An
        // empty path gives the base itself.
        Full = Combine(NormalizeFilename(BasePath), Full);
    }
    CollapseComponents(Full, true);
    return Full;
}

std::string FPaths::NormalizeFilename(const std::string_view Path)
{
    std::string Result(Path);
    // Only backslashes change; length, letter case, doubled slashes and dots stay as they were.
    for (char& Character : Result)
    {
        if (Character == '\\')
        {
            Character = '/';
        }
    }
    return Result;
}

std::string FPaths::NormalizeDirectoryName(const std::string_view Path)
{
    std::string Result = NormalizeFilename(Path);
    // The size test keeps the root. A single slash is removed, so "a//" becomes "a/".
    if (Result.size() > 1 && Result.back() == '/')
    {
        Result.pop_back();
    }
    return Result;
}

bool FPaths::CollapseRelativeDirectories(std::string& Path)
{
    // Working on a copy keeps the promise that a failed call leaves Path as it was, backslashes
    // included.
    std::string Collapsed = NormalizeFilename(Path);
    if (!CollapseComponents(Collapsed, false))
    {
        return false;
    }
    Path = std::move(Collapsed);
    return true;
}

std::string FPaths::GetBaseFilename(const std::string_view Path, const bool bRemovePath)
{
    const std::string_view Kept = bRemovePath ? CleanFilenameView(Path) : Path;
    // The dot is looked for in Kept so that its index fits the text being cut. A name such as
    // ".config" gives an empty result.
    const std::size_t Dot = FindExtensionDot(Kept);
    return std::string(Dot == std::string_view::npos ? Kept : Kept.substr(0, Dot));
}

std::string FPaths::GetCleanFilename(const std::string_view Path)
{
    return std::string(CleanFilenameView(Path));
}

std::string FPaths::GetExtension(const std::string_view Path, const bool bIncludeDot)
{
    const std::size_t Dot = FindExtensionDot(Path);
    if (Dot == std::string_view::npos)
    {
        return std::string();
    }
    // For "name." this is an empty string, or "." with bIncludeDot, as the dot is the last
    // character.
    return std::string(Path.substr(bIncludeDot ? Dot : Dot + 1));
}

std::string FPaths::GetPath(const std::string_view Path)
{
    // CleanStart is just past the last separator: 0 means there is none, 1 means it is the root.
    // "a/b/c.txt" has 4, so three characters, "a/b", remain.
    const std::size_t CleanStart = Path.size() - CleanFilenameView(Path).size();
    if (CleanStart == 0)
    {
        return std::string();
    }
    if (CleanStart == 1)
    {
        return "/";
    }
    return std::string(Path.substr(0, CleanStart - 1));
}

std::string FPaths::ChangeExtension(const std::string_view Path, const std::string_view NewExtension)
{
    // SetExtension would add an extension where none exists, so such names are returned before
    // reaching it.
    if (FindExtensionDot(Path) == std::string_view::npos)
    {
        return std::string(Path);
    }
    return SetExtension(Path, NewExtension);
}

std::string FPaths::SetExtension(const std::string_view Path, const std::string_view NewExtension)
{
    const std::size_t Dot = FindExtensionDot(Path);
    // Only the last extension is cut: "a.tar.gz" with "zip" gives "a.tar.zip".
    std::string Result(Dot == std::string_view::npos ? Path : Path.substr(0, Dot));
    if (!NewExtension.empty())
    {
        if (NewExtension.front() != '.')
        {
            Result += '.';
        }
        Result += NewExtension;
    }
    return Result;
}

bool FPaths::IsRelative(const std::string_view Path)
{
    // An empty path is relative, and so is one with a drive letter such as "C:/x", since only the
    // first character is looked at.
    return Path.empty() || !IsSeparator(Path.front());
}

bool FPaths::FileExists(const std::string& Path)
{
    return IFileManager::Get().FileExists(Path);
}

bool FPaths::DirectoryExists(const std::string& Path)
{
    return IFileManager::Get().DirectoryExists(Path);
}
