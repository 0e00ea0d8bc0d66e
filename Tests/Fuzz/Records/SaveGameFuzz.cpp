#include "Core/Misc/Crc.h"
#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveValidation.h"
#include "Object/ObjectGlobals.h"
#include "World/SaveGame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::vector<uint8> Write(UVertigyroSaveGame& Save)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes, true);
    Save.Serialize(Writer);
    if (Writer.IsError())
    {
        __builtin_trap();
    }
    return Bytes;
}

// Null when refused; the caller destroys what it gets.
UVertigyroSaveGame* Read(const uint8* Data, std::size_t Size)
{
    UVertigyroSaveGame* const Save = NewObject<UVertigyroSaveGame>();
    FMemoryReaderView Reader(Data, static_cast<int64>(Size));
    Save->Serialize(Reader);
    if (Reader.IsError())
    {
        Save->ConditionalBeginDestroy();
        return nullptr;
    }
    return Save;
}

// The payload in the engine's slot envelope with a checksum that matches, so the fuzzer's bytes
// reach the object's reader through the slot loader too.
std::vector<uint8> Envelope(const uint8* Data, std::size_t Size)
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes, true);
    char Magic[8] = {'V', 'R', 'S', 'A', 'V', 'E', 'G', '\0'};
    Writer.Serialize(Magic, sizeof(Magic));
    uint32 Version = FSaveGameSlots::FormatVersion;
    std::string ClassName = UVertigyroSaveGame::StaticClass()->GetCppName();
    uint32 Length = static_cast<uint32>(Size);
    Writer << Version << ClassName << Length;
    Writer.Serialize(const_cast<uint8*>(Data), static_cast<int64>(Size));
    uint32 Checksum = FCrc::MemCrc32(Bytes.data(), Bytes.size());
    Writer << Checksum;
    return Bytes;
}
} // namespace

// A saved game's fields from a player's file: refused, or validated, and an accepted object
// writes out bytes that read back into the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    if (UVertigyroSaveGame* const Save = Read(Data, Size))
    {
        std::string Error;
        ValidateSaveGame(Save, 0, Error);
        const std::vector<uint8> Written = Write(*Save);
        UVertigyroSaveGame* const Again = Read(Written.data(), Written.size());
        if (!Again || Write(*Again) != Written)
        {
            __builtin_trap();
        }
        Again->ConditionalBeginDestroy();
        Save->ConditionalBeginDestroy();
    }
    std::string Error;
    if (USaveGame* const Loaded = FSaveGameSlots::LoadFromMemory(Envelope(Data, Size), "fuzz", &Error))
    {
        std::string Invalid;
        ValidateSaveGame(Cast<UVertigyroSaveGame>(Loaded), 0, Invalid);
        Loaded->ConditionalBeginDestroy();
    }
    PurgeDestroyedObjects();
    return 0;
}
