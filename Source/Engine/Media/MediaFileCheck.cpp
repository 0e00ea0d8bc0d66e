/*
 * Turns away paths that are not MP4 files by checking the path, the file type and then the first
 * eight bytes. OutResolvedPath is already written when the later checks fail.
 */
#include "Media/MediaFileCheck.h"

#include "Core/CoreTypes.h"
#include "Core/Files/FileManager.h"

#include <cstring>
#include <filesystem>
#include <fstream>

bool CheckMediaFile(const std::string& FullPath, std::string& OutResolvedPath, std::string& OutReason)
{
    if (FullPath.empty())
    {
        OutReason = "empty path";
        return false;
    }
    OutResolvedPath = IFileManager::Get().ResolvePath(FullPath);
    std::error_code Error;
    if (!std::filesystem::is_regular_file(OutResolvedPath, Error))
    {
        OutReason = "not a file";
        return false;
    }
    // The box header: a 32-bit size, then the type.
    char Header[8] = {};
    std::ifstream Stream(OutResolvedPath, std::ios::binary);
    // A file shorter than eight bytes fails the read and is refused with the same reason.
    if (!Stream.read(Header, sizeof(Header)) || std::memcmp(Header + 4, "ftyp", 4) != 0)
    {
        OutReason = "not an MP4 file";
        return false;
    }
    return true;
}
