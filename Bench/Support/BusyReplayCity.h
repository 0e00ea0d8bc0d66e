#pragma once

// The fixture city with 160 vehicles and 280 pedestrians and a helicopter flying round the town,
// ticked until the town is full (at most a minute of game time), for the replay's benchmarks.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <string>

class FBusyReplayCity
{
public:
    static constexpr float FrameSeconds = 0.05f;

    FBusyReplayCity() : Run(MakeOptions())
    {
        Error = Run.GetSetupError();
        if (!Error.empty())
        {
            return;
        }
        Helicopter = Run.World->SpawnActor<AVertigyroHelicopterPawn>();
        Replay = UVertigyroReplaySubsystem::Get(Run.World.World);
        if (!Helicopter || !Replay)
        {
            Error = "no helicopter or no replay in the smoke city";
            return;
        }
        const FTrafficSmokeRunOptions Options = MakeOptions();
        for (int32 Fill = 0; Fill < MaxFillFrames &&
                             (Run.CountVehicles() < Options.MaxVehicleAgents ||
                              static_cast<int32>(Run.Traffic->PedestrianAgents.size()) < Options.MaxPedestrianAgents);
             ++Fill)
        {
            Step();
        }
    }

    // One frame of the world, the helicopter a step further round the town.
    void Step()
    {
        Run.Step(FrameSeconds);
        double Yaw = 0.0;
        const FVector Location = LocationOnTownLoop(*Run.Traffic, Run.GetElapsedSeconds(), &Yaw);
        Helicopter->SetActorLocationAndRotation(Location, FRotator(0.0, Yaw, 0.0));
    }

    // "" once the city is full and flying.
    std::string Error;
    FTrafficSmokeRun Run;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    UVertigyroReplaySubsystem* Replay = nullptr;

private:
    static constexpr int32 MaxFillFrames = 60 * 20;

    static FTrafficSmokeRunOptions MakeOptions()
    {
        FTrafficSmokeRunOptions Options;
        Options.AmbientPedestrianCap = Options.MaxPedestrianAgents;
        Options.AmbientScanCap = Options.MaxPedestrianAgents;
        Options.bSimulateWholeMap = true;
        return Options;
    }
};
