// Radio costs, both on the game thread. Radio item: PlayRadioFile of a three-minute 44.1 kHz
// stereo item, which checks the file and queues its first block, the rest being read as it plays
// (under 2 ms is the target). Station scan: 8 stations of 100 files each plus 20 commercials
// (under 20 ms is the target). Milliseconds per call.

#include "Audio/Radio/VertigyroRadioStation.h"
#include "Audio/VertigyroAudioSubsystem.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "VertigyroRadoda/Audio/Radio/RadioTestInstall.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int32 ItemSeconds = 180;
constexpr uint32 ItemRate = 44100;
constexpr int32 ScanStations = 8;

void BM_PlayRadioFileThreeMinutes(benchmark::State& State)
{
    FRadioTestInstall Install;
    FWaveFileWriter Writer;
    Writer.NumChannels = 2;
    Writer.SampleRate = ItemRate;
    Writer.Silence(ItemSeconds * static_cast<int32>(ItemRate));
    Install.WriteSound("radio/item.wav", Writer);
    const std::string Path = Install.SoundFolder() + "/radio/item.wav";
    FTestWorld World;
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(World.World);
    for (auto _ : State)
    {
        if (!Audio->PlayRadioFile(Path, 1.0f))
        {
            State.SkipWithError("the radio item did not play");
            return;
        }
    }
    Audio->StopRadioAudio();
}
BENCHMARK(BM_PlayRadioFileThreeMinutes)->Unit(benchmark::kMillisecond);

void BM_StationScanEightStations(benchmark::State& State)
{
    FRadioTestInstall Install;
    for (int32 Station = 0; Station < ScanStations; ++Station)
    {
        const std::string Name = "station" + std::to_string(Station);
        Install.WriteStationId(Name, Name + ".id");
        for (int32 File = 0; File < 100; ++File)
        {
            const char* const Folder = File < 60 ? "music/" : (File < 80 ? "dj/English/" : "jingle/");
            Install.WriteStationFile(Name, Folder + std::to_string(File) + ".wav", 16);
        }
    }
    for (int32 File = 0; File < 20; ++File)
    {
        Install.WriteCommercial(std::to_string(File) + ".wav", 16);
    }
    const FVertigyroSoundFolders Folders{Install.SoundFolder()};
    for (auto _ : State)
    {
        const FVertigyroRadioInstall Radio = ScanRadioStations(Folders);
        if (Radio.Stations.size() != ScanStations)
        {
            State.SkipWithError("the scan missed stations");
            return;
        }
        benchmark::DoNotOptimize(Radio);
    }
}
BENCHMARK(BM_StationScanEightStations)->Unit(benchmark::kMillisecond);
} // namespace
