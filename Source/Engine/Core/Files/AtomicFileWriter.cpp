/*
 * Replaces a file in three steps: Open creates a hidden, uniquely named sibling of the target,
 * Write appends to it, and Commit flushes, closes and renames it, then syncs the folder.
 * FileDescriptor and TemporaryPath carry the state between calls; -1 and an empty path mean
 * nothing is pending. Abandon clears both, and runs on failed writes and commits, at the start of
 * Open and in the destructor.
 */
#include "Core/Files/AtomicFileWriter.h"

#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
std::string ErrnoText(const int Error)
{
    return std::system_category().message(Error);
}

void SyncDirectory(const std::string& Directory)
{
    // Makes the rename itself durable; a failure here loses no data already written, so it is ignored.
    const int DirectoryDescriptor =
        open(Directory.empty() ? "." : Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DirectoryDescriptor >= 0)
    {
        fsync(DirectoryDescriptor);
        close(DirectoryDescriptor);
    }
}
} // namespace

FAtomicFileWriter::~FAtomicFileWriter()
{
    Abandon();
}

bool FAtomicFileWriter::Open(const std::string& InTargetPath, std::string& OutError)
{
    // A writer can be reused; an unfinished temporary file from an earlier Open is dropped first.
    Abandon();
    TargetPath = InTargetPath;
    BytesWritten = 0;

    static std::atomic<uint32> Counter{0};
    const std::string Directory = FPaths::GetPath(TargetPath);
    // Hidden, and named after the target so a leftover from a crash is recognisable.
    std::string HiddenName = ".";
    HiddenName += FPaths::GetCleanFilename(TargetPath);
    const std::string Prefix = FPaths::Combine(Directory, HiddenName);
    for (int Attempt = 0; Attempt < 100; ++Attempt)
    {
        // The process id separates processes and the counter separates writers within one: for
        // a.txt, process 42 and count 0 the name is .a.txt.42.0.tmp.
        const std::string Candidate =
            Printf("%s.%d.%u.tmp", Prefix.c_str(), static_cast<int>(getpid()), Counter.fetch_add(1));
        // O_EXCL makes an existing name fail with EEXIST instead of opening another writer's file;
        // the loop then tries the next count.
        FileDescriptor = open(Candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FileDescriptor >= 0)
        {
            TemporaryPath = Candidate;
            break;
        }
        if (errno != EEXIST)
        {
            OutError = Printf("Cannot write '%s': %s", TargetPath.c_str(), ErrnoText(errno).c_str());
            return false;
        }
    }
    if (FileDescriptor < 0)
    {
        OutError = Printf("Cannot write '%s': no free temporary file name", TargetPath.c_str());
        return false;
    }

    // A replaced file keeps its permissions.
    struct stat Existing;
    if (stat(TargetPath.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode))
    {
        fchmod(FileDescriptor, Existing.st_mode & 07777);
    }
    return true;
}

bool FAtomicFileWriter::Write(const void* Data, const int64 Length, std::string& OutError)
{
    if (FileDescriptor < 0)
    {
        OutError = Printf("Cannot write '%s': the file is not open", TargetPath.c_str());
        return false;
    }
    int64 Allowed = Length;
    const bool bInjectFailure = FailAfterBytes >= 0 && BytesWritten + Length > FailAfterBytes;
    if (bInjectFailure)
    {
        // With a limit of 10, 8 bytes already written and 5 more asked for, 2 are still written
        // before the failure is reported.
        Allowed = FailAfterBytes > BytesWritten ? FailAfterBytes - BytesWritten : 0;
    }

    const auto* Bytes = static_cast<const uint8*>(Data);
    int64 Done = 0;
    // One write call may take fewer bytes than asked, so the loop resumes at Done. A zero Length
    // skips it and succeeds.
    while (Done < Allowed)
    {
        const ssize_t Result = write(FileDescriptor, Bytes + Done, static_cast<size_t>(Allowed - Done));
        if (Result < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            // The message is built before Abandon, whose close and unlink calls may change errno.
            OutError = Printf("Cannot write '%s': %s", TargetPath.c_str(), ErrnoText(errno).c_str());
            Abandon();
            return false;
        }
        Done += Result;
        BytesWritten += Result;
    }
    if (bInjectFailure)
    {
        OutError = Printf("Cannot write '%s': %s (injected)", TargetPath.c_str(), ErrnoText(ENOSPC).c_str());
        Abandon();
        return false;
    }
    return true;
}

bool FAtomicFileWriter::Commit(std::string& OutError)
{
    if (FileDescriptor < 0)
    {
        OutError = Printf("Cannot write '%s': the file is not open", TargetPath.c_str());
        return false;
    }
    // Flushed before the rename, or a crash could leave the target's name on incomplete data.
    if (fsync(FileDescriptor) != 0)
    {
        OutError = Printf("Cannot write '%s': %s", TargetPath.c_str(), ErrnoText(errno).c_str());
        Abandon();
        return false;
    }
    const int Descriptor = FileDescriptor;
    // Cleared before close, so that Abandon after a failed close does not close the same number
    // again, which may by then belong to another file.
    FileDescriptor = -1;
    if (close(Descriptor) != 0)
    {
        OutError = Printf("Cannot write '%s': %s", TargetPath.c_str(), ErrnoText(errno).c_str());
        Abandon();
        return false;
    }
    if (rename(TemporaryPath.c_str(), TargetPath.c_str()) != 0)
    {
        OutError = Printf("Cannot replace '%s': %s", TargetPath.c_str(), ErrnoText(errno).c_str());
        Abandon();
        return false;
    }
    // The temporary name no longer exists; clearing it leaves the destructor nothing to unlink.
    TemporaryPath.clear();
    SyncDirectory(FPaths::GetPath(TargetPath));
    return true;
}

void FAtomicFileWriter::Abandon()
{
    if (FileDescriptor >= 0)
    {
        close(FileDescriptor);
        FileDescriptor = -1;
    }
    // Tested apart from the descriptor, because a failed close or rename in Commit arrives here
    // with the descriptor already -1 and the file still present.
    if (!TemporaryPath.empty())
    {
        unlink(TemporaryPath.c_str());
        TemporaryPath.clear();
    }
}
