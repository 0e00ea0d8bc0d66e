#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <vector>

// Whole-file loads and saves. Loads resolve the path ignoring letter case and read regular files
// only, up to a size cap. Saves are atomic: the bytes go to a temporary file next to the target,
// are flushed to disk, then renamed over the target, so a failed write leaves the old file whole.
// Every failure returns false and, when OutError is given, a message that quotes the path.
class FFileHelper
{
public:
    // Large enough for any asset the game ships; small enough that a corrupt size cannot exhaust memory.
    static constexpr int64 DefaultMaxFileBytes = 512LL * 1024 * 1024;

    static bool LoadFileToArray(std::vector<uint8>& Result, const std::string& Path, std::string* OutError = nullptr,
                                int64 MaxBytes = DefaultMaxFileBytes);

    // Strips a UTF-8 byte order mark; converts UTF-16 (LE or BE, with a byte order mark) to UTF-8.
    static bool LoadFileToString(std::string& Result, const std::string& Path, std::string* OutError = nullptr,
                                 int64 MaxBytes = DefaultMaxFileBytes);

    // Splits the text (as LoadFileToString reads it) into lines on "\n", dropping a trailing "\r"
    // from each line. A final line break does not add an empty line.
    static bool LoadFileToStringArray(std::vector<std::string>& Result, const std::string& Path,
                                      std::string* OutError = nullptr, int64 MaxBytes = DefaultMaxFileBytes);

    // Creates missing parent folders.
    static bool SaveArrayToFile(const std::vector<uint8>& Bytes, const std::string& Path,
                                std::string* OutError = nullptr);
    static bool SaveStringToFile(std::string_view Text, const std::string& Path, std::string* OutError = nullptr);

    // Test seam: when non-negative, the next saves fail after writing this many bytes to the
    // temporary file, as a full disk would. Only tests set it.
    static inline int64 TestFailWriteAfterBytes = -1;
};
