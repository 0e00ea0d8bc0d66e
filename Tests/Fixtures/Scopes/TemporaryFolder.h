#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system temporary directory ($TMPDIR, else /tmp) for one test, removed
// with everything in it when the object goes. Written with the standard library alone so the
// engine's own file code can be tested against it. A fixture that cannot write aborts the test
// program with a message: nothing after it could be trusted.
class FTemporaryFolder
{
public:
    FTemporaryFolder();
    ~FTemporaryFolder();
    FTemporaryFolder(const FTemporaryFolder&) = delete;
    FTemporaryFolder& operator=(const FTemporaryFolder&) = delete;

    // Absolute, without a trailing "/".
    const std::string& Path() const { return FolderPath; }

    // Path() + "/" + Relative (Relative may hold folders).
    std::string File(std::string_view Relative) const;

    // Create the file and any missing folders on the way to it.
    void WriteFile(std::string_view Relative, std::string_view Text) const;
    void WriteBytes(std::string_view Relative, const std::vector<uint8>& Bytes) const;
    void MakeFolder(std::string_view Relative) const;

    // The file's bytes as text, or "" when it cannot be read.
    std::string ReadFile(std::string_view Relative) const;

private:
    std::string FolderPath;
};
