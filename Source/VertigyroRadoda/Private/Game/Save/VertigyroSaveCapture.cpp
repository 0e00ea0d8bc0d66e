// Taking the running city into a new saved game: the session, the time of day, the career, the
// player's helicopter, every owner's state record, the demolished buildings and the parked
// helicopters. Either the whole save of the current format or nothing; the world is only read.
#include "City/Actor/UrbanexCityActor.h"
#include "City/Environment/VertigyroDayNightSubsystem.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Text.h"
#include "Core/Time/DateTime.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Game/Save/VertigyroSaveValidation.h"
#include "Game/Save/VertigyroSaveWorld.h"
#include "Game/VertigyroSessionSubsystem.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Replay/VertigyroReplaySubsystem.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameInstance.h"
#include "World/World.h"

namespace
{
// The session part: kind, names, time, career city, balance and the active city record.
void FillSession(UVertigyroSaveGame& Save, const UVertigyroSessionSubsystem& Session,
                 const AVertigyroMissionSystemActor& Missions, const std::string& DisplayName)
{
    const FVertigyroMissionDirector& Director = Missions.Director;
    Save.Kind = Session.Kind;
    // The typed name is stored only in the form CleanDisplayName returns, never as the caller
    // passed it.
    Save.DisplayName = UVertigyroSaveSubsystem::CleanDisplayName(DisplayName);
    Save.SavedAtUtc = FDateTime::UtcNow();
    Save.CareerCityIndex = Director.ActiveCityIndex;
    // Only a user game keeps a city file, and only its last path part: "Cities/Town.dat" is stored
    // as "Town.dat". A career game leaves the name empty and is found by CareerCityIndex.
    Save.UserCityFileName =
        Session.Kind == EVertigyroSessionKind::User ? FPaths::GetCleanFilename(Session.CityFilePath) : std::string();
    Save.Cash = Director.Money;
    Save.Score = Director.Points;
    Save.SessionElapsedSeconds = Missions.ElapsedSeconds;
    const FVertigyroCareerCityParams& City = Director.ActiveParams;
    Save.CityDifficulty = City.Ctrl0;
    // Position carries the meaning here: Ctrl1 goes to index 0 and Ctrl7 to index 6.
    // MakeCityRecord reads the weights back by the same indices, so a change of order has to be
    // made in both places.
    Save.CityWeights = {City.Ctrl1, City.Ctrl2, City.Ctrl3, City.Ctrl4, City.Ctrl5, City.Ctrl6, City.Ctrl7};
    Save.CityDayOrNight = City.Ctrl8;
    Save.CityPointsNeeded = City.Ctrl9;
    Save.CityMoneyEarned = City.Ctrl10;
}

// Needs the world's day and night subsystem, the settings and a readable clock. If one is lacking
// it returns false with bHasTimeOfDayState still unset, and the caller drops the save.
bool FillTimeOfDay(UVertigyroSaveGame& Save, UWorld* World, const UVertigyroSettings* Settings)
{
    const UVertigyroDayNightSubsystem* const DayNight = World ? UVertigyroDayNightSubsystem::Get(World) : nullptr;
    // The clock is read straight into the save. It is the last of the three tests, so both
    // pointers are known to be set when the fields below are copied.
    if (!DayNight || !Settings || !DayNight->ReadSequenceTimeOfDayHours(Save.TimeOfDayHours))
    {
        return false;
    }
    Save.bHasTimeOfDayState = true;
    Save.TimeOfDayMode = Settings->TimeOfDayMode;
    Save.StaticTimeOfDayHours = Settings->StaticTimeOfDayHours;
    Save.DayRealMinutes = Settings->DayRealMinutes;
    Save.NightRealMinutes = Settings->NightRealMinutes;
    return true;
}

// These are the single values that ApplySavedState takes on load. The helicopter's full state
// record is separate and is taken later by FillLiveWorld into AircraftRuntimeState.
void FillAircraft(UVertigyroSaveGame& Save, const AVertigyroHelicopterPawn& Helicopter)
{
    Save.bHasAircraftState = true;
    Save.ActiveHelicopterTypeIndex = Helicopter.GetHelicopterTypeIndex();
    Save.ActiveAircraftIdentity = AVertigyroGroundAgent::GetRecordName(&Helicopter);
    Save.CareerEquipmentMask = Helicopter.EquipmentState.CareerEquipmentMask;
    Save.CareerTearGasRounds = Helicopter.EquipmentState.CareerTearGasRounds;
    // Widened to int32 for the file; the restore narrows it back to uint8 before handing it to the
    // helicopter.
    Save.SelectedToolIndex = static_cast<int32>(Helicopter.GetSelectedTool());
    Save.FuelFraction = Helicopter.GetFuelFraction();
    Save.DamageFraction = Helicopter.GetDamageFraction();
}

// The four records in their order, then the demolished buildings.
bool FillLiveWorld(UVertigyroSaveGame& Save, AVertigyroHelicopterPawn* Helicopter,
                   const FVertigyroSaveWorldActors& Actors)
{
    // All four actors and the player's helicopter must be there, because the restore lays the live
    // records over the city only as a complete set.
    if (!Helicopter || !Actors.Missions || !Actors.Traffic || !Actors.Ambient || !Actors.City)
    {
        return false;
    }
    // The chain stops at the first record that cannot be taken. Records captured before it stay in
    // the save, which does no harm because the caller destroys the save on false.
    if (!Actors.Missions->CaptureSaveState(Save.MissionRuntimeState) ||
        !Actors.Traffic->CaptureSaveState(Save.TrafficRuntimeState) ||
        !Actors.Ambient->CaptureSaveState(Save.AmbientVehicleRuntimeState) ||
        !Helicopter->CaptureStateToBytes(Save.AircraftRuntimeState))
    {
        return false;
    }
    Actors.City->GetDemolishedBuildingTiles(Save.DemolishedBuildingOrigins);
    // Set last, so the flag is true only when all four records and the demolished tiles are in the
    // save.
    Save.bHasRuntimeWorldState = true;
    return true;
}

// Every helicopter but the player's, in the world's actor order.
bool FillParkedAircraft(UVertigyroSaveGame& Save, UWorld* World, const AVertigyroHelicopterPawn* Player)
{
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        const AVertigyroHelicopterPawn* const Parked = *It;
        // The player's craft already has its record in AircraftRuntimeState. Listed here as well,
        // it would come back on load as a second helicopter.
        if (Parked == Player)
        {
            continue;
        }
        // The entry is added first and filled in place. The reference holds only until the next
        // emplace_back may move the vector, so it must not be kept beyond this pass. A failed
        // capture leaves a half-filled entry behind, and the caller then discards the whole save.
        FVertigyroParkedAircraftSave& Entry = Save.ParkedAircraft.emplace_back();
        Entry.TypeIndex = Parked->GetHelicopterTypeIndex();
        Entry.Identity = AVertigyroGroundAgent::GetRecordName(Parked);
        if (!Parked->CaptureStateToBytes(Entry.RuntimeState))
        {
            return false;
        }
    }
    return true;
}

// Review poses every live actor as a puppet of the take; a save then would keep the puppets' poses.
bool IsReviewingReplay(const UObject* WorldContextObject)
{
    const UVertigyroReplaySubsystem* const Replay = UVertigyroReplaySubsystem::Get(WorldContextObject);
    // Only the reviewing state blocks a save; in the subsystem's other states, or without a replay
    // subsystem, the answer is false.
    return Replay && Replay->GetState() == EVertigyroReplayState::Reviewing;
}
} // namespace

// The cheap refusals come first, before a save object exists: no context, no session, no mission
// system, a replay under review. Then the save is filled part by part and validated as a whole.
// The caller gets either a complete save with OutError empty, or null with a reason in OutError
// that can be shown to the player.
UVertigyroSaveGame* UVertigyroSaveSubsystem::CaptureSaveGame(const UObject* WorldContextObject,
                                                             const std::string& DisplayName, std::string& OutError)
{
    OutError.clear();
    // Every failure leaves through here, so that a half-filled save is destroyed and the reason is
    // set in one place. The early checks pass null because there is nothing to destroy yet.
    const auto Refuse = [&OutError](UVertigyroSaveGame* Save, std::string Reason) -> UVertigyroSaveGame*
    {
        if (Save)
        {
            Save->ConditionalBeginDestroy();
        }
        OutError = std::move(Reason);
        return nullptr;
    };
    if (!WorldContextObject)
    {
        return Refuse(nullptr, NSLOCTEXT("VertigyroSave", "NoGame", "There is no active game to save.").ToString());
    }
    const UGameInstance* const GameInstance = GameInstanceOf(WorldContextObject);
    const UVertigyroSessionSubsystem* const Session = UVertigyroSessionSubsystem::Get(GameInstance);
    if (!Session || Session->Kind == EVertigyroSessionKind::None)
    {
        return Refuse(
            nullptr,
            NSLOCTEXT("VertigyroSave", "NoSession", "There is no career or user-game session to save.").ToString());
    }
    UWorld* const World = WorldContextObject->GetWorld();
    const FVertigyroSaveWorldActors Actors = FindSaveWorldActors(World);
    // Only the mission system is tested at this point, because FillSession dereferences it. The
    // traffic, ambient and city actors are tested in FillLiveWorld.
    if (!Actors.Missions)
    {
        return Refuse(nullptr,
                      NSLOCTEXT("VertigyroSave", "NotReady", "The mission session is not ready yet.").ToString());
    }
    // Must come before the first capture, since the poses read below would be those of the take
    // and not of the game.
    if (IsReviewingReplay(WorldContextObject))
    {
        return Refuse(nullptr, NSLOCTEXT("VertigyroSave", "Reviewing", "Close the replay before saving.").ToString());
    }

    UVertigyroSaveGame* const Save = NewObject<UVertigyroSaveGame>();
    FillSession(*Save, *Session, *Actors.Missions, DisplayName);
    if (!FillTimeOfDay(*Save, World, UGameInstance::GetSubsystem<UVertigyroSettings>(GameInstance)))
    {
        return Refuse(
            Save, NSLOCTEXT("VertigyroSave", "NoTimeOfDay", "The live time of day could not be captured.").ToString());
    }
    // A missing career subsystem is not a refusal: the mask stays 0 and the depreciation and log
    // stay empty.
    if (const UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(GameInstance))
    {
        Save->OwnedHelicopterMask = Career->OwnedHelicopterMask;
        Save->HelicopterDepreciation = Career->HelicopterDepreciation;
        Save->CareerLog = Career->LogEntries;
    }
    AVertigyroHelicopterPawn* const Helicopter = FindPlayerHelicopter(WorldContextObject);
    // No helicopter is tolerated here only for the moment: FillLiveWorld refuses a null one, so a
    // save that is returned always has its aircraft state filled in.
    if (Helicopter)
    {
        FillAircraft(*Save, *Helicopter);
    }

    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    // Pawn is tested on its own because two null pointers compare equal: with neither a pawn nor a
    // helicopter the comparison alone would report the player as seated.
    Save->bPlayerWasInHelicopter = Pawn && Pawn == Helicopter;
    // Taken only when the player's pawn is the pilot. For a player in the helicopter the cast
    // gives null, and bHasOnFootTransform stays false with an empty on-foot record.
    if (const AVertigyroOnFootPawn* const Pilot = Cast<const AVertigyroOnFootPawn>(Pawn))
    {
        Save->bHasOnFootTransform = true;
        const USceneComponent* const Root = Pilot->GetRootComponent();
        Save->OnFootTransform = Root ? Root->GetComponentTransform() : FTransform::Identity;
        if (!Pilot->CaptureState(Save->OnFootRuntimeState))
        {
            return Refuse(
                Save,
                NSLOCTEXT("VertigyroSave", "NoOnFoot", "The on-foot player state could not be captured.").ToString());
        }
    }

    if (!FillLiveWorld(*Save, Helicopter, Actors))
    {
        return Refuse(
            Save, NSLOCTEXT("VertigyroSave", "NoLiveCity", "The live city state could not be captured.").ToString());
    }
    // Runs after FillLiveWorld, which has by then refused a missing helicopter, so Helicopter is a
    // real craft to leave out of the list.
    if (!FillParkedAircraft(*Save, World, Helicopter))
    {
        return Refuse(Save,
                      NSLOCTEXT("VertigyroSave", "NoParked", "A parked helicopter could not be saved.").ToString());
    }
    std::string Invalid;
    // The finished save goes through validation before the caller sees it, so a state that
    // validation turns down is reported now, while the game is still running. Its reason is passed
    // on as it stands.
    if (!ValidateSaveGame(Save, static_cast<uint8>(Save->Kind), Invalid))
    {
        return Refuse(Save, std::move(Invalid));
    }
    return Save;
}
