// Where people meet the craft: the boarding and leaving tests, the anchor and the drop points.
#include "Audio/VertigyroAudioSubsystem.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/Components/ShapeComponent.h"

#include <algorithm>

namespace
{
// The anchor stands half a metre out from the middle of the craft's left side, and at least this far
// beyond the side itself.
constexpr double AnchorSideOffsetCm = 50.0;
constexpr double AnchorSideClearanceCm = 12.0;
// Each further passenger on a side steps out this far behind the one before.
constexpr double DropRowSpacingCm = 32.0;
} // namespace

// The limit is strict: a clearance equal to it is already too high. Leaving is tested against a
// limit of its own in the next method.
bool AVertigyroHelicopterPawn::CanBoardMissionPassengers() const
{
    return GroundClearanceCm < PassengerBoardClearanceCm;
}

bool AVertigyroHelicopterPawn::CanTransferMissionPassengers() const
{
    return GroundClearanceCm < PassengerAlightClearanceCm;
}

// Being low is not enough; the craft must also count as landed. The slack is added to the contact
// tolerance, and a clearance equal to the sum still passes.
bool AVertigyroHelicopterPawn::CanExitHelicopter() const
{
    return bIsLanded && GroundClearanceCm <= GroundContactTolerance + ExitClearanceSlackCm;
}

bool AVertigyroHelicopterPawn::CanBeEnteredBy(const FVector& WorldLocation, float ToleranceCm) const
{
    // A negative tolerance counts as zero, so a point at distance zero from the airframe can still
    // enter.
    return GetDistanceToAirframeCm(WorldLocation, false) <= std::max(ToleranceCm, 0.0f);
}

// Finds the boarding point in the pivot's frame and turns it into a world position. Without bounds
// it lies 50 cm left of the pivot's origin.
FVector AVertigyroHelicopterPawn::GetPassengerAnchorLocation() const
{
    FVector Local(0.0, -AnchorSideOffsetCm, 0.0);
    if (FBox Box; GetAirframeBounds(Box))
    {
        const FVector Centre = Box.GetCenter();
        // Left is negative Y, so the smaller value lies further out. With the centre at 0, a side
        // at -80 gives min(-50, -92) = -92, while a side at -30 gives min(-50, -42) = -50.
        Local = FVector(Centre.X, std::min(Centre.Y - AnchorSideOffsetCm, Box.Min.Y - AnchorSideClearanceCm), Centre.Z);
    }
    const USceneComponent* const Pivot = ModelPivot ? ModelPivot : GetRootComponent();
    return Pivot ? Pivot->GetComponentTransform().TransformPosition(Local) : GetActorLocation() + Local;
}

// Height of the anchor above the capsule's bottom: adding the half height moves the reference from
// the actor's origin down to that bottom.
float AVertigyroHelicopterPawn::GetPassengerAnchorHeight() const
{
    const double HalfHeight = CollisionComponent ? CollisionComponent->GetUnscaledCapsuleHalfHeight() *
                                                       CollisionComponent->GetComponentScale().Z
                                                 : 0.0;
    return static_cast<float>(GetPassengerAnchorLocation().Z - GetActorLocation().Z + HalfHeight);
}

void AVertigyroHelicopterPawn::GetCarrierCapsuleSize(float& OutRadiusCm, float& OutHalfHeightCm) const
{
    OutRadiusCm = CollisionComponent ? CollisionComponent->GetScaledCapsuleRadius() : 0.0f;
    OutHalfHeightCm = CollisionComponent ? CollisionComponent->GetScaledCapsuleHalfHeight() : 0.0f;
}

// Splits the slots between the two sides, the first half on the left. With 5 aboard Half is 3, so
// slots 0 to 2 go left, 3 and 4 go right, and slot 4 stands in row 1. The result depends on the
// current passenger count.
FVector AVertigyroHelicopterPawn::GetPassengerDropLocation(int32 Slot) const
{
    const int32 Count = static_cast<int32>(MissionPassengerSlots.size());
    const int32 Half = (Count < 1 ? 2 : Count + 1) / 2;
    const bool bLeft = Slot < Half;
    const double Side = bLeft ? -1.0 : 1.0;
    const double Row = bLeft ? Slot : Slot - Half;

    const USceneComponent* const Root = GetRootComponent();
    // Only the yaw is used, so a pitched or banked craft does not tilt the drop points.
    const FRotator Yaw(0.0, Root ? Root->GetComponentRotation().Yaw : GetActorRotation().Yaw, 0.0);
    const FVector Forward = Yaw.RotateVector(FVector(1.0, 0.0, 0.0));
    const FVector Right = Yaw.RotateVector(FVector(0.0, 1.0, 0.0));
    return GetActorLocation() + Right * (Side * PassengerDropSideOffsetCm) -
           Forward * (Row * DropRowSpacingCm + PassengerDropForwardOffsetCm) -
           FVector(0.0, 0.0, PassengerDropVerticalOffsetCm);
}

// Null for a craft that no player controls, so callers must test the result before playing a
// sound.
UVertigyroAudioSubsystem* AVertigyroHelicopterPawn::GetAudioSubsystemForPlayer() const
{
    return IsPlayerControlled() ? UVertigyroAudioSubsystem::Get(this) : nullptr;
}
