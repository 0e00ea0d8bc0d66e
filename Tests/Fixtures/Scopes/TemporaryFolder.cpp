/*
 * Makes a uniquely named folder and resolves relative names beneath it. Text and byte writes share
 * one helper that creates the parent folders and aborts the program on failure, while a failed
 * read only gives an empty string. The destructor removes the whole tree and ignores errors.
 */
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace
{
[[noreturn]] void AbortFixture(const std::string& Message)
{
    std::fprintf(stderr, "FTemporaryFolder: %s\n", Message.c_str());
    std::abort();
}

void WriteAll(const std::string& Path, const char* Data, const std::size_t Size)
{
    std::error_code Error;
    // The error is not looked at here: without the folder the stream cannot open, and the check
    // after closing catches that.
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Error);
    std::ofstream Stream(Path, std::ios::binary | std::ios::trunc);
    Stream.write(Data, static_cast<std::streamsize>(Size));
    Stream.close();
    // Tested after close so that a failed flush of buffered data counts too.
    if (!Stream)
    {
        AbortFixture("cannot write " + Path);
    }
}
} // namespace

FTemporaryFolder::FTemporaryFolder()
{
    const char* Base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string Template = (Base != nullptr && Base[0] != '\0') ? Base : "/tmp";
    Template += "/VertigyroTest-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and Template
    // then holds the real folder name.
    if (mkdtemp(Template.data()) == nullptr)
    {
        AbortFixture("cannot create a folder from " + Template);
    }
    // Canonical so that tests can compare it with paths the engine resolves.
    std::error_code Error;
    const std::filesystem::path Canonical = std::filesystem::weakly_canonical(Template, Error);
    FolderPath = Error ? Template : Canonical.string();
}

FTemporaryFolder::~FTemporaryFolder()
{
    std::error_code Error;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(FolderPath, Error);
}

std::string FTemporaryFolder::File(const std::string_view Relative) const
{
    return FolderPath + "/" + std::string(Relative);
}

void FTemporaryFolder::WriteFile(const std::string_view Relative, const std::string_view Text) const
{
    WriteAll(File(Relative), Text.data(), Text.size());
}

void FTemporaryFolder::WriteBytes(const std::string_view Relative, const std::vector<uint8>& Bytes) const
{
    WriteAll(File(Relative), reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

void FTemporaryFolder::MakeFolder(const std::string_view Relative) const
{
    std::error_code Error;
    std::filesystem::create_directories(File(Relative), Error);
    // A folder that already exists is no error, so repeated calls are fine.
    if (Error)
    {
        AbortFixture("cannot create folder " + File(Relative));
    }
}

std::string FTemporaryFolder::ReadFile(const std::string_view Relative) const
{
    std::ifstream Stream(File(Relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}
