#pragma once

#include "Audio/Radio/VertigyroRadioShuffle.h"
#include "Audio/Radio/VertigyroRadioStation.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class UVertigyroAudioSubsystem;

// The helicopter's radio. Each station rotates a shuffled programme of seven items (four music,
// one DJ talk, one commercial, one jingle) through the audio subsystem's radio channel, one item
// at a time with four seconds between items; talk and commercials are thinned out by chance. It
// sounds only while powered (by the helicopter) and switched on (by the dashboard), and starts
// unpowered. Silent for the world's life when the install has no valid station.
class UVertigyroRadioSubsystem : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVertigyroRadioSubsystem, UTickableWorldSubsystem)

    UVertigyroRadioSubsystem();

    static UVertigyroRadioSubsystem* Get(const UObject* WorldContextObject);

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    void SetPowered(bool bInPowered);
    void SetEnabled(bool bInEnabled);
    // Whether DJ talk, commercials and jingles may play; music always plays.
    void SetSlotEnabled(EVertigyroRadioSlot Kind, bool bInEnabled);
    // A new station starts a fresh programme at full volume; the current one changes nothing.
    void SetStation(int32 Index);
    // Steps through the stations, wrapping round either way.
    void CycleStation(int32 Step);
    void SetVolume(float InVolume);
    // The dial: 0 for the first station, 1 for the last, 0.5 with a single one.
    float GetTunerFraction() const;
    // The nearest station on the dial; -1 without stations.
    int32 StationIndexFromTuner(float Fraction) const;
    std::string GetCurrentStationName() const;

    const std::vector<FVertigyroRadioStation>& GetStations() const { return Stations; }
    int32 GetNumStations() const { return static_cast<int32>(Stations.size()); }
    int32 GetStationIndex() const { return StationIndex; }
    bool IsEnabled() const { return bEnabled; }
    bool IsPowered() const { return bPowered; }
    float GetVolume() const { return Volume; }
    bool IsInGap() const { return bInGap; }
    const std::vector<int32>& GetProgramme() const { return Programme; }
    int32 GetProgrammePos() const { return ProgrammePos; }
    const std::vector<int32>& GetFileOrder(EVertigyroRadioSlot Kind) const;
    int32 GetFileOrderPos(EVertigyroRadioSlot Kind) const;

    // Tests drive the clock and the chance rolls (0..99; the default is the engine's random
    // range) and seed the shuffle generator.
    void SetClockForTesting(std::function<double()> InClock) { Clock = std::move(InClock); }
    void SetChanceRollForTesting(std::function<int32()> InRoll) { ChanceRoll = std::move(InRoll); }
    FVertigyroRadioShuffleRandom& GetShuffleRandomForTesting() { return ShuffleRandom; }

private:
    double Now() const { return Clock(); }
    bool IsValidStation() const { return StationIndex >= 0 && StationIndex < GetNumStations(); }
    const std::vector<std::string>& GetKindFiles(int32 Kind) const;
    void BuildProgramme();
    void ReshuffleProgramme();
    bool PlayProgrammeKind(int32 Kind);
    void RestartGap();
    void StopRadioAudio();
    void ChangeStation(int32 Index);

    std::vector<FVertigyroRadioStation> Stations;
    std::vector<std::string> Commercials;
    int32 StationIndex = 0;
    bool bEnabled = true;
    bool bPowered = false;
    float Volume = 1.0f;
    std::array<bool, NumVertigyroRadioSlots> SlotEnabled{true, true, true, true};
    std::vector<int32> Programme;
    int32 ProgrammePos = 0;
    std::array<std::vector<int32>, NumVertigyroRadioSlots> FileOrder;
    std::array<int32, NumVertigyroRadioSlots> FileOrderPos{};
    bool bInGap = true;
    double GapStartTime = 0.0;
    FVertigyroRadioShuffleRandom ShuffleRandom;
    UVertigyroAudioSubsystem* AudioSubsystem = nullptr;
    std::function<double()> Clock;
    std::function<int32()> ChanceRoll;
};
