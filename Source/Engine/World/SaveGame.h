#pragma once

#include "Core/CoreTypes.h"
#include "Object/ObjectGlobals.h"

#include <string>
#include <string_view>
#include <vector>

// A saved game: a subclass declares its fields and saves and loads them in Serialize (calling
// Super::Serialize first). Slots re-create the object by its class name.
class USaveGame : public UObject
{
    DECLARE_CLASS(USaveGame, UObject)
};

// The engine's saved-game slots: one file per slot, <ProjectSavedDir>/SaveGames/<slot>.sav.
//
// File layout (little-endian):
//   8 bytes  "VRSAVEG\0"
//   uint32   format version (1)
//   string   class name (archive string, at most MaxClassNameBytes)
//   uint32   payload length
//   bytes    payload: the object's Serialize output
//   uint32   CRC-32 of every byte before it
// A load checks all of it before making the object, and the object's own load must not run
// past the payload. Writes are atomic: a failed save leaves the previous file whole.
struct FSaveGameSlots
{
    static constexpr uint32 FormatVersion = 1;
    static constexpr int32 MaxClassNameBytes = 256;
    static constexpr int32 MaxSlotNameBytes = 200;
    static constexpr int64 MaxFileBytes = 256LL * 1024 * 1024;

    // False with a message for a name that could leave the folder or is not a file name: empty,
    // too long, holding a separator or a control character, or "." / "..".
    static bool IsValidSlotName(std::string_view SlotName, std::string* OutError = nullptr);
    static std::string GetSaveGameDirectory();
    // Empty for an invalid slot name.
    static std::string GetSlotPath(std::string_view SlotName);

    static bool SaveToMemory(USaveGame* SaveGame, std::vector<uint8>& OutBytes, std::string* OutError = nullptr);
    // Source names the bytes in messages (the file path).
    static USaveGame* LoadFromMemory(const std::vector<uint8>& Bytes, const std::string& Source,
                                     std::string* OutError = nullptr, UObject* Outer = nullptr);
};
