/*
 * Builds the list of radio stations and shared commercials from the folders of an install.
 * ScanRadioStations walks the station folders, drops those that lack an identification file or
 * items, and sorts the rest by call sign, while ListWaveFiles supplies each list of WAV paths.
 * Nothing is kept between calls; the caller owns the result.
 */
#include "Audio/Radio/VertigyroRadioStation.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr const char* WaveWildcard = "*.wav";
constexpr const char* IdentificationWildcard = "*.id*";

// FindFiles gives names relative to Folder, so each one is joined to it again to make a path that
// can be opened later.
std::vector<std::string> ListWaveFiles(const std::string& Folder)
{
    std::vector<std::string> Names;
    IFileManager::Get().FindFiles(Names, FPaths::Combine(Folder, WaveWildcard), true, false);
    std::vector<std::string> Paths;
    Paths.reserve(Names.size());
    for (const std::string& Name : Names)
    {
        Paths.push_back(FPaths::Combine(Folder, Name));
    }
    return Paths;
}
} // namespace

FVertigyroRadioInstall ScanRadioStations(const FVertigyroSoundFolders& Folders)
{
    FVertigyroRadioInstall Install;
    const IFileManager& FileManager = IFileManager::Get();
    const std::string RadioFolder = FPaths::Combine(Folders.SoundFolder, "radio");
    const std::string StationsFolder = FPaths::Combine(RadioFolder, "stations");
    // Returning here leaves the commercials empty too, so a caller needs to test only Stations.
    if (Folders.SoundFolder.empty() || !FileManager.DirectoryExists(StationsFolder))
    {
        return Install;
    }
    Install.Commercials = ListWaveFiles(FPaths::Combine(RadioFolder, "commercl", Folders.LanguageFolder));

    std::vector<std::string> StationNames;
    FileManager.FindFiles(StationNames, FPaths::Combine(StationsFolder, "*"), false, true);
    for (const std::string& StationName : StationNames)
    {
        const std::string Directory = FPaths::Combine(StationsFolder, StationName);
        std::vector<std::string> IdentificationFiles;
        FileManager.FindFiles(IdentificationFiles, FPaths::Combine(Directory, IdentificationWildcard), true, false);
        if (IdentificationFiles.empty())
        {
            continue;
        }
        FVertigyroRadioStation Station;
        Station.CallSign = FPaths::GetBaseFilename(IdentificationFiles.front());
        Station.Directory = Directory;
        Station.Music = ListWaveFiles(FPaths::Combine(Directory, "music"));
        Station.Dj = ListWaveFiles(FPaths::Combine(Directory, "dj", Folders.LanguageFolder));
        Station.Jingle = ListWaveFiles(FPaths::Combine(Directory, "jingle"));
        // The shared commercials do not count: a folder with no items of its own is no station,
        // even when commercials exist.
        if (!Station.Music.empty() || !Station.Dj.empty() || !Station.Jingle.empty())
        {
            Install.Stations.push_back(std::move(Station));
        }
    }
    // Stable, so stations whose call signs differ only in case keep their listing order. The radio
    // subsystem stores a station as an index into this list.
    std::stable_sort(Install.Stations.begin(), Install.Stations.end(),
                     [](const FVertigyroRadioStation& A, const FVertigyroRadioStation& B)
                     { return CompareIgnoreCase(A.CallSign, B.CallSign) < 0; });
    return Install;
}
