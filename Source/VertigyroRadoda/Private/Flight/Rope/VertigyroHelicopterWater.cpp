// The rope and water sub-step: the bucket fills in the river, spills when dumped or dragged, and
// feeds the cannon; the held machine gun fires here too.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Audio/VertigyroSoundSlot.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Coupling/FlightWorldCoordinates.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/Rope/VertigyroRopeGeometry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Profile/FixedPoint/FixedPointHelpers.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint8 SplashBurst = 3;
constexpr uint8 FillingSplashBurst = 8;
constexpr int32 SplashSoundSlot = 10; // SPLISH
constexpr uint8 CannonStreamEffect = 5;
constexpr uint8 BucketWaterEffect = 6;
// Spent on each sub-step of firing: 500 pounds last 50 sub-steps.
constexpr int32 CannonPoundsPerSubStep = 10;
constexpr double DumpDropCm = 50.0;
constexpr double DumpSpeedCmPerSec = 93.75;

// The sums are formed in 64 bits and held to 0..Capacity (filling) or at least 0 (spending), so no
// tuning value wraps the bucket round.
int32 AddWater(int32 Pounds, int32 Amount, int32 Capacity)
{
    // A negative capacity counts as 0, because std::clamp needs its upper bound to be no lower
    // than its lower one. With a capacity of 1000, 990 + 25 gives 1000.
    return static_cast<int32>(std::clamp<int64>(static_cast<int64>(Pounds) + Amount, 0, std::max(Capacity, 0)));
}

int32 SpendWater(int32 Pounds, int32 Amount)
{
    // The last sub-step may spend less than asked: 5 - 10 leaves 0.
    return static_cast<int32>(
        std::clamp<int64>(static_cast<int64>(Pounds) - Amount, 0, std::numeric_limits<int32>::max()));
}

// A random sign for the spread: the engine's fraction times 2, truncated, 1 giving +.
double RandomSpreadSign()
{
    return static_cast<int32>(FMath::FRand() * 2.0f) == 1 ? 1.0 : -1.0;
}
} // namespace

bool AVertigyroHelicopterPawn::IsWaterCannonFiring() const
{
    return bWaterCannonHeld || (bPrimaryToolHeld && GetActiveTool() == EVertigyroHelicopterTool::WaterCannon);
}

// A debug grant counts just like career ownership, so the two masks are joined before the cannon's
// bit is tested.
bool AVertigyroHelicopterPawn::IsWaterCannonFitted() const
{
    const int32 CannonBit = GetEquipmentMask(static_cast<uint8>(EVertigyroHelicopterTool::WaterCannon));
    return ((EquipmentState.CareerEquipmentMask | EquipmentState.DebugGrantedEquipmentMask) & CannonBit) != 0;
}

// Runs one sub-step in a fixed order. The winch moves the points first, then the water code works
// at the new end, and the end is remembered last because DumpBucketStep measures the swing against
// the previous one. Filling comes before dumping and firing, so water taken in now can already be
// spent now.
void AVertigyroHelicopterPawn::UpdateRopeAndWater(float DeltaSeconds)
{
    if (!bRopeInitialised || RopePoints.size() != VertigyroRope::PointCount)
    {
        LayOutRope(GetRopeAnchorWorld());
    }
    const bool bDragged = UpdateWinch();
    UpdateRopeVisuals(DeltaSeconds);

    // Taken from the simulated points, not the smoothed ones on screen, so the display lag does
    // not affect filling or dumping.
    const FVector End = RopePoints[VertigyroRope::LastPoint];
    const FVector EndDirection = VertigyroRope::GetHangDirection(RopePoints[VertigyroRope::LastPoint - 1], End);
    if (bRopeDeployed && !bHarnessOnHook)
    {
        FillBucketAtRopeEnd(End);
    }
    const bool bDumping =
        bBucketDumpHeld || (bPrimaryToolHeld && GetActiveTool() == EVertigyroHelicopterTool::WaterBucket) || bDragged;
    if (bRopeDeployed && bDumping)
    {
        DumpBucketStep(End, EndDirection);
    }
    // StreamWaterCannon uses WaterFXComponent without a test of its own, so the check here has to
    // stay.
    if (IsWaterCannonFiring() && IsWaterCannonFitted() && BucketWaterPounds > 0 && WaterFXComponent)
    {
        StreamWaterCannon();
    }
    if (VuvedePool && bPrimaryToolHeld && GetActiveTool() == EVertigyroHelicopterTool::VuvedeMachineGun &&
        IsVuvedeHelicopter())
    {
        FVector Origin;
        FVector Direction;
        GetToolLaunchTransform(Origin, Direction);
        VuvedePool->FireMachineGun(Origin, Direction, FlightState.Speed);
    }

    const int32 Capacity = HelicopterTuning.MaxLoadPounds;
    // The test for a capacity below 1 also prevents a division by zero.
    BucketWaterFraction =
        Capacity < 1 ? 0.0f
                     : std::clamp(static_cast<float>(BucketWaterPounds) / static_cast<float>(Capacity), 0.0f, 1.0f);
    PreviousRopeEnd = End;
    PreviousRopeEndDirection = EndDirection;
    RefreshToolStatus();
}

// Adds one sub-step's water if the rope's end is where CanBucketFill allows it. Without a city or
// a ground sample there, the bucket keeps what it has.
void AVertigyroHelicopterPawn::FillBucketAtRopeEnd(const FVector& End)
{
    const AUrbanexCityActor* const City = FindCityActor();
    float GroundHeight = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile(-1, -1);
    if (!City || !City->SampleGroundAtLocation(End, GroundHeight, TileClass, &Tile))
    {
        return;
    }
    const float UnitCm = FFlightWorldFrame(OriginalUnitToCm, 0.0f).UnitCm;
    // Both heights go from centimetres to original units and then to 16.16, so that they are
    // compared on the same scale.
    if (!CanBucketFill(true, ToFixed(static_cast<float>(End.Z) / UnitCm), ToFixed(GroundHeight / UnitCm), TileClass))
    {
        return;
    }
    const int32 Capacity = HelicopterTuning.MaxLoadPounds;
    // Read before the water is added, so the sub-step that tops the bucket up still gets the
    // filling splash and sound. A bucket that was already full makes only the small splash.
    const bool bWasFull = BucketWaterPounds >= Capacity;
    BucketWaterPounds = AddWater(BucketWaterPounds, FMath::RoundToInt(RopeTuning.BucketFillPoundsPerFrame), Capacity);
    const FVector Surface(End.X, End.Y, GroundHeight);
    if (WaterFXComponent)
    {
        WaterFXComponent->SpawnCategory8Effect(Surface, SplashBurst, Tile.X, Tile.Y);
        if (!bWasFull)
        {
            WaterFXComponent->SpawnCategory8Effect(Surface, FillingSplashBurst, Tile.X, Tile.Y);
        }
    }
    // Only the locally controlled pawn plays the splash, and the slot is not restarted while it is
    // still sounding.
    UVertigyroAudioSubsystem* const Audio = IsLocallyControlled() ? UVertigyroAudioSubsystem::Get(this) : nullptr;
    if (!bWasFull && Audio && !Audio->IsSlotPlaying(SplashSoundSlot))
    {
        Audio->PlaySlotAtLocation(SplashSoundSlot, End, 0);
    }
}

// Spends one sub-step's water and shows it falling from below the rope's end. Without the effect
// component the bucket keeps its water.
void AVertigyroHelicopterPawn::DumpBucketStep(const FVector& End, const FVector& EndDirection)
{
    if (BucketWaterPounds <= 0 || !WaterFXComponent)
    {
        return;
    }
    // A swinging bucket throws its water out along the swing.
    const double Spread = std::max(PreviousRopeEndDirection.Z - EndDirection.Z, 0.0) * RopeTuning.WaterThrow;
    FVector Origin = End + EndDirection * DumpDropCm;
    const double SignX = RandomSpreadSign();
    const double SignY = RandomSpreadSign();
    // The offset grows with how far the end moved since the last sub-step, and the random sign
    // puts the water ahead of or behind the bucket on each axis separately.
    Origin.X += SignX * Spread * (PreviousRopeEnd.X - End.X);
    Origin.Y += SignY * Spread * (PreviousRopeEnd.Y - End.Y);
    BucketWaterPounds = SpendWater(BucketWaterPounds, FMath::RoundToInt(RopeTuning.BucketDumpPoundsPerFrame));
    WaterFXComponent->SpawnTypedEffect(BucketWaterEffect, Origin, EndDirection * DumpSpeedCmPerSec, 0.0f, -1, -1);
}

void AVertigyroHelicopterPawn::StreamWaterCannon()
{
    FVector Origin;
    FVector Direction;
    GetToolLaunchTransform(Origin, Direction);
    // Speed is 16.16, so dividing by FixedOne gives original units (131072 becomes 2.0).
    // CannonForce is added in those units before the sum is turned into centimetres, which makes
    // the stream faster when the helicopter is.
    const double SpeedCmPerSec =
        (static_cast<double>(FlightState.Speed) / FixedOne + RopeTuning.CannonForce) * OriginalUnitToCm;
    BucketWaterPounds = SpendWater(BucketWaterPounds, CannonPoundsPerSubStep);
    WaterFXComponent->SpawnTypedEffect(CannonStreamEffect, Origin, Direction * SpeedCmPerSec, 0.0f, -1, -1);
}
