#pragma once

#include "Core/CoreTypes.h"

// Numbers of the audio subsystem's voice groups that other subsystems name. Behaviour programs
// may name any of the 62 groups; these are the ones the game's own code picks.
namespace VertigyroVoiceGroup
{
constexpr int32 Count = 62;

constexpr int32 Assert = 1;
constexpr int32 Duno = 2;
constexpr int32 HoHum = 3;
constexpr int32 Query = 4;
constexpr int32 Titter = 6;
constexpr int32 GoGirl = 7;
constexpr int32 Hey = 10;
constexpr int32 HiThere = 11;
constexpr int32 Shoes = 14;
constexpr int32 HiCute = 18;
constexpr int32 BodyHit = 31;
constexpr int32 ChewGum = 36;
constexpr int32 Kiss = 39;
constexpr int32 Heels = 40;
constexpr int32 Boots = 41;
constexpr int32 BumpIntoThing = 42;
constexpr int32 SpecialMix = 46;
// 47..54 hold one special sound each.
constexpr int32 FirstSpecial = 47;
constexpr int32 LastSpecial = 54;
constexpr int32 HeartMonitor = 58;
constexpr int32 DoorOpen = 60;
} // namespace VertigyroVoiceGroup
