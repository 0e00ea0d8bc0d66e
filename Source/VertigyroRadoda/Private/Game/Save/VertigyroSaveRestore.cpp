// Laying a loaded game over the fresh city in two stages: the mission system's values before
// anything ticks, the world once the helicopters stand on their pads. Between the stages the
// mission, traffic and ambient actors are held still, so no fresh simulation runs ahead of the
// saved one.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Core/Logging/LogMacros.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/Save/VertigyroSaveWorld.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Agent/VertigyroRestoredNames.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroSaveRestore, Log, All);

namespace
{
// Values 0, 1..7, 8, 9 and 10 of the 44-byte career city record; a weight the save lacks is 0.
FVertigyroCareerCityParams MakeCityRecord(const UVertigyroSaveGame& Save)
{
    // Index 0 is the first weight, which belongs to Ctrl1. A save with only three weights fills
    // Ctrl1 to Ctrl3 and leaves Ctrl4 to Ctrl7 at 0.
    const auto Weight = [&Save](std::size_t Index)
    { return Index < Save.CityWeights.size() ? Save.CityWeights[Index] : 0.0f; };
    FVertigyroCareerCityParams Record;
    Record.Ctrl0 = Save.CityDifficulty;
    Record.Ctrl1 = Weight(0);
    Record.Ctrl2 = Weight(1);
    Record.Ctrl3 = Weight(2);
    Record.Ctrl4 = Weight(3);
    Record.Ctrl5 = Weight(4);
    Record.Ctrl6 = Weight(5);
    Record.Ctrl7 = Weight(6);
    Record.Ctrl8 = Save.CityDayOrNight;
    Record.Ctrl9 = Save.CityPointsNeeded;
    Record.Ctrl10 = Save.CityMoneyEarned;
    return Record;
}

// Holds or releases the three simulating actors together. Missing ones are skipped, and the city
// actor is left alone, so the caller need not check that the set is complete.
void SetLiveWorldTicking(const FVertigyroSaveWorldActors& Actors, bool bEnabled)
{
    AActor* const Held[] = {Actors.Missions, Actors.Traffic, Actors.Ambient};
    for (AActor* const Actor : Held)
    {
        if (Actor)
        {
            Actor->SetActorTickEnabled(bEnabled);
        }
    }
}

// Writes into the running game's settings, so the loaded save replaces the player's current mode
// and day and night lengths. The hour goes to the clock last, after the mode and lengths it was
// saved with.
void ApplyTimeOfDay(const UVertigyroSaveGame& Save, UWorld& World)
{
    if (UVertigyroSettings* const Settings = UGameInstance::GetSubsystem<UVertigyroSettings>(World.GetGameInstance()))
    {
        Settings->TimeOfDayMode = Save.TimeOfDayMode;
        Settings->SetStaticTimeOfDayHours(Save.StaticTimeOfDayHours);
        Settings->SetDayRealMinutes(Save.DayRealMinutes);
        Settings->SetNightRealMinutes(Save.NightRealMinutes);
    }
    if (UVertigyroDayNightSubsystem* const DayNight = UVertigyroDayNightSubsystem::Get(&World))
    {
        DayNight->SetTimeOfDayHours(Save.TimeOfDayHours);
    }
}

void DestroyOtherHelicopters(UWorld& World, const AVertigyroHelicopterPawn& Keep)
{
    // Collected first and destroyed in a second loop, so that the world's actor list does not
    // change under the iterator.
    std::vector<AVertigyroHelicopterPawn*> Others;
    for (TActorIterator<AVertigyroHelicopterPawn> It(&World); It; ++It)
    {
        if (*It != &Keep)
        {
            Others.push_back(*It);
        }
    }
    for (AVertigyroHelicopterPawn* const Other : Others)
    {
        Other->Destroy();
    }
}

// The pilot back in the helicopter, or back on foot beside it with the craft as the owner.
bool RestorePlayer(const UVertigyroSaveGame& Save, UWorld& World, AVertigyroHelicopterPawn& Helicopter)
{
    APlayerController* const Player = World.GetFirstPlayerController();
    if (!Player)
    {
        return false;
    }
    // The seat is decided first: with this flag set, the on-foot record is not looked at.
    if (Save.bPlayerWasInHelicopter)
    {
        Helicopter.EnterHelicopter(Player, false);
        return true;
    }
    // Neither seated nor on foot: the save holds nothing to restore for the player, and that
    // counts as success.
    if (!Save.bHasOnFootTransform)
    {
        return true;
    }
    // The pilot is not spawned here. The player must already control an on-foot pawn, otherwise
    // the restore fails.
    AVertigyroOnFootPawn* const Pilot = Cast<AVertigyroOnFootPawn>(Player->GetPawn());
    if (!Pilot)
    {
        return false;
    }
    const bool bRestored = Pilot->RestoreState(Save.OnFootRuntimeState);
    // The owner is set even when the record was refused, so the pilot stays tied to his craft.
    Pilot->SetOwner(&Helicopter);
    return bRestored;
}
} // namespace

// Returns a helicopter whose construction is still held back; the caller must finish it with
// FinishSpawning. Every parked craft is spawned at the identity transform, so collision must not
// refuse the spawn when several stand on one spot. Their real places come with their state
// records.
AVertigyroHelicopterPawn* UVertigyroSaveSubsystem::SpawnParkedHelicopterDeferred(UWorld& World, UClass* Class)
{
    FActorSpawnParameters Parameters;
    Parameters.bDeferConstruction = true;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    return Cast<AVertigyroHelicopterPawn>(World.SpawnActor(Class, &FTransform::Identity, Parameters));
}

// Stage one. Returns false and changes nothing without a pending game or a mission system.
// Otherwise it keeps the fresh values for PutBackStageOne, lays the saved ones over them and opens
// the way for ApplyPendingToWorld.
bool UVertigyroSaveSubsystem::ApplyPendingToMissionSystem(AVertigyroMissionSystemActor* MissionSystem)
{
    if (!PendingLoadedGame || !MissionSystem)
    {
        return false;
    }
    const UVertigyroSaveGame& Save = *PendingLoadedGame;
    FVertigyroMissionDirector& Director = MissionSystem->Director;
    // Each part is backed up before it is overwritten, because the records are checked only in
    // stage two and a refusal there has to bring back these values.
    StageOneBackup = {};
    StageOneBackup.Missions = MissionSystem;
    StageOneBackup.CityRecord = Director.ActiveParams;
    StageOneBackup.Points = Director.Points;
    StageOneBackup.Money = Director.Money;
    StageOneBackup.ElapsedSeconds = MissionSystem->ElapsedSeconds;

    Director.SetActiveCityRecordWithScore(Save.Score, Save.Cash, MakeCityRecord(Save));
    // A negative time is raised to 0: -5 becomes 0, 120 stays 120.
    MissionSystem->ElapsedSeconds = std::max(Save.SessionElapsedSeconds, 0.0f);
    if (UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GetGameInstance()))
    {
        StageOneBackup.bHasCareer = true;
        StageOneBackup.OwnedHelicopterMask = Career->OwnedHelicopterMask;
        StageOneBackup.HelicopterDepreciation = Career->HelicopterDepreciation;
        StageOneBackup.CareerLog = Career->LogEntries;
        StageOneBackup.bCareerOpen = Career->bCareerOpen;
        Career->RestoreCareerState(Save.OwnedHelicopterMask, Save.HelicopterDepreciation, Save.CareerLog);
    }
    // Only a save with live records needs the hold. Without them the fresh simulation is the one
    // that will be played, and stopping it would gain nothing.
    if (Save.bHasRuntimeWorldState)
    {
        FVertigyroSaveWorldActors Held = FindSaveWorldActors(MissionSystem->GetWorld());
        // The mission system passed in is the one to hold, whether or not the search of the world
        // has found it.
        Held.Missions = MissionSystem;
        SetLiveWorldTicking(Held, false);
    }
    bPendingStageOneApplied = true;
    return true;
}

// Stage two. The records are checked first, then come the time of day, the player's craft, the
// parked ones, the live records and last the player. A refused check puts stage one back and
// leaves the world as it was. A failure after that is not undone: it returns false with the city
// partly restored.
bool UVertigyroSaveSubsystem::ApplyPendingToWorld(UWorld* World)
{
    if (!PendingLoadedGame || !bPendingStageOneApplied)
    {
        return false;
    }
    const UVertigyroSaveGame& Save = *PendingLoadedGame;
    // Null also when the save has no aircraft state; the two cases are told apart further down.
    AVertigyroHelicopterPawn* const Helicopter =
        World && Save.bHasAircraftState ? FindPlayerHelicopter(World) : nullptr;
    if (Helicopter)
    {
        const std::string Refused = CheckPendingRecords(*World, *Helicopter);
        if (!Refused.empty())
        {
            UE_LOG(LogVertigyroSaveRestore, Warning, "The saved game was refused: %s", Refused.c_str());
            // Stage one is put back while its backup is still held, before the pending game is let
            // go.
            PutBackStageOne();
            ReleasePendingLoad(World);
            return false;
        }
    }

    if (Save.bHasTimeOfDayState && World)
    {
        ApplyTimeOfDay(Save, *World);
    }
    // Such a save ends here: its session values and time of day are in place, and that is all it
    // can give.
    if (!Save.bHasAircraftState)
    {
        ForgetPendingLoad();
        return true;
    }
    // The pending game is kept, so a later call can try again once the helicopter is there. That
    // call applies the time of day a second time, with the same values.
    if (!Helicopter)
    {
        return false;
    }

    // Set before the live records are restored, because CheckPendingRecords accepted them with
    // this name on its list of helicopters.
    Helicopter->AircraftIdentity = Save.ActiveAircraftIdentity;
    Helicopter->ApplySavedState(Save.ActiveHelicopterTypeIndex, Save.CareerEquipmentMask, Save.CareerTearGasRounds,
                                Save.FuelFraction, Save.DamageFraction, static_cast<uint8>(Save.SelectedToolIndex));
    bool bResult = true;
    // The fresh city's own helicopters must go before the saved ones are spawned. Run after the
    // loop, this would destroy the restored craft too.
    DestroyOtherHelicopters(*World, *Helicopter);

    UClass* const HelicopterClass = Helicopter->GetClass();
    // One failed craft does not stop the others, but it turns bResult false, and the live records
    // below are then left out.
    for (std::size_t Index = 0; Index < Save.ParkedAircraft.size(); ++Index)
    {
        const FVertigyroParkedAircraftSave& Entry = Save.ParkedAircraft[Index];
        AVertigyroHelicopterPawn* const Parked = SpawnParkedHelicopterOverride
                                                     ? SpawnParkedHelicopterOverride(*World, HelicopterClass)
                                                     : SpawnParkedHelicopterDeferred(*World, HelicopterClass);
        if (!Parked)
        {
            UE_LOG(LogVertigyroSaveRestore, Warning, "Parked helicopter %zu could not be spawned", Index);
            bResult = false;
            continue;
        }
        const USceneComponent* const Root = Parked->GetRootComponent();
        // Ends the deferred spawn. The identity, the model and the record follow on the finished
        // actor.
        Parked->FinishSpawning(Root ? Root->GetComponentTransform() : FTransform::Identity);
        Parked->AircraftIdentity = Entry.Identity;
        // The model is switched before the record is laid over it, and a failed switch leaves the
        // record untried. A craft that fails either step is destroyed, so no half-restored
        // helicopter stays in the city.
        if (!Parked->SwitchHelicopterModel(Entry.TypeIndex) || !Parked->RestoreStateFromBytes(Entry.RuntimeState))
        {
            UE_LOG(LogVertigyroSaveRestore, Warning, "Parked helicopter %zu was not restored: %s %s", Index,
                   Parked->LastModelSwitchStatus.c_str(), Parked->LastStateRecordError.c_str());
            Parked->Destroy();
            bResult = false;
        }
    }

    if (Save.bHasRuntimeWorldState)
    {
        const FVertigyroSaveWorldActors Actors = FindSaveWorldActors(World);
        const bool bAllThere = Actors.Missions && Actors.Traffic && Actors.Ambient && Actors.City;
        // The live records go in only if every parked craft came back and all four actors exist.
        if (bResult && bAllThere)
        {
            std::vector<FIntPoint> ClearedTiles;
            // The demolition reports the tiles it cleared, and the traffic drops its codes for
            // exactly those. Both are done before the traffic record is restored, so that record
            // meets the city as it was when saved.
            Actors.City->DemolishBuildingsFromList(Save.DemolishedBuildingOrigins, ClearedTiles);
            Actors.Traffic->ClearTileCodes(ClearedTiles);
            std::string MissionFault;
            // Order matters: the player's craft is restored first because the traffic record is
            // given that craft. The chain stops at the first failure, and the records behind it
            // are not touched.
            const bool bRecordsRestored = Helicopter->RestoreStateFromBytes(Save.AircraftRuntimeState) &&
                                          Actors.Traffic->RestoreSaveState(Save.TrafficRuntimeState, Helicopter) &&
                                          Actors.Ambient->RestoreSaveState(Save.AmbientVehicleRuntimeState) &&
                                          Actors.Missions->RestoreFromSave(Save.MissionRuntimeState, &MissionFault);
            bResult = bRecordsRestored && RestorePlayer(Save, *World, *Helicopter);
        }
        else
        {
            bResult = false;
        }
        // Released on failure as well; otherwise the missions, the traffic and the ambient
        // vehicles would stand still for the rest of the game.
        SetLiveWorldTicking(Actors, true);
    }
    // Dropped whether or not the restore succeeded, because the world has been changed and a
    // second pass would start from a different city.
    ForgetPendingLoad();
    return bResult;
}

// A dry run over the records, made while a refusal can still be undone. It returns the first
// reason found, or an empty string when nothing speaks against the restore. The caller must have a
// pending game, since the pointer is not tested here.
std::string UVertigyroSaveSubsystem::CheckPendingRecords(UWorld& World, AVertigyroHelicopterPawn& Helicopter) const
{
    const UVertigyroSaveGame& Save = *PendingLoadedGame;
    std::string Reason;
    // Checked with the player's craft: the parked ones are spawned of its class.
    for (std::size_t Index = 0; Index < Save.ParkedAircraft.size(); ++Index)
    {
        if (!Helicopter.CheckStateFromBytes(Save.ParkedAircraft[Index].RuntimeState, Reason))
        {
            return "parked helicopter " + std::to_string(Index) + ": " + Reason;
        }
    }
    const FVertigyroSaveWorldActors Actors = FindSaveWorldActors(&World);
    if (!Save.bHasRuntimeWorldState || !Actors.Missions || !Actors.Traffic || !Actors.Ambient || !Actors.City)
    {
        // Without all four actors the live records are not applied at all.
        return {};
    }
    if (!Helicopter.CheckStateFromBytes(Save.AircraftRuntimeState, Reason))
    {
        return "the player's helicopter: " + Reason;
    }
    // The names that will exist after the restore: the player's craft, the parked ones and the
    // agents that stay. The traffic check takes the list by pointer and runs first; the mission
    // and pilot checks then get the same list.
    FVertigyroRestoredNames Names;
    Names.Helicopters.insert(Save.ActiveAircraftIdentity);
    for (const FVertigyroParkedAircraftSave& Parked : Save.ParkedAircraft)
    {
        Names.Helicopters.insert(Parked.Identity);
    }
    // The traffic replaces its own agents only; the others stay as they are.
    for (TActorIterator<AVertigyroGroundAgent> It(&World); It; ++It)
    {
        // Agents already on their way out are skipped, since they will not be there when the
        // records are applied.
        if (!It->IsActorBeingDestroyed() && It->GetOwner() != Actors.Traffic)
        {
            // If two agents share a record name, the one met later in the world decides the event
            // id.
            Names.AgentEvents.insert_or_assign(AVertigyroGroundAgent::GetRecordName(*It), It->MissionEventId);
        }
    }
    if (!Actors.Traffic->CheckSaveState(Save.TrafficRuntimeState, &Names, Reason) ||
        !Actors.Ambient->CheckSaveState(Save.AmbientVehicleRuntimeState, Reason) ||
        !Actors.Missions->CheckSaveState(Save.MissionRuntimeState, Names, Reason))
    {
        return Reason;
    }
    const APlayerController* const Player = World.GetFirstPlayerController();
    const AVertigyroOnFootPawn* const Pilot = Player ? Cast<const AVertigyroOnFootPawn>(Player->GetPawn()) : nullptr;
    // Checked only where RestorePlayer would use it: a seated player or a save without an on-foot
    // part skips it. If the player controls no pilot there is nothing to check against, and the
    // record is passed over.
    if (!Save.bPlayerWasInHelicopter && Save.bHasOnFootTransform && Pilot &&
        !Pilot->CheckState(Save.OnFootRuntimeState, Names, Reason))
    {
        return Reason;
    }
    return {};
}

// Undoes ApplyPendingToMissionSystem from its backup. It does not restart the held actors; that is
// left to the caller.
void UVertigyroSaveSubsystem::PutBackStageOne()
{
    // The mission system may have gone since stage one; its values are then dropped and the career
    // is still put back.
    if (AVertigyroMissionSystemActor* const Missions = StageOneBackup.Missions.Get())
    {
        Missions->Director.SetActiveCityRecordWithScore(StageOneBackup.Points, StageOneBackup.Money,
                                                        StageOneBackup.CityRecord);
        Missions->ElapsedSeconds = StageOneBackup.ElapsedSeconds;
    }
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GetGameInstance());
    // Without a career in stage one the backup holds only defaults, and writing those would wipe
    // the player's career.
    if (Career && StageOneBackup.bHasCareer)
    {
        Career->OwnedHelicopterMask = StageOneBackup.OwnedHelicopterMask;
        // The vectors are moved out, so the backup is good for one use; it is reset at the end.
        Career->HelicopterDepreciation = std::move(StageOneBackup.HelicopterDepreciation);
        Career->LogEntries = std::move(StageOneBackup.CareerLog);
        Career->bCareerOpen = StageOneBackup.bCareerOpen;
    }
    StageOneBackup = {};
}

// Lets go of the pending game without undoing anything: the values already applied stay. With the
// flag down, stage two cannot run again until stage one has run for another game.
void UVertigyroSaveSubsystem::ForgetPendingLoad()
{
    PendingLoadedGame = nullptr;
    bPendingStageOneApplied = false;
    StageOneBackup = {};
}
