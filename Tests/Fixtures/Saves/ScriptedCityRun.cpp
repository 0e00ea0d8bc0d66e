#include "Fixtures/Saves/ScriptedCityRun.h"

#include "City/Environment/Sky/VertigyroCitySky.h"
#include "Core/Math/MathUtility.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Object/ObjectGlobals.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Saves/SavedCityHelicopters.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <limits>

IMPLEMENT_CLASS(AScriptedCityHelicopter);

int32 AScriptedCityHelicopter::ScriptFrame = 0;

void AScriptedCityHelicopter::Tick(float DeltaSeconds)
{
    if (IsPlayerControlled())
    {
        ScriptedPawnFlight::ApplyInputs(*this, ScriptFrame);
    }
    Super::Tick(DeltaSeconds);
}

namespace
{
// FMath's process-wide generator and the process-wide counts that name new objects (a person's
// generator is seeded from its name) are no part of any record: every run restarts them alike at
// the save, the counts above any name the city holds by then.
constexpr int32 SplitRandomSeed = 4242;
constexpr int32 SplitNameSuffix = 1000000;
// The pilot's walk, away from the row of pads: left, then left and back, then back.
const FVector PilotStepAside(0.0, -600.0, 0.0);
// Within the reach the pilot looks for a parked helicopter at play's start, so he brings none.
const FVector HelicopterSpawnPoint(0.0, 0.0, 3000.0);
constexpr int32 WalkTurnFrame = 240;
constexpr int32 WalkBackFrame = 840;
} // namespace

FScriptedCityRun::FNamesCountedAlike::FNamesCountedAlike()
{
    RestartObjectNameSuffixes(0);
}

FScriptedCityRun::FScriptedCityRun(bool bInOnFoot, const std::string& InLoadSlot)
    : City(nullptr, nullptr, nullptr, MakeSavedCityOptions()), bOnFoot(bInOnFoot), LoadSlot(InLoadSlot),
      Frame(InLoadSlot.empty() ? 0 : ScriptedCitySaveFrame)
{
    if (City.CityPath.empty() || !WriteSavedCityHelicopterTuning(City.Root))
    {
        SetupError = "the install could not be written";
    }
    UWorld* const World = City.World.World;
    // The people's behaviour programs, read when the traffic starts.
    City.Folder.WriteBytes("Vertigyro/X/people.df", FPeopleInstallWriter::BuildProgramFile());
    ApplyTrafficSmokeRunOptions(*City.Traffic, FTrafficSmokeRunOptions());
    World->SpawnPlacedActor(ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                            &AddVertigyroSkyComponents);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        FActorSpawnParameters Parameters;
        Parameters.Name = "CityHelicopter" + std::to_string(Index + 1);
        Helicopters[Index] = World->SpawnActor<AScriptedCityHelicopter>(HelicopterSpawnPoint, FRotator(), Parameters);
    }
    GameMode = World->SpawnActor<AVertigyroGameMode>();
    World->SetGameMode(GameMode);
    Saves = UVertigyroSaveSubsystem::Get(City.World.GameInstance);
}

FScriptedCityRun::~FScriptedCityRun() = default;

bool FScriptedCityRun::Start(std::string& OutError)
{
    if (!SetupError.empty())
    {
        OutError = SetupError;
        return false;
    }
    UVertigyroSessionSubsystem* const Session = UVertigyroSessionSubsystem::Get(City.World.GameInstance);
    if (!Session || !Saves || !GameMode)
    {
        OutError = "the game instance lacks its services";
        return false;
    }
    if (LoadSlot.empty())
    {
        Session->StartUserGame(City.CityPath);
    }
    else if (!Saves->LoadGame(LoadSlot, static_cast<uint8>(EVertigyroSessionKind::User), OutError))
    {
        return false;
    }
    FMath::RandInit(ScriptedPawnFlight::RandomSeed);
    City.BeginPlay();
    AScriptedCityHelicopter::ScriptFrame = Frame;
    City.World.Tick(1, FrameSeconds);
    if (!GameMode->CityStartMessage.empty())
    {
        OutError = GameMode->CityStartMessage;
        return false;
    }
    if (!LoadSlot.empty())
    {
        return true;
    }
    if (!bOnFoot)
    {
        Helicopters[0]->EnterHelicopter(City.Player, false);
    }
    else
    {
        // Out of the reach that boards the craft the game mode stood the pilot beside.
        City.Pilot->TeleportTo(City.Pilot->GetActorLocation() + PilotStepAside, City.Pilot->GetActorRotation());
    }
    LightTwoFires();
    if (City.Missions->Director.RunningEventCount + City.Missions->Director.PendingEventCount < 2)
    {
        OutError = "the fires did not start";
        return false;
    }
    return true;
}

void FScriptedCityRun::LightTwoFires()
{
    int32 Lit = 0;
    for (int32 Y = 30; Y < 90 && Lit < 2; Y += 3)
    {
        for (int32 X = 40; X < 100 && Lit < 2; X += 3)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(City.Traffic->GetTileBuildingCode(X, Y)) &&
                City.Missions->CreateEvent(X, Y, EVertigyroMissionEventType::BuildingFire) >= 0)
            {
                ++Lit;
            }
        }
    }
}

// The fixture city has no hospital for the mission system to start a hand-off at, so the one it
// would start is laid down as it lays it: a medevac patient aboard the second helicopter, its
// hospital under the helicopter's pad and the nearest person as the paramedic.
void FScriptedCityRun::StartHandoff()
{
    AScriptedCityHelicopter* const Craft = Helicopters[1];
    AVertigyroGroundAgent* Nearest = nullptr;
    double NearestDistance = std::numeric_limits<double>::max();
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : City.Traffic->PedestrianAgents)
    {
        AVertigyroGroundAgent* const Agent = Weak.Get();
        const double Distance =
            Agent ? FVector::DistSquared(Agent->GetActorLocation(), Craft->GetActorLocation()) : NearestDistance;
        if (Distance < NearestDistance)
        {
            Nearest = Agent;
            NearestDistance = Distance;
        }
    }
    int32 TileX = 0;
    int32 TileY = 0;
    if (!Nearest || !City.Traffic->WorldToTile(Craft->GetActorLocation(), TileX, TileY) ||
        Craft->AddPassenger(HandoffEventId, EVertigyroMissionPassengerKind::Medevac, nullptr) != 1)
    {
        return;
    }
    AVertigyroMissionSystemActor* const Missions = City.Missions;
    Missions->MedevacHospitals[HandoffEventId] = FIntPoint(TileX, TileY);
    Missions->MedevacHandoffs.push_back({HandoffEventId, Craft, Nearest, 1, 0.0f});
}

void FScriptedCityRun::PlayFrame()
{
    if (LoadSlot.empty() && Frame == HandoffFrame)
    {
        StartHandoff();
    }
    if (Frame == ScriptedCitySaveFrame)
    {
        FMath::SRand(SplitRandomSeed);
        RestartObjectNameSuffixes(SplitNameSuffix);
    }
    if (bOnFoot)
    {
        if (AVertigyroOnFootPawn* const Pilot = Cast<AVertigyroOnFootPawn>(City.Player->GetPawn()))
        {
            Pilot->MoveRight(Frame < WalkBackFrame ? -1.0f : 0.0f);
            Pilot->MoveForward(Frame >= WalkTurnFrame ? -1.0f : 0.0f);
        }
    }
    AScriptedCityHelicopter::ScriptFrame = Frame;
    City.World.Tick(1, FrameSeconds);
    ++Frame;
}

bool FScriptedCityRun::SaveAs(const std::string& Name, std::string& OutError)
{
    return Saves->SaveGameNamed(City.World.World, Name, OutError);
}
