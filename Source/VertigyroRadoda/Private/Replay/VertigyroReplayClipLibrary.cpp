// The clips saved for a city: their folder and file names, the list, and opening, saving and
// deleting them. Clip names and files come from players, so no name may reach outside the folder.
#include "Core/Files/AtomicFileWriter.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"
#include "Core/Strings/WideCharacterClass.h"
#include "Profile/Save/VertigyroSaveNames.h"
#include "Profile/Session/VertigyroSessionCity.h"
#include "Replay/VertigyroReplayClipFile.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Reads the file into memory under the MaxClipFileBytes limit that SaveClip also keeps, then lets
// SerializeReplayClip parse it. On false OutClip may be half filled, so both callers pass a fresh
// clip and drop it.
bool ReadClipFile(const std::string& Path, FVertigyroReplayClip& OutClip, std::string& OutError)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path, nullptr, UVertigyroReplaySubsystem::MaxClipFileBytes))
    {
        OutError = "That clip could not be opened.";
        return false;
    }
    FMemoryReader Reader(Bytes);
    return SerializeReplayClip(OutClip, Reader, OutError);
}

// Names a player could aim elsewhere with: separators, drive colons, control characters and the
// two relative folder names.
bool IsPlainClipFileName(const std::string& FileName)
{
    if (FileName.empty() || FileName == "." || FileName == "..")
    {
        return false;
    }
    // Decoded first, so a control character that takes several UTF-8 bytes is tested as the one
    // character it is.
    for (const char32_t Codepoint : Utf8ToCodepoints(FileName))
    {
        if (Codepoint == U'/' || Codepoint == U'\\' || Codepoint == U':' || Codepoint < 0x20 || Codepoint == 0x7F ||
            IsWideControl(Codepoint))
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Keeps what IsWideAlphaNumeric accepts, turns each run of other characters into one underscore
// and trims underscores at both ends: "career:3" becomes "career_3". Text with nothing to keep
// gives an empty string, for which MakeClipFileName has a fallback.
std::string SanitizeReplayPathPart(const std::string& Text)
{
    std::u32string Kept;
    for (const char32_t Codepoint : Utf8ToCodepoints(Text))
    {
        const char32_t Character = IsWideAlphaNumeric(Codepoint) ? Codepoint : U'_';
        // An underscore in the text itself joins the run around it, so "a_-b" gives "a_b".
        if (Character == U'_' && !Kept.empty() && Kept.back() == U'_')
        {
            continue;
        }
        Kept.push_back(Character);
    }
    const std::size_t First = Kept.find_first_not_of(U'_');
    if (First == std::u32string::npos)
    {
        return std::string();
    }
    const std::size_t Last = Kept.find_last_not_of(U'_');
    // Last is the index of a kept character, hence the + 1: "_ab_" has First 1 and Last 2, so two
    // characters stay.
    return CodepointsToUtf8(std::u32string_view(Kept).substr(First, Last - First + 1));
}

// A key once set is kept. Key and label are filled by the same call, so they describe the same
// city.
void UVertigyroReplaySubsystem::StoreCityKeyWhenEmpty()
{
    if (CityKey.empty())
    {
        CityKey = ComputeCityKey(CityLabel);
    }
}

// Builds the key that ties clips to a city. The prefix keeps the kinds apart, so a user file and a
// map of the same name get different keys. A user session without a file path falls through to the
// map name.
std::string UVertigyroReplaySubsystem::ComputeCityKey(std::string& OutCityLabel) const
{
    const UWorld* const World = GetWorld();
    const UGameInstance* const GameInstance = World ? World->GetGameInstance() : nullptr;
    const IVertigyroSessionCity* const Session =
        GameInstance ? GameInstance->GetSubsystemCollection().FindSubsystemFace<IVertigyroSessionCity>() : nullptr;
    if (Session && Session->GetSessionKind() == EVertigyroSessionKind::Career)
    {
        OutCityLabel = Printf("Career City %d", Session->GetSessionCareerCityIndex());
        return Printf("career:%d", Session->GetSessionCareerCityIndex());
    }
    if (Session && Session->GetSessionKind() == EVertigyroSessionKind::User &&
        !Session->GetSessionCityFilePath().empty())
    {
        const std::string& Path = Session->GetSessionCityFilePath();
        // Either separator counts, and a path without one is used whole. "cities/Bay.cty" gives
        // the label "BAY.CTY" and the key "user:bay.cty"; the folder is not part of the key.
        const std::size_t Slash = Path.find_last_of("/\\");
        const std::string FileName = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
        OutCityLabel = ToUpperAscii(FileName);
        return "user:" + ToLowerAscii(FileName);
    }
    const std::string MapName = World ? World->GetMapName() : std::string("Unknown");
    OutCityLabel = MapName;
    return "map:" + ToLowerAscii(MapName);
}

// Different keys can end in the same folder name, as "user:a b" and "user:a-b" do, so ListClips
// and OpenClip also compare the key stored inside the clip.
std::string UVertigyroReplaySubsystem::GetClipFolder(const std::string& CityKey)
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), ClipFolderName, SanitizeReplayPathPart(CityKey));
}

// Joins a readable part with the checksum of the cleaned name in eight hex digits. The checksum is
// taken before characters are replaced or cut, so names whose readable parts come out alike can
// still get separate files.
std::string UVertigyroReplaySubsystem::MakeClipFileName(const std::string& ClipName)
{
    const std::string Cleaned = VertigyroSaveNames::CleanDisplayName(ClipName);
    std::string Readable = SanitizeReplayPathPart(Cleaned);
    if (Readable.empty())
    {
        Readable = "Clip";
    }
    std::u32string Codepoints = Utf8ToCodepoints(Readable);
    // Cut by codepoints, as a cut by bytes could split a UTF-8 sequence. The limit covers the
    // readable part only; checksum and extension come on top.
    if (Codepoints.size() > static_cast<std::size_t>(MaxClipFileNameCharacters))
    {
        Codepoints.resize(MaxClipFileNameCharacters);
    }
    return Printf("%s_%08x", CodepointsToUtf8(Codepoints).c_str(), VertigyroSaveNames::NameChecksum(Cleaned));
}

// Turns a clip's base name into its full path, or an empty string when the name is refused. It
// looks under the stored CityKey, which must be set before the call.
std::string UVertigyroReplaySubsystem::FindClipPath(const std::string& FileName) const
{
    if (!IsPlainClipFileName(FileName))
    {
        return std::string();
    }
    const IFileManager& Files = IFileManager::Get();
    // Folder and file go through the same resolving and normalizing, so the comparison at the end
    // sees both in one form.
    const std::string Folder = FPaths::NormalizeDirectoryName(Files.ResolvePath(GetClipFolder(CityKey)));
    const std::string Path = Files.ResolvePath(FPaths::Combine(Folder, FileName + ClipExtension));
    // The folder as the file system found it must still be the clip folder.
    return FPaths::NormalizeDirectoryName(FPaths::GetPath(Path)) == Folder ? Path : std::string();
}

// Being const, it works out a missing key locally and leaves CityKey unset. Each file is read in
// full to fill its row, so the cost grows with the size of the clips.
void UVertigyroReplaySubsystem::ListClips(std::vector<FVertigyroReplayClipInfo>& OutClips) const
{
    OutClips.clear();
    std::string UnusedLabel;
    const std::string Key = CityKey.empty() ? ComputeCityKey(UnusedLabel) : CityKey;
    const std::string Folder = GetClipFolder(Key);
    std::vector<std::string> FileNames;
    IFileManager::Get().FindFiles(FileNames, FPaths::Combine(Folder, std::string("*") + ClipExtension), true, false);
    for (const std::string& FileName : FileNames)
    {
        FVertigyroReplayClip Loaded;
        std::string Error;
        // An unreadable clip, or one of another city sharing the folder, is skipped without
        // failing the list.
        if (!ReadClipFile(FPaths::Combine(Folder, FileName), Loaded, Error) || !EqualsIgnoreCase(Loaded.CityKey, Key))
        {
            continue;
        }
        FVertigyroReplayClipInfo& Row = OutClips.emplace_back();
        // Without the extension, because FindClipPath appends it again when the row is opened or
        // deleted.
        Row.FileName = FPaths::GetBaseFilename(FileName);
        Row.ClipName = Loaded.Name;
        Row.RecordedAt = Loaded.RecordedAt.GetTicks();
        Row.DurationSeconds = Loaded.GetDuration();
        Row.TrackCount = static_cast<int32>(Loaded.Tracks.size());
        Row.EventCount = static_cast<int32>(Loaded.Events.size());
    }
    std::sort(OutClips.begin(), OutClips.end(),
              [](const FVertigyroReplayClipInfo& A, const FVertigyroReplayClipInfo& B)
              { return A.RecordedAt > B.RecordedAt; });
}

// Loads into a local clip and checks it completely before touching the current take, so a refused
// file leaves that take as it was.
bool UVertigyroReplaySubsystem::OpenClip(const std::string& FileName, std::string& OutError)
{
    OutError.clear();
    StoreCityKeyWhenEmpty();
    const std::string Path = FindClipPath(FileName);
    if (Path.empty())
    {
        OutError = "That clip could not be opened.";
        return false;
    }
    FVertigyroReplayClip Loaded;
    if (!ReadClipFile(Path, Loaded, OutError))
    {
        return false;
    }
    // The same comparison as in ListClips, so a difference in letter case alone does not refuse a
    // clip.
    if (!EqualsIgnoreCase(Loaded.CityKey, CityKey))
    {
        OutError = Printf("That clip was recorded in %s and can only be played there.",
                          Loaded.CityLabel.empty() ? "another city" : Loaded.CityLabel.c_str());
        return false;
    }
    if (Loaded.FrameCount <= 0)
    {
        OutError = "That clip is empty.";
        return false;
    }
    // The old take goes before the move; discarding afterwards would hit the clip just loaded.
    DiscardTake();
    Clip = std::move(Loaded);
    // SaveClip writes the names back from this table, so it must hold the loaded clip's names or
    // saving the clip again would lose them.
    NameTable.Assign(Clip.NameTable);
    MemoryEstimateBytes = Clip.EstimateMemoryBytes();
    StartReview();
    NotifyChanged();
    return true;
}

// Builds the whole file image in memory before opening the file, so a failed serialization or an
// oversized clip leaves the disk file alone. The name and city stay set on Clip even if a later
// step fails.
bool UVertigyroReplaySubsystem::SaveClip(const std::string& ClipName, std::string& OutError)
{
    OutError.clear();
    if (Clip.FrameCount <= 0)
    {
        OutError = "There is nothing recorded to save.";
        return false;
    }
    const std::string Cleaned = VertigyroSaveNames::CleanDisplayName(ClipName);
    if (Cleaned.empty())
    {
        OutError = "Enter a name for the clip.";
        return false;
    }
    StoreCityKeyWhenEmpty();
    Clip.Name = Cleaned;
    Clip.CityKey = CityKey;
    Clip.CityLabel = CityLabel;
    Clip.NameTable = NameTable.GetNames();

    const IFileManager& Files = IFileManager::Get();
    const std::string Folder = GetClipFolder(CityKey);
    if (!Files.MakeDirectory(Folder, true))
    {
        OutError = "The clip folder could not be created.";
        return false;
    }
    // Names whose cleaned forms differ only in letter case land on the one file already there.
    const std::string Path = Files.ResolvePath(FPaths::Combine(Folder, MakeClipFileName(Cleaned) + ClipExtension));

    std::vector<uint8> Bytes;
    if (!WriteReplayClipToMemory(Clip, Bytes, OutError))
    {
        return false;
    }
    // ReadClipFile loads under the same limit, so a larger file would be saved but could not be
    // opened again.
    if (static_cast<int64>(Bytes.size()) > MaxClipFileBytes)
    {
        OutError = "The clip could not be written to disk.";
        return false;
    }
    FAtomicFileWriter Writer;
    Writer.FailAfterBytes = ClipWriteFailAfterBytesForTesting;
    // Holds the writer's own error text, which is not passed on; the player gets the fixed
    // messages below.
    std::string FileError;
    if (!Writer.Open(Path, FileError))
    {
        OutError = "The clip file could not be created.";
        return false;
    }
    if (!Writer.Write(Bytes.data(), static_cast<int64>(Bytes.size()), FileError))
    {
        Writer.Abandon();
        OutError = "The clip could not be written to disk.";
        return false;
    }
    if (!Writer.Commit(FileError))
    {
        Writer.Abandon();
        OutError = "The clip could not be saved.";
        return false;
    }
    NotifyChanged();
    return true;
}

// Removes only the file and leaves the take in memory unchanged. A refused name and a failed
// deletion give the same message.
bool UVertigyroReplaySubsystem::DeleteClip(const std::string& FileName, std::string& OutError)
{
    OutError.clear();
    const std::string Path = FindClipPath(FileName);
    // Deleting a file needs only the folder's permission, so a read-only clip goes as well.
    if (Path.empty() || !IFileManager::Get().Delete(Path, true))
    {
        OutError = "That clip could not be deleted.";
        return false;
    }
    NotifyChanged();
    return true;
}
