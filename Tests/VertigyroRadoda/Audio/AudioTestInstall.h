#pragma once

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"

#include <string>

// An original install with a sound folder in a temporary place, found through the project folder
// as the game finds it.
class FAudioTestInstall
{
public:
    explicit FAudioTestInstall(bool bWithSoundFolder = true)
    {
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
        Folder.MakeFolder(bWithSoundFolder ? "Work/Vertigyro/sound" : "Work/Vertigyro/cities");
    }

    std::string SoundFolder() const { return Folder.File("Work/Vertigyro/sound"); }

    // Relative to the sound folder, e.g. "English/HELP1.WAV".
    void WriteSound(const std::string& Relative, const FWaveFileWriter& Writer) const
    {
        Folder.WriteBytes("Work/Vertigyro/sound/" + Relative, Writer.ToBytes());
    }
    // A 16-bit mono sound of Frames frames at Rate.
    void WriteSound(const std::string& Relative, int32 Frames = 2205, uint32 Rate = 22050) const
    {
        FWaveFileWriter Writer;
        Writer.SampleRate = Rate;
        Writer.Silence(Frames);
        WriteSound(Relative, Writer);
    }

    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
};
