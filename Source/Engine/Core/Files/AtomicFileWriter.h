#pragma once

#include "Core/CoreTypes.h"

#include <string>

// Writes a file so that readers see either the old contents or the whole new contents: bytes go
// to a temporary file in the target's folder, which Commit flushes to disk and renames over the
// target. An uncommitted writer removes its temporary file. Paths given here are used as they
// are (callers resolve letter case and create the folder first). Error texts quote the target.
class FAtomicFileWriter
{
public:
    FAtomicFileWriter() = default;
    FAtomicFileWriter(const FAtomicFileWriter&) = delete;
    FAtomicFileWriter& operator=(const FAtomicFileWriter&) = delete;
    ~FAtomicFileWriter();

    bool Open(const std::string& TargetPath, std::string& OutError);
    bool Write(const void* Data, int64 Length, std::string& OutError);
    bool Commit(std::string& OutError);
    // Closes and removes the temporary file, leaving the target as it was.
    void Abandon();

    // When non-negative, writing fails once this many bytes are in the temporary file, as a full
    // disk would fail it. A test seam.
    int64 FailAfterBytes = -1;

private:
    std::string TargetPath;
    std::string TemporaryPath;
    int FileDescriptor = -1;
    int64 BytesWritten = 0;
};
