/*
 * Turns a saved-game object into a self-checking block of bytes and back, and maps slot names to
 * file paths. Saving serialises the object into its own buffer, then wraps that in a header and a
 * trailing checksum. Loading undoes this in the same field order and makes the object only once
 * the wrapper has passed its checks. Failures return false or null and put a message in OutError
 * when the caller gave one.
 */
#include "World/SaveGame.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/Crc.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Strings/Printf.h"

#include <cstring>

IMPLEMENT_CLASS(USaveGame);

namespace
{
constexpr char Magic[8] = {'V', 'R', 'S', 'A', 'V', 'E', 'G', '\0'};

void SetError(std::string* OutError, std::string Message)
{
    if (OutError)
    {
        *OutError = std::move(Message);
    }
}
} // namespace

bool FSaveGameSlots::IsValidSlotName(std::string_view SlotName, std::string* OutError)
{
    if (SlotName.empty())
    {
        SetError(OutError, "The save slot name is empty.");
        return false;
    }
    if (SlotName.size() > static_cast<std::size_t>(MaxSlotNameBytes))
    {
        SetError(OutError, Printf("The save slot name is longer than %d bytes.", MaxSlotNameBytes));
        return false;
    }
    // The search rejects ".." anywhere, so "a..b" fails too; a lone "." needs its own comparison.
    if (SlotName == "." || SlotName == ".." || SlotName.find("..") != std::string_view::npos)
    {
        SetError(OutError, "The save slot name may not contain \"..\".");
        return false;
    }
    for (const char Character : SlotName)
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and look like a control
        // character, so the range test uses the unsigned value.
        const unsigned char Byte = static_cast<unsigned char>(Character);
        if (Character == '/' || Character == '\\' || Character == ':')
        {
            SetError(OutError, "The save slot name may not contain a path separator.");
            return false;
        }
        if (Byte < 0x20 || Byte == 0x7F)
        {
            SetError(OutError, "The save slot name may not contain control characters.");
            return false;
        }
    }
    return true;
}

std::string FSaveGameSlots::GetSaveGameDirectory()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), "SaveGames");
}

std::string FSaveGameSlots::GetSlotPath(std::string_view SlotName)
{
    // Callers must treat an empty result as failure, since no path is built from a rejected name.
    if (!IsValidSlotName(SlotName))
    {
        return {};
    }
    return FPaths::Combine(GetSaveGameDirectory(), std::string(SlotName) + ".sav");
}

bool FSaveGameSlots::SaveToMemory(USaveGame* SaveGame, std::vector<uint8>& OutBytes, std::string* OutError)
{
    // Cleared before any check, so every failure leaves the caller with an empty buffer.
    OutBytes.clear();
    if (!IsValid(SaveGame))
    {
        SetError(OutError, "There is no saved-game object to write.");
        return false;
    }
    // The payload gets its own buffer because its length must be written ahead of it, and so that
    // a failed Serialize puts nothing in OutBytes.
    std::vector<uint8> Payload;
    {
        FMemoryWriter PayloadWriter(Payload, true);
        SaveGame->Serialize(PayloadWriter);
        if (PayloadWriter.IsError())
        {
            SetError(OutError, "The saved-game object could not be serialised.");
            return false;
        }
    }
    // The limit of 268,435,456 bytes also keeps the size within the uint32 length field written
    // below.
    if (Payload.size() > static_cast<std::size_t>(MaxFileBytes))
    {
        SetError(OutError, "The saved game is too large to write.");
        return false;
    }
    FMemoryWriter Writer(OutBytes, true);
    Writer.Serialize(const_cast<char*>(Magic), sizeof(Magic));
    uint32 Version = FormatVersion;
    Writer << Version;
    std::string ClassName = SaveGame->GetClass()->GetCppName();
    Writer << ClassName;
    uint32 PayloadLength = static_cast<uint32>(Payload.size());
    Writer << PayloadLength;
    if (!Payload.empty())
    {
        Writer.Serialize(Payload.data(), static_cast<int64>(Payload.size()));
    }
    // Computed before it is appended, so it covers the magic through the payload but not itself.
    // The loader must hash the same range.
    uint32 Checksum = FCrc::MemCrc32(OutBytes.data(), OutBytes.size());
    Writer << Checksum;
    if (Writer.IsError())
    {
        SetError(OutError, "The saved game could not be encoded.");
        OutBytes.clear();
        return false;
    }
    return true;
}

USaveGame* FSaveGameSlots::LoadFromMemory(const std::vector<uint8>& Bytes, const std::string& Source,
                                          std::string* OutError, UObject* Outer)
{
    const auto Fail = [&](const char* Reason) -> USaveGame*
    {
        SetError(OutError, Printf("'%s' is not a usable saved game: %s.", Source.c_str(), Reason));
        return nullptr;
    };
    // Magic, version, empty class name, payload length, checksum.
    constexpr std::size_t MinimumBytes = sizeof(Magic) + 4 + 4 + 4 + 4;
    // The magic is tested before the minimum size, so a short foreign file is reported as not a
    // saved game rather than as truncated.
    if (Bytes.size() < sizeof(Magic) || std::memcmp(Bytes.data(), Magic, sizeof(Magic)) != 0)
    {
        return Fail("it is not a saved-game file");
    }
    // The minimum is 8 + 4 + 4 + 4 + 4 = 24 bytes. Passing it also keeps the reads of the fixed
    // fields and the checksum offset in range.
    if (Bytes.size() < MinimumBytes)
    {
        return Fail("the file is truncated");
    }
    const std::size_t ChecksumOffset = Bytes.size() - 4;
    uint32 StoredChecksum = 0;
    std::memcpy(&StoredChecksum, Bytes.data() + ChecksumOffset, 4);

    // The reader ends where the checksum starts, so BytesLeft never counts those four bytes.
    FMemoryReaderView Reader(Bytes.data(), static_cast<int64>(ChecksumOffset));
    Reader.Seek(sizeof(Magic));
    uint32 Version = 0;
    Reader << Version;
    // Checked before the later fields, so a file from a newer format is reported by its version
    // instead of as damaged.
    if (Version == 0 || Version > FormatVersion)
    {
        SetError(OutError, Printf("'%s' is not a usable saved game: format version %u is not supported (latest %u).",
                                  Source.c_str(), Version, FormatVersion));
        return nullptr;
    }
    // Peeks at the string's length prefix to bound it before the string itself is read, because
    // the checksum has not been verified yet.
    int32 ClassNameLength = 0;
    Reader << ClassNameLength;
    if (Reader.IsError() || ClassNameLength <= 0 || ClassNameLength > MaxClassNameBytes ||
        ClassNameLength > Reader.BytesLeft())
    {
        return Fail("the class name is damaged or the file is truncated");
    }
    // Steps back over the prefix, since the string read below consumes it again.
    Reader.Seek(Reader.Tell() - 4);
    std::string ClassName;
    Reader << ClassName;
    uint32 PayloadLength = 0;
    Reader << PayloadLength;
    // The match must be exact: with 60 bytes left, a length of 61 means truncation and 59 means
    // trailing bytes.
    if (Reader.IsError() || static_cast<int64>(PayloadLength) != Reader.BytesLeft())
    {
        return Fail("the file is truncated or has bytes after its payload");
    }
    if (FCrc::MemCrc32(Bytes.data(), ChecksumOffset) != StoredChecksum)
    {
        return Fail("the checksum does not match (the file is damaged)");
    }
    UClass* Class = UClass::FindClass(ClassName);
    // The name comes from the file, so it must resolve to a creatable subclass of USaveGame before
    // anything is made from it.
    if (!Class || !Class->IsChildOf(USaveGame::StaticClass()) || !Class->CanCreateInstance())
    {
        SetError(OutError, Printf("'%s' is not a usable saved game: its class '%s' is unknown.", Source.c_str(),
                                  ClassName.c_str()));
        return nullptr;
    }
    USaveGame* SaveGame = NewObject<USaveGame>(Outer, Class);
    if (!SaveGame)
    {
        return Fail("the saved-game object could not be made");
    }
    // A second reader limited to the payload makes a Serialize that reads too far end in an error
    // instead of running into the checksum.
    FMemoryReaderView PayloadReader(Bytes.data() + Reader.Tell(), static_cast<int64>(PayloadLength));
    SaveGame->Serialize(PayloadReader);
    if (PayloadReader.IsError())
    {
        // A partly loaded object is destroyed here rather than handed to the caller.
        SaveGame->ConditionalBeginDestroy();
        return Fail("its contents are damaged");
    }
    return SaveGame;
}
