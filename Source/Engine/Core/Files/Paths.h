#pragma once

#include <string>
#include <string_view>

// Path text helpers and the game's well-known folders. Separators are "/"; backslashes from
// Windows-style input are accepted wherever a path is split. Directory results end in "/".
class FPaths
{
public:
    // $VERTIGYRO_PROJECT_DIR, else the nearest folder above the executable holding both Content/
    // and Config/, else the current directory. The environment is read on every call.
    static std::string ProjectDir();
    static std::string ProjectContentDir();
    static std::string ProjectConfigDir();
    // $VERTIGYRO_SAVED_DIR, else $XDG_DATA_HOME/VertigyroRadoda/Saved/ ($HOME/.local/share by default).
    static std::string ProjectSavedDir();
    // $XDG_CONFIG_HOME/VertigyroRadoda/ ($HOME/.config by default): user settings and key bindings.
    static std::string ProjectUserConfigDir();

    // Joins the non-empty parts with exactly one "/" at each joint; a later absolute part is
    // appended, not substituted.
    template <typename... ArgTypes> static std::string Combine(std::string_view First, ArgTypes&&... Rest)
    {
        std::string Result(First);
        (AppendPathPart(Result, std::string_view(Rest)), ...);
        return Result;
    }

    // Relative paths are taken from the current directory (or BasePath); "." and ".." are collapsed
    // and ".." never climbs above the root.
    static std::string ConvertRelativePathToFull(std::string_view Path);
    static std::string ConvertRelativePathToFull(std::string_view BasePath, std::string_view Path);

    // Backslashes become "/".
    static std::string NormalizeFilename(std::string_view Path);
    // As NormalizeFilename, and one trailing "/" is dropped unless the path is the root.
    static std::string NormalizeDirectoryName(std::string_view Path);

    // Removes "." components, empty components and "name/.." pairs in place. Returns false, leaving
    // Path unchanged, when a ".." has nothing left to cancel.
    static bool CollapseRelativeDirectories(std::string& Path);

    // "a/b/c.txt" gives "c" (or "a/b/c" without bRemovePath): only the last extension goes.
    static std::string GetBaseFilename(std::string_view Path, bool bRemovePath = true);
    // "a/b/c.txt" gives "c.txt".
    static std::string GetCleanFilename(std::string_view Path);
    // "a/b/c.tar.gz" gives "gz" (".gz" with bIncludeDot); "" when the clean name has no dot.
    static std::string GetExtension(std::string_view Path, bool bIncludeDot = false);
    // "a/b/c.txt" gives "a/b"; "c.txt" gives ""; "/c.txt" gives "/".
    static std::string GetPath(std::string_view Path);
    // Replaces the extension ("txt" or ".txt"); a name without one is returned unchanged, and an
    // empty NewExtension removes the extension with its dot.
    static std::string ChangeExtension(std::string_view Path, std::string_view NewExtension);
    // As ChangeExtension, but adds the extension when there is none.
    static std::string SetExtension(std::string_view Path, std::string_view NewExtension);

    static bool IsRelative(std::string_view Path);

    // Case-insensitive, through IFileManager.
    static bool FileExists(const std::string& Path);
    static bool DirectoryExists(const std::string& Path);

private:
    static void AppendPathPart(std::string& Result, std::string_view Part);
};
