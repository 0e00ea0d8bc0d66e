#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Traffic/Types/VertigyroTrafficModes.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <string>

class APawn;
class AUrbanexCityActor;
class AVertigyroTrafficSystemActor;

struct FTrafficSmokeRunOptions
{
    EVertigyroTrafficAiMode AiMode = EVertigyroTrafficAiMode::Original;
    int32 MaxVehicleAgents = 160;
    int32 MaxPedestrianAgents = 280;
    // The ambient rule's two caps: the random one and the one that stops a scan.
    int32 AmbientPedestrianCap = 55;
    int32 AmbientScanCap = 76;
    bool bSimulateWholeMap = false;
    int32 Seed = 1996;
};

// The options onto a traffic system before its play begins.
void ApplyTrafficSmokeRunOptions(AVertigyroTrafficSystemActor& Traffic, const FTrafficSmokeRunOptions& Options);

// Where on the town's loop of crossings, 20 m over the roads at 15 m/s, a flight is after Seconds,
// and with OutYawDegrees the way it heads.
FVector LocationOnTownLoop(const AVertigyroTrafficSystemActor& Traffic, double Seconds,
                           double* OutYawDegrees = nullptr);

// The fixture city headless with its traffic: player 0's pawn flies a loop round the town at
// 15 m/s, 20 m over the roads. Every vehicle and pedestrian comes from the traffic's own spawning.
class FTrafficSmokeRun
{
public:
    explicit FTrafficSmokeRun(const FTrafficSmokeRunOptions& Options);
    ~FTrafficSmokeRun();
    FTrafficSmokeRun(const FTrafficSmokeRun&) = delete;
    FTrafficSmokeRun& operator=(const FTrafficSmokeRun&) = delete;

    // Empty when the city, its traffic and the pawn are ready.
    const std::string& GetSetupError() const { return SetupError; }
    // Prepare, then one world tick.
    void Step(float DeltaSeconds);
    // Moves the pawn on.
    void Prepare(float DeltaSeconds);
    double GetElapsedSeconds() const { return ElapsedSeconds; }
    // Vehicles on the list and in tunnels.
    int32 CountVehicles() const;
    // FNV-1a over every listed and tunnelled agent's location to the millimetre, in list order.
    uint64 HashPositions() const;

    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AUrbanexCityActor* City = nullptr;
    APawn* Pawn = nullptr;
    FTestWorld World{false};

private:
    void MovePawn(double Seconds);

    FTemporaryFolder Folder;
    FTrafficSmokeRunOptions Options;
    std::string SetupError;
    double ElapsedSeconds = 0.0;
};
