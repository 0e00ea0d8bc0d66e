#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Session/VertigyroSessionKind.h"

#include <string>

class UVertigyroSaveGame;

// Where saved games live: one engine slot each, named from the kind and the player's name.
namespace VertigyroSaveSlots
{
inline constexpr const char* Prefix = "Vertigyro_";
inline constexpr int32 MaxSlotNameLength = 100;
inline constexpr int32 MaxReadablePartLength = 32;
inline constexpr const char* QuickSaveDisplayName = "Quick Save";
inline constexpr const char* ExitSaveDisplayName = "Exit Save";

// "Vertigyro_<C|U>_<readable>_<crc>": the readable part keeps ASCII letters and digits only, so
// the checksum of the cleaned name, ASCII case folded, keeps names that read alike apart.
std::string MakeSaveSlotName(EVertigyroSessionKind Kind, const std::string& Name);
// CRC-32 of the text's UTF-16 units, ASCII letters lower-cased, each unit as four little-endian bytes.
uint32 SaveNameChecksum(const std::string& CleanedName);
std::string QuickSaveSlotName(EVertigyroSessionKind Kind);
std::string ExitSaveSlotName(EVertigyroSessionKind Kind);

// "Vertigyro_" in exact case, then ASCII letters, digits and "_" only, at most 100 characters.
bool IsSaveSlotName(const std::string& SlotName);
// Null unless the name passes IsSaveSlotName and the slot holds a readable saved game.
UVertigyroSaveGame* LoadSaveFromSlot(const std::string& SlotName);
} // namespace VertigyroSaveSlots
