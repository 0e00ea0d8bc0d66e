#pragma once

#include "../AudioTestInstall.h"

#include <string>

// An install with a radio folder under its sound folder. Each item is a short 16-bit mono sound
// whose length tells it apart.
class FRadioTestInstall : public FAudioTestInstall
{
public:
    // Relative to sound/radio/stations/<Station>.
    void WriteStationFile(const std::string& Station, const std::string& Relative, int32 Frames = 2205) const
    {
        WriteSound("radio/stations/" + Station + "/" + Relative, Frames);
    }
    void WriteStationId(const std::string& Station, const std::string& IdFile) const
    {
        Folder.WriteFile("Work/Vertigyro/sound/radio/stations/" + Station + "/" + IdFile, "");
    }
    void WriteCommercial(const std::string& Name, int32 Frames = 2205) const
    {
        WriteSound("radio/commercl/English/" + Name, Frames);
    }
    // A station with one music file, named by "<CallSign>.id".
    void WriteMusicStation(const std::string& Folder, const std::string& CallSign) const
    {
        WriteStationId(Folder, CallSign + ".id");
        WriteStationFile(Folder, "music/song.wav");
    }
};
