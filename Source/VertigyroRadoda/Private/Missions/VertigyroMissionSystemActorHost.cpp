// The mission system actor as the director's host: the director's only way into the world.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/Box.h"
#include "Core/Math/Rotator.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Faces/VertigyroMissionGameFlow.h"
#include "Missions/Types/VertigyroFixedHeight.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <vector>

namespace
{
// Written to both coordinates when the player's tile cannot be resolved, so that the director
// still receives a usable position.
constexpr int32 MapCentreTile = 64;
// Rescue times arrive in 16.16 fixed point, so a RescueTime of 1966080 becomes 30 seconds.
constexpr double FixedSecondsPerSecond = 65536.0;
constexpr int32 DemolitionSoundSlot = 4;
constexpr int32 DustSizeStep = 4;
constexpr uint8 DebrisEffectType = 4;
constexpr double DebrisStartLiftCm = 300.0;
// Scales the drawn debris speeds to centimetres: draws giving 50 to 149 units become 312.5 to
// 931.25.
constexpr double OriginalUnitCm = 6.25;

// Returns false so that the tile getters can end with this call. Their outputs then hold the map
// centre even though the lookup failed.
bool WriteMapCentre(int32& OutX, int32& OutY)
{
    OutX = MapCentreTile;
    OutY = MapCentreTile;
    return false;
}
} // namespace

uint8 AVertigyroMissionSystemActor::GetTileBuildingCode(int32 X, int32 Y)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    return Traffic ? Traffic->GetTileBuildingCode(X, Y) : 0;
}

// The fallback is 1, not 0, so a size read without a traffic system still counts as one tile.
int32 AVertigyroMissionSystemActor::GetBuildingSize(int32 X, int32 Y)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    return Traffic ? Traffic->GetBuildingSizeAt(X, Y) : 1;
}

// Traces the surface at the tile's world point and returns its height above that point, not above
// the world origin: a surface at Z 1500 over a tile at Z 300 is 1200 cm before conversion to fixed
// point. Zero stands for no traffic system, a tile with no world position, a trace that finds
// nothing, or a surface no higher than the tile, so the result is not negative.
int32 AVertigyroMissionSystemActor::GetRoofHeight(int32 X, int32 Y)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    FVector Centre;
    if (!Traffic || !Traffic->TileToWorld(X, Y, Centre))
    {
        return 0;
    }
    double SurfaceZ = 0.0;
    if (!TraceFireSurface(Centre, SurfaceZ) || SurfaceZ <= Centre.Z)
    {
        return 0;
    }
    return CentimetresToFixedTruncated(SurfaceZ - Centre.Z);
}

// Works from the camera, whereas GetPlayerPawnTile works from the pawn's root, so the two can name
// different tiles when the camera stands off from the pawn. A false result still overwrites both
// outputs with the map centre.
bool AVertigyroMissionSystemActor::GetPlayerViewTile(int32& OutX, int32& OutY)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    const APlayerController* const Player = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* const Camera = Player ? Player->PlayerCameraManager : nullptr;
    if (!Traffic || !Camera || !Traffic->WorldToTile(Camera->GetCameraLocation(), OutX, OutY))
    {
        return WriteMapCentre(OutX, OutY);
    }
    return true;
}

bool AVertigyroMissionSystemActor::GetPlayerPawnTile(int32& OutX, int32& OutY)
{
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    const APlayerController* const Player = UGameplayStatics::GetPlayerController(this, 0);
    const APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    const USceneComponent* const Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    if (!Traffic || !Root || !Traffic->WorldToTile(Root->GetComponentLocation(), OutX, OutY))
    {
        return WriteMapCentre(OutX, OutY);
    }
    return true;
}

bool AVertigyroMissionSystemActor::IsPlayerOnFoot()
{
    const IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this);
    return GameFlow && GameFlow->IsPlayerOnFoot();
}

bool AVertigyroMissionSystemActor::IsHangarMenuOpen()
{
    const IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this);
    return GameFlow && GameFlow->IsHangarMenuOpen();
}

void AVertigyroMissionSystemActor::OnBuildingFireStarted(int32 X, int32 Y, int32 EventId)
{
    (void)X, (void)Y, (void)EventId;
}

bool AVertigyroMissionSystemActor::StartPlaneCrash(int32 EventId)
{
    AVertigyroAmbientVehiclesActor* const Ambient = GetAmbientVehiclesActor();
    return Ambient && Ambient->StartPlaneEvent(EventId);
}

bool AVertigyroMissionSystemActor::StartTrainCrash(int32 EventId)
{
    AVertigyroAmbientVehiclesActor* const Ambient = GetAmbientVehiclesActor();
    return Ambient && Ambient->StartTrainEvent(EventId);
}

// The fixed-point time is divided as a double before it is narrowed to float seconds. Without an
// ambient vehicles actor the call is short-circuited, and OutX and OutY keep whatever the caller
// had in them.
bool AVertigyroMissionSystemActor::StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX,
                                                   int32& OutY)
{
    AVertigyroAmbientVehiclesActor* const Ambient = GetAmbientVehiclesActor();
    return Ambient &&
           Ambient->StartBoatEvent(EventId, static_cast<float>(RescueTime / FixedSecondsPerSecond), X, Y, OutX, OutY);
}

bool AVertigyroMissionSystemActor::StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY)
{
    AVertigyroAmbientVehiclesActor* const Ambient = GetAmbientVehiclesActor();
    return Ambient &&
           Ambient->StartTrainFireEvent(EventId, static_cast<float>(RescueTime / FixedSecondsPerSecond), OutX, OutY);
}

bool AVertigyroMissionSystemActor::SpawnRobberCar(int32 EventId, int32 X, int32 Y, int32 Value)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    return Traffic && Traffic->SpawnRobberCar(EventId, X, Y, Value);
}

bool AVertigyroMissionSystemActor::ClaimJamVehicle(int32 EventId, int32& OutX, int32& OutY)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    return Traffic && Traffic->ClaimRandomVehicleForEvent(EventId, OutX, OutY);
}

// Takes the same event id that ClaimJamVehicle passed when it made the claim.
void AVertigyroMissionSystemActor::ReleaseEventVehicles(int32 EventId)
{
    if (AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem())
    {
        Traffic->ReleaseEventVehicleClaims(EventId);
    }
}

bool AVertigyroMissionSystemActor::PickCarFireVehicle(int32 EventId, int32& OutX, int32& OutY)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    return Traffic && Traffic->PickVehicleForEvent(EventId, OutX, OutY);
}

// Only a road tile is moved. Any other tile, or any tile when there is no traffic system, comes
// back unchanged with true, so success does not prove that a search took place.
bool AVertigyroMissionSystemActor::FindFreeTileNear(int32 X, int32 Y, int32& OutX, int32& OutY)
{
    OutX = X;
    OutY = Y;
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!Traffic || !Traffic->IsRoadTile(X, Y))
    {
        return true;
    }
    return Traffic->FindFreeTileNear(X, Y, OutX, OutY);
}

// Spawns through the traffic system, then does the bookkeeping that depends on the role. The spawn
// can succeed and still leave Person null, which is why both later steps test it and the method
// returns true regardless.
bool AVertigyroMissionSystemActor::SpawnEventPerson(int32 Role, int32 BehaviorClass, int32 X, int32 Y, int32 EventId)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    AVertigyroGroundAgent* Person = nullptr;
    if (!Traffic || !Traffic->SpawnEventPersonsAtTile(Role, BehaviorClass, X, Y, EventId, std::string(), Person))
    {
        return false;
    }
    if (Role == EVertigyroPersonState::Rioter && Person)
    {
        // Appending keeps the list in spawn order, and FindRiotCentre relies on that order to tell
        // the newest rioters from older ones.
        PendingRioters.push_back({EventId, Person});
    }
    int32 TileX = -1;
    int32 TileY = -1;
    // This is a range test on the role values, so a role numbered between Robber and Burglar is
    // treated as a criminal too. Reordering those values changes whose tile moves the marker.
    if (Role >= EVertigyroPersonState::Robber && Role <= EVertigyroPersonState::Burglar && Person &&
        Person->GetAgentTile(TileX, TileY))
    {
        // The event's marker follows the criminal from where it actually stands.
        Director.ApplyNotice({EVertigyroMissionNotice::SetTile, EventId, TileX, TileY, 0, true});
    }
    return true;
}

// Settles which pending rioters the event keeps. The coordinates are left alone and the result is
// false on every path. With a RiotSize of 5 and seven entries under this id, the newest five live
// on and the two oldest are destroyed; all seven leave the list.
bool AVertigyroMissionSystemActor::FindRiotCentre(int32 EventId, int32& InOutX, int32& InOutY)
{
    (void)InOutX, (void)InOutY;
    const FVertigyroMissionEvent* const Event = Director.FindEvent(EventId);
    // An unknown event or a negative size keeps nobody, so every pending rioter under the id is
    // destroyed.
    int32 Keep = Event ? std::max(Event->RiotSize, 0) : 0;
    // Newest first: the riot's own rioters were the last placed; anything older under the same id
    // came from an attempt the director gave up.
    for (auto Entry = PendingRioters.end(); Entry != PendingRioters.begin();)
    {
        // The step back comes before the read because the loop starts at end(). It also suits the
        // erase below, which returns the position after the removed entry, so the next step back
        // lands on the next older one.
        --Entry;
        if (Entry->EventId != EventId)
        {
            continue;
        }
        // An entry uses up a place even if its agent has already gone, because the weak pointer is
        // only looked at once the places are spent.
        if (Keep > 0)
        {
            --Keep;
        }
        else if (AVertigyroGroundAgent* const Rioter = Entry->Agent.Get())
        {
            Rioter->Destroy();
        }
        // Kept rioters are erased as well: leaving the list is what protects them from
        // ReleaseUnkeptRioters.
        Entry = PendingRioters.erase(Entry);
    }
    return false;
}

// Destroys whatever is still pending, for all events at once. It must run after FindRiotCentre has
// taken out the rioters of a riot that goes ahead, or those would be destroyed too.
void AVertigyroMissionSystemActor::ReleaseUnkeptRioters()
{
    for (FPendingRioter& Entry : PendingRioters)
    {
        if (AVertigyroGroundAgent* const Rioter = Entry.Agent.Get())
        {
            Rioter->Destroy();
        }
    }
    PendingRioters.clear();
}

void AVertigyroMissionSystemActor::OnFlameAdded(const FVertigyroMissionFlame& Flame, int32 FlameIndex)
{
    (void)Flame, (void)FlameIndex;
}

void AVertigyroMissionSystemActor::OnFlameRemoved(int32 FlameIndex)
{
    (void)FlameIndex;
}

void AVertigyroMissionSystemActor::OnFlameClimbed(const FVertigyroMissionFlame& Flame, int32 FlameIndex)
{
    (void)Flame, (void)FlameIndex;
}

void AVertigyroMissionSystemActor::OnFlamePulse(const FVertigyroMissionFlame& Flame, int32 EventId)
{
    (void)Flame, (void)EventId;
}

// Removes the building from the city, then from the traffic system's tile codes, and only then
// plays sound, dust and debris. BuildingSize affects the debris alone; which tiles are cleared is
// decided by the city actor.
void AVertigyroMissionSystemActor::DemolishBuilding(int32 X, int32 Y, int32 BuildingSize)
{
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City)
    {
        return;
    }
    FBox Bounds;
    // The bounds are read while the building still stands, since they are needed after it has been
    // removed.
    const bool bHasBounds = City->GetBuildingBoundsAtTile(X, Y, Bounds);
    std::vector<FIntPoint> Cleared;
    if (!City->DemolishBuildingAtTile(X, Y, Cleared, true))
    {
        return;
    }
    // GetTileBuildingCode reads from the traffic system, not the city, so the cleared tiles have
    // to be reported there as well.
    Traffic->ClearTileCodes(Cleared);
    // Counted before the position lookup, so a demolition whose tile has no world position is
    // still included.
    ++DemolitionCount;
    FVector Blast;
    if (!Traffic->TileToWorld(X, Y, Blast))
    {
        return;
    }
    if (bHasBounds)
    {
        // Centres the blast on the footprint at ground level: bounds of 0 to 2000 in X and 0 to
        // 1000 in Y with a base at 50 give (1000, 500, 50). Without bounds the tile's own point is
        // used.
        Blast = FVector((Bounds.Min.X + Bounds.Max.X) * 0.5, (Bounds.Min.Y + Bounds.Max.Y) * 0.5, Bounds.Min.Z);
    }
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlotAtLocation(DemolitionSoundSlot, Blast, 0);
    }
    if (FireSmokeComponent)
    {
        FireSmokeComponent->SpawnCategory7Effect(Blast, DustSizeStep, -1, -1, true);
    }
    // The lower limit of 1 also keeps the modulo below from dividing by zero.
    const int32 Size = std::max(BuildingSize, 1);
    // With size 4, a draw of 7 gives 3 + 3 = 6 pieces.
    const int32 Pieces = 3 + Director.DrawRandom() % Size;
    const FVector Start = Blast + FVector(0.0, 0.0, DebrisStartLiftCm);
    for (int32 Piece = 0; Piece < Pieces; ++Piece)
    {
        // Angles are drawn in tenths of a degree. A yaw draw of 1234 is 123.4 degrees, and a pitch
        // draw of 100 is 75 degrees, so pieces fly steeply upwards.
        const double Yaw = (Director.DrawRandom() % 3600) * 0.1;
        const double Pitch = ((Director.DrawRandom() % 200) + 650) * 0.1;
        const double Speed = ((Director.DrawRandom() % 100) + 50) * OriginalUnitCm;
        // The three draws sit outside this test, so the director's random sequence advances
        // equally with or without an effects component.
        if (FireSmokeComponent)
        {
            FireSmokeComponent->SpawnTypedEffect(DebrisEffectType, Start, FRotator(Pitch, Yaw, 0.0).Vector() * Speed,
                                                 static_cast<float>(Size * 12.5), -1, -1);
        }
    }
}

void AVertigyroMissionSystemActor::PostMessage(const FVertigyroMissionMessage& Message)
{
    FLinearColor Colour;
    const std::string Text = FormatMissionMessage(Message, Colour);
    // An empty text suppresses only the on-screen entry; the career log below still receives the
    // message.
    if (!Text.empty())
    {
        AddMessageLogEntry(Text, Colour, true);
    }
    AddMissionCareerLogLine(Message);
}

void AVertigyroMissionSystemActor::QueueSound(int32 Slot, int32 Unused)
{
    (void)Unused;
    // Without an audio subsystem the request is dropped, not kept for later.
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->QueueSlot(Slot);
    }
}

void AVertigyroMissionSystemActor::PlaySound(int32 Slot)
{
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        Audio->PlaySlot(Slot, 0);
    }
}
