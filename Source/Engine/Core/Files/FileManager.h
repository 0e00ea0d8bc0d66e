#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The engine's file system access. Every path given to it is resolved ignoring letter case:
// players copy the original install from Windows in any case, while Linux file names are exact.
// A path is tried as written first; when that does not exist, each component is matched against
// the directory listing ignoring ASCII case (the exact spelling wins when several entries differ
// only in case, otherwise the first in byte order). Backslashes count as separators.
//
// The "I" name is the engine's; there is one implementation, reached through Get().
class IFileManager
{
public:
    static IFileManager& Get();

    // The on-disk spelling of Path. Components that do not exist are kept as written, so a file
    // about to be created in an existing folder of other case lands in that folder.
    std::string ResolvePath(const std::string& Path) const;

    bool FileExists(const std::string& Path) const;
    bool DirectoryExists(const std::string& Path) const;

    // True when the directory exists afterwards. With bTree, missing parents are created too.
    bool MakeDirectory(const std::string& Path, bool bTree = false) const;

    // Both create the destination's parent folders. Copy writes through a temporary file and a
    // rename, so a failed copy leaves an existing destination whole.
    bool Copy(const std::string& To, const std::string& From, bool bReplace = true) const;
    bool Move(const std::string& To, const std::string& From, bool bReplace = true) const;

    // Deletes a file (never a directory). A missing file counts as deleted unless bRequireExists.
    bool Delete(const std::string& Path, bool bRequireExists = false) const;

    // Without bTree the directory must be empty. Symbolic links inside are removed, not followed.
    bool DeleteDirectory(const std::string& Path, bool bRequireExists = false, bool bTree = false) const;

    // Size in bytes of a regular file; -1 when missing or not a file.
    int64 FileSize(const std::string& Path) const;

    // Modification time in seconds since the Unix epoch; -1 when missing.
    int64 GetTimeStamp(const std::string& Path) const;

    // Replaces FoundNames with the clean names (no folder) of the entries matching the last
    // component of PathWithWildcard, e.g. "/x/cities/*.ux2". '*' and '?' match ignoring case;
    // "*.*" matches every name, as on Windows; a path ending in "/" lists everything. Sorted.
    void FindFiles(std::vector<std::string>& FoundNames, const std::string& PathWithWildcard, bool bFiles,
                   bool bDirectories) const;

    // Adds full paths (on-disk spelling) of the entries below StartDirectory, at any depth, whose
    // clean name matches Wildcard. Symbolic links to directories are not descended into.
    void FindFilesRecursive(std::vector<std::string>& FoundPaths, const std::string& StartDirectory,
                            const std::string& Wildcard, bool bFiles, bool bDirectories,
                            bool bClearFoundPaths = true) const;

    // '*' any run, '?' one byte; letters compare ignoring ASCII case.
    static bool MatchesWildcard(std::string_view Name, std::string_view Wildcard);

private:
    IFileManager() = default;
};
