// Launch and flight of the tear-gas pool: the slots, the fixed steps, the burst and the gas puffs.
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"

#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Rotator.h"
#include "Core/Strings/Printf.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/Director/VertigyroRiotLog.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInterface.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CLASS(UVertigyroTearGasPoolComponent);

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroRiot, Log, All);

using namespace VertigyroTearGasPool;

namespace
{
// Turns 16.16 original units into centimetres: 65536, one whole unit, gives 6.25 cm.
constexpr double FixedToCm = OriginalUnitCm / 65536.0;
// Maps a random value of 0 to 32767 onto 0 to 360 degrees.
constexpr double SpinPerRandomStep = 360.0 / 32767.0;

FVector ToCm(const FIntVector& Fixed)
{
    return FVector(Fixed.X, Fixed.Y, Fixed.Z) * FixedToCm;
}
} // namespace

UVertigyroTearGasPoolComponent::UVertigyroTearGasPoolComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    VertexColorMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
}

// Takes the first free slot and returns false when all ten are in use. A slot stays taken while
// its gas cloud lasts, so canisters long since burst still count against the limit.
bool UVertigyroTearGasPoolComponent::LaunchCanister(const FVector& Start, const FVector& Direction, int32 SpeedBonus,
                                                    int32 Tag)
{
    const auto Free = std::find_if(Canisters.begin(), Canisters.end(),
                                   [](const FVertigyroTearGasCanister& Canister) { return Canister.bActive == 0; });
    if (Free == Canisters.end())
    {
        return false;
    }
    const int32 Slot = static_cast<int32>(Free - Canisters.begin());
    FVertigyroTearGasCanister& Canister = *Free;
    Canister.bActive = 1;
    InitProjectile(Canister.Projectile, Direction, SpeedBonus);
    Canister.Location = Start;
    Canister.Tag = Tag;
    Canister.SpinDeg = static_cast<float>((FMath::Rand() & 0x7FFF) * SpinPerRandomStep);
    ShowCanisterMesh(Slot);
    // Recorded only after a slot was found, so a refused launch leaves no trace. The launch inputs
    // are stored; the random starting spin is not.
    if (GVertigyroReplayRecording)
    {
        FVertigyroReplayEffectSpawn Spawn;
        Spawn.Form = LaunchSpawnForm;
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            Spawn.Location[Axis] = static_cast<float>(Start[Axis]);
            Spawn.Direction[Axis] = static_cast<float>(Direction[Axis]);
        }
        Spawn.IntA = SpeedBonus;
        Spawn.IntB = Tag;
        RecordReplayEffectSpawn(GetStableId(), Spawn);
    }
    return true;
}

void UVertigyroTearGasPoolComponent::ClearAllCanisters()
{
    for (int32 Slot = 0; Slot < SlotCount; ++Slot)
    {
        // Puts the slot back to its defaults without playing a burst or splash. The meshes are
        // only hidden and stay available for later launches.
        Canisters[Slot] = FVertigyroTearGasCanister();
        HideCanisterMesh(Slot);
    }
}

const std::string& UVertigyroTearGasPoolComponent::GetStableId()
{
    // Built on first use and then kept, so that recorded launches carry the same id even if a name
    // changes later.
    if (StableId.empty())
    {
        const AActor* const Owner = GetOwner();
        StableId = Printf("%s.%s", Owner ? Owner->GetName().c_str() : "None", GetName().c_str());
    }
    return StableId;
}

void UVertigyroTearGasPoolComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                   FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AdvanceFrame(GetReplayFrameDeltaSeconds(DeltaTime));
}

void UVertigyroTearGasPoolComponent::AdvanceFrame(float FrameSeconds)
{
    if (CountActive() == 0)
    {
        // Time left over is dropped while no slot is active, so a later launch does not inherit
        // part of a step.
        StepAccumulator = 0;
        return;
    }
    // A zero, negative or non-finite frame adds no time, but steps already saved up can still run
    // below.
    if (std::isfinite(FrameSeconds) && FrameSeconds > 0.0f)
    {
        // Held in 64 bits: a long stall (or a restored accumulator) must not wrap around.
        const int64 Added = FMath::RoundToInt(static_cast<double>(FrameSeconds) * 65536.0);
        const int64 Sum = static_cast<int64>(StepAccumulator) + std::max<int64>(Added, 0);
        StepAccumulator = static_cast<int32>(std::min<int64>(Sum, std::numeric_limits<int32>::max()));
    }
    int32 Steps = 0;
    // A frame of 1/60 s adds 1092, so three such frames reach 3276 and run one step. A frame of
    // 0.5 s adds 32768, enough for ten steps, but the loop ends after eight.
    while (StepAccumulator >= StepFixed)
    {
        StepAccumulator -= StepFixed;
        for (int32 Slot = 0; Slot < SlotCount; ++Slot)
        {
            // Checked anew in each step, since an earlier step of the same frame may have finished
            // the canister.
            if (Canisters[Slot].bActive != 0)
            {
                StepCanister(Slot, StepFixed);
            }
        }
        if (++Steps == MaxStepsPerTick)
        {
            // The rest of a long frame is dropped.
            StepAccumulator = 0;
        }
    }
}

int32 UVertigyroTearGasPoolComponent::CountActive() const
{
    return static_cast<int32>(std::count_if(Canisters.begin(), Canisters.end(),
                                            [](const FVertigyroTearGasCanister& Canister)
                                            { return Canister.bActive != 0; }));
}

// The projectile model decides the motion and the events; this method carries them out in the
// world. Expiry is handled first, then the burst, the move, and last the puffs, so that trail and
// gas appear at the corrected new position.
void UVertigyroTearGasPoolComponent::StepCanister(int32 Slot, int32 StepFixedSeconds)
{
    FVertigyroTearGasCanister& Canister = Canisters[Slot];
    const FVertigyroProjectileStep Step = StepProjectile(Canister.Projectile, StepFixedSeconds);
    if (Step.bAlive == 0)
    {
        FinishCanister(Slot);
        return;
    }
    if (Step.bBurst != 0)
    {
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
        {
            Audio->PlaySlotAtLocation(BurstSound, Canister.Location, 0);
        }
        // Only the mesh goes. The slot stays active because its position is now the source of the
        // cloud.
        HideCanisterMesh(Slot);
        if (IsRiotLogEnabled())
        {
            UE_LOG(LogVertigyroRiot, Log, "TEARGAS canister burst; the 30 s cloud starts now.");
        }
    }
    bool bSplash = false;
    // The sweep gets the wanted end point and returns where the canister really ended up, setting
    // bSplash when it met water.
    Canister.Location = SweepCanister(Slot, Canister.Location, Canister.Location + ToCm(Step.Displacement), bSplash);
    if (bSplash)
    {
        // A canister that splashes frees its slot at once, so it leaves no further gas.
        FinishCanister(Slot);
        return;
    }
    if (const AUrbanexCityActor* const City = FindCityActor())
    {
        float GroundHeight = 0.0f;
        uint8 TileClass = 0;
        // Lifts a canister that ended below the terrain onto it. Where the city has no ground
        // sample, the position is left alone.
        if (City->SampleGroundAtLocation(Canister.Location, GroundHeight, TileClass) &&
            Canister.Location.Z < GroundHeight)
        {
            Canister.Location.Z = GroundHeight;
        }
    }
    if (Step.bTrailPuff != 0 && Effects)
    {
        Effects->SpawnCategory8Effect(Canister.Location, TrailPuff, -1, -1);
    }
    if (Step.bGasPuff != 0)
    {
        PuffGas(Slot);
    }
    // ShowCanisterMesh makes the mesh visible, so the landed check also matters after a burst:
    // without it the mesh just hidden would come back.
    if (Canister.Projectile.bLanded == 0 && CanisterMeshes[Slot])
    {
        // The angle wraps at a full turn: 350 plus 22 gives 12 degrees.
        Canister.SpinDeg = std::fmod(Canister.SpinDeg + SpinStepDegrees, 360.0f);
        ShowCanisterMesh(Slot);
    }
}

void UVertigyroTearGasPoolComponent::PuffGas(int32 Slot)
{
    const FVertigyroTearGasCanister& Canister = Canisters[Slot];
    // Two statements: the x offset is drawn first.
    const int32 OffsetX = TriangleWave40(FMath::Rand());
    const int32 OffsetY = TriangleWave40(FMath::Rand());
    // The offsets are 16.16 original units like the displacements, and the height stays that of
    // the canister.
    const FVector Point = Canister.Location + FVector(OffsetX, OffsetY, 0.0) * FixedToCm;
    if (Effects)
    {
        // Drawn before the checks below, so the puff is seen even where no tile or pawn can be
        // found for the reaction.
        Effects->SpawnCategory8Effect(Point, GasPuff, -1, -1);
    }
    AVertigyroHelicopterPawn* const Pawn = Cast<AVertigyroHelicopterPawn>(GetOwner());
    // Without a pawn the city is left null too, so the one check of City below also protects the
    // later use of Pawn.
    const AUrbanexCityActor* const City = Pawn ? FindCityActor() : nullptr;
    float GroundHeight = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile(-1, -1);
    if (!City || !City->SampleGroundAtLocation(Point, GroundHeight, TileClass, &Tile))
    {
        return;
    }
    FVertigyroReactionEvent Event;
    Event.Mode = EVertigyroReactionMode::TearGas;
    Event.Source = Pawn;
    // The tile is the one under the scattered point, not under the canister, so successive puffs
    // can reach people on neighbouring tiles.
    Event.TileX = Tile.X;
    Event.TileY = Tile.Y;
    Event.Location = FVector(Point.X, Point.Y, GroundHeight);
    Event.Value = Canister.Tag;
    const int32 Gassed = Pawn->ReactAgentsOnTile(Event);
    if (IsRiotLogEnabled())
    {
        UE_LOG(LogVertigyroRiot, Log, "TEARGAS puff on tile (%d,%d): %d person/people gassed (mode 5 -> program 907).",
               Tile.X, Tile.Y, Gassed);
    }
}

void UVertigyroTearGasPoolComponent::FinishCanister(int32 Slot)
{
    // Clearing the flag is enough to free the slot; the old values stay until LaunchCanister
    // writes over them.
    Canisters[Slot].bActive = 0;
    HideCanisterMesh(Slot);
}

AUrbanexCityActor* UVertigyroTearGasPoolComponent::FindCityActor()
{
    // The city is held weakly, so one that has been destroyed reads as null here and is searched
    // for again. While none exists, each call repeats the search.
    if (AUrbanexCityActor* const Cached = CityActor.Get())
    {
        return Cached;
    }
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const TActorIterator<AUrbanexCityActor> Found(World);
    AUrbanexCityActor* const City = Found ? *Found : nullptr;
    CityActor = City;
    return City;
}
