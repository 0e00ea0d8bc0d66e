#pragma once

#include "Audio/VertigyroSoundPaths.h"
#include "Core/CoreTypes.h"

#include <string>
#include <vector>

// The kinds of item a radio programme rotates.
enum class EVertigyroRadioSlot : int32
{
    Music = 0,
    Dj = 1,
    Commercial = 2,
    Jingle = 3,
};

inline constexpr int32 NumVertigyroRadioSlots = 4;

// One station folder of the install's radio: its call sign and the full paths of its own items.
struct FVertigyroRadioStation
{
    std::string CallSign;
    std::string Directory;
    std::vector<std::string> Music;
    std::vector<std::string> Dj;
    std::vector<std::string> Jingle;
};

// The radio of an install: its stations sorted by call sign ignoring case, and the commercials
// all stations share.
struct FVertigyroRadioInstall
{
    std::vector<FVertigyroRadioStation> Stations;
    std::vector<std::string> Commercials;
};

// Scans radio/stations under the sound folder. A station is a folder with an identification file
// ("*.id*", the first names it) and at least one WAV in music, dj/<language> or jingle;
// commercials come from radio/commercl/<language>. Listings are sorted by name and wildcards
// ignore case, so every machine finds the same order; only regular files count.
FVertigyroRadioInstall ScanRadioStations(const FVertigyroSoundFolders& Folders);
