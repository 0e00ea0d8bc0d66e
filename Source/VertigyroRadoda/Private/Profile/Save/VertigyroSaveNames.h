#pragma once

#include "Core/CoreTypes.h"

#include <string>

// The rules a saved game's name follows wherever it is typed: the save-name dialog checks a name
// with them before the save service, which is their owner, cleans and stores it.
namespace VertigyroSaveNames
{
// Names are cut to this many UTF-16 units, as the engine's strings count them.
inline constexpr int32 MaxDisplayNameUnits = 48;

// Trimmed, each run of white space one blank, control characters dropped, at most 48 units;
// a character that would not fit whole is left out with everything after it.
std::string CleanDisplayName(const std::string& Name);
// False with the message for the player when the cleaned name is empty; the name is not changed.
bool ValidateSaveName(const std::string& Name, std::string& OutError);
// CRC-32 of the text's UTF-16 units, ASCII letters lower-cased, each unit as four little-endian
// bytes: names that read alike but differ keep apart where files are named by them.
uint32 NameChecksum(const std::string& CleanedName);
} // namespace VertigyroSaveNames
