/*
 * Loads and saves whole files. The loads build on each other: bytes are read through a descriptor,
 * decoded to text, then cut into lines. Both saves share one routine that resolves the path, makes
 * the folder and takes an FAtomicFileWriter through Open, Write and Commit. Each load clears its
 * output before doing anything else, and a failed one leaves it empty.
 */
#include "Core/Files/FileHelper.h"

#include "Core/Files/AtomicFileWriter.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
// Returns false in every case, so callers can report and leave in one statement.
bool Fail(std::string* OutError, std::string Message)
{
    if (OutError != nullptr)
    {
        *OutError = std::move(Message);
    }
    return false;
}

std::string ErrnoText(const int Error)
{
    return std::system_category().message(Error);
}

// Size may be only the count read so far when the file grew during the read.
std::string TooLargeMessage(const std::string& Path, const int64 Size, const int64 MaxBytes)
{
    return Printf("Cannot load '%s': %lld bytes is above the limit of %lld bytes", Path.c_str(),
                  static_cast<long long>(Size), static_cast<long long>(MaxBytes));
}

// Reads the whole of an open descriptor, refusing to go beyond MaxBytes even when the file grows
// while it is read.
bool ReadAll(const int Descriptor, const int64 ExpectedSize, const int64 MaxBytes, std::vector<uint8>& Result,
             const std::string& Path, std::string* OutError)
{
    // ExpectedSize is only a starting guess; the loop copes with a file that turns out longer or
    // shorter.
    Result.resize(static_cast<std::size_t>(ExpectedSize));
    int64 Done = 0;
    while (true)
    {
        // A full buffer would make read ask for zero bytes and return 0, which looks like the end
        // of the file. For an expected size of 100, the first read can fill 100 bytes, the buffer
        // grows to 4196, the next read returns 0, and the result is cut back to 100.
        if (Done == static_cast<int64>(Result.size()))
        {
            // One probe past the expected size catches a file that grew.
            Result.resize(Result.size() + 4096);
        }
        const ssize_t Read = read(Descriptor, Result.data() + Done, Result.size() - static_cast<std::size_t>(Done));
        if (Read < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            Result.clear();
            return Fail(OutError, Printf("Cannot read '%s': %s", Path.c_str(), ErrnoText(errno).c_str()));
        }
        if (Read == 0)
        {
            break;
        }
        Done += Read;
        // A file of exactly MaxBytes passes. The buffer grows only while Done is within the limit,
        // so it exceeds MaxBytes by at most 4096 bytes.
        if (Done > MaxBytes)
        {
            Result.clear();
            return Fail(OutError, TooLargeMessage(Path, Done, MaxBytes));
        }
    }
    Result.resize(static_cast<std::size_t>(Done));
    return true;
}

// Picks the encoding from the byte order mark alone and returns true on every path; malformed text
// is not reported.
bool DecodeText(const std::vector<uint8>& Bytes, std::string& Result)
{
    const std::size_t Size = Bytes.size();
    if (Size >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
    {
        Result.assign(reinterpret_cast<const char*>(Bytes.data()) + 3, Size - 3);
        return true;
    }
    const bool bLittleEndian = Size >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE;
    const bool bBigEndian = Size >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF;
    if (bLittleEndian || bBigEndian)
    {
        // An odd trailing byte is half a unit and is dropped.
        std::u16string Units((Size - 2) / 2, u'\0');
        for (std::size_t Index = 0; Index < Units.size(); ++Index)
        {
            const uint8 First = Bytes[2 + Index * 2];
            const uint8 Second = Bytes[3 + Index * 2];
            // The bytes FF FE 41 00 give one unit, 0x41 | (0x00 << 8) = 0x0041; FE FF 00 41 gives
            // the same unit through the other branch.
            Units[Index] = bLittleEndian ? static_cast<char16_t>(First | (Second << 8))
                                         : static_cast<char16_t>((First << 8) | Second);
        }
        Result = Utf16ToUtf8(Units);
        return true;
    }
    // Without a mark the bytes are taken as they are, with no check that they form valid UTF-8.
    Result.assign(reinterpret_cast<const char*>(Bytes.data()), Size);
    return true;
}

bool SaveBytes(const void* Data, const int64 Length, const std::string& Path, std::string* OutError)
{
    // Checked on the path as given, before any folder is created for it.
    if (Path.empty() || Path.back() == '/' || Path.back() == '\\')
    {
        return Fail(OutError, Printf("Cannot save '%s': not a file name", Path.c_str()));
    }
    IFileManager& FileManager = IFileManager::Get();
    // The writer uses its path unchanged, so resolving it and creating the folder have to happen
    // here, before Open.
    const std::string Resolved = FileManager.ResolvePath(Path);
    const std::string Directory = FPaths::GetPath(Resolved);
    // An empty Directory means a bare file name, with no folder to create.
    if (!Directory.empty() && !FileManager.MakeDirectory(Directory, true))
    {
        return Fail(OutError, Printf("Cannot save '%s': cannot create its folder", Path.c_str()));
    }
    FAtomicFileWriter Writer;
    Writer.FailAfterBytes = FFileHelper::TestFailWriteAfterBytes;
    std::string Error;
    // The first step to fail stops the chain and leaves its message in Error. Without a successful
    // Commit, the Writer's destructor removes any temporary file when this function returns.
    if (!Writer.Open(Resolved, Error) || !Writer.Write(Data, Length, Error) || !Writer.Commit(Error))
    {
        return Fail(OutError, std::move(Error));
    }
    return true;
}
} // namespace

bool FFileHelper::LoadFileToArray(std::vector<uint8>& Result, const std::string& Path, std::string* OutError,
                                  const int64 MaxBytes)
{
    Result.clear();
    const std::string Resolved = IFileManager::Get().ResolvePath(Path);
    // Non-blocking so that opening a FIFO cannot hang; the type is checked before any read.
    const int Descriptor = open(Resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Descriptor < 0)
    {
        return Fail(OutError, Printf("Cannot open '%s': %s", Path.c_str(), ErrnoText(errno).c_str()));
    }
    struct stat Info;
    if (fstat(Descriptor, &Info) != 0)
    {
        // Saved first, since close may overwrite errno before the message is built.
        const int Error = errno;
        close(Descriptor);
        return Fail(OutError, Printf("Cannot open '%s': %s", Path.c_str(), ErrnoText(Error).c_str()));
    }
    // The type comes from the open descriptor, not the path, so it describes the very file that
    // will be read.
    if (!S_ISREG(Info.st_mode))
    {
        close(Descriptor);
        return Fail(OutError, Printf("Cannot load '%s': it is %s, not a regular file", Path.c_str(),
                                     S_ISDIR(Info.st_mode) ? "a directory" : "a special file"));
    }
    // Refuses before any memory is reserved; ReadAll applies the limit again to the bytes that
    // really arrive.
    if (Info.st_size > MaxBytes)
    {
        close(Descriptor);
        return Fail(OutError, TooLargeMessage(Path, Info.st_size, MaxBytes));
    }
    // The result is held so that the descriptor is closed on success and failure alike.
    const bool bRead = ReadAll(Descriptor, Info.st_size, MaxBytes, Result, Path, OutError);
    close(Descriptor);
    return bRead;
}

bool FFileHelper::LoadFileToString(std::string& Result, const std::string& Path, std::string* OutError,
                                   const int64 MaxBytes)
{
    Result.clear();
    std::vector<uint8> Bytes;
    if (!LoadFileToArray(Bytes, Path, OutError, MaxBytes))
    {
        return false;
    }
    // MaxBytes limits the raw bytes, not the text: one two-byte UTF-16 unit can become three bytes
    // of UTF-8.
    return DecodeText(Bytes, Result);
}

bool FFileHelper::LoadFileToStringArray(std::vector<std::string>& Result, const std::string& Path,
                                        std::string* OutError, const int64 MaxBytes)
{
    Result.clear();
    std::string Text;
    if (!LoadFileToString(Text, Path, OutError, MaxBytes))
    {
        return false;
    }
    std::size_t Start = 0;
    // For "a\r\n\nb\n" the lines are "a", "" and "b"; Start then equals the size of 6 and the loop
    // ends. Empty text gives no lines.
    while (Start < Text.size())
    {
        std::size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
        {
            // A last line without a break runs to the end of the text; Start then passes the size
            // and stops the loop.
            End = Text.size();
        }
        std::string_view Line = std::string_view(Text).substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.remove_suffix(1);
        }
        // Line only views Text, which dies with this call, so a string copy is stored.
        Result.emplace_back(Line);
        Start = End + 1;
    }
    return true;
}

bool FFileHelper::SaveArrayToFile(const std::vector<uint8>& Bytes, const std::string& Path, std::string* OutError)
{
    // An empty vector has length zero, so its data pointer is not read and an empty file is saved.
    return SaveBytes(Bytes.data(), static_cast<int64>(Bytes.size()), Path, OutError);
}

bool FFileHelper::SaveStringToFile(const std::string_view Text, const std::string& Path, std::string* OutError)
{
    // Written by length, so embedded null characters are kept. No byte order mark is added and
    // line breaks stay as given.
    return SaveBytes(Text.data(), static_cast<int64>(Text.size()), Path, OutError);
}
