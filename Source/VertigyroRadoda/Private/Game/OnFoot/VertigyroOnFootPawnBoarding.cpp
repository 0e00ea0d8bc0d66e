// The pilot's way into a helicopter, and the helicopter kept parked at hand.
#include "Collision/Queries/CollisionQueryParams.h"
#include "Collision/Queries/HitResult.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/OnFoot/VertigyroOnFootPawn.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/ExecFunctions.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <limits>

namespace
{
// A spawned parked helicopter stands this far above the ground it is snapped to.
constexpr float ParkedHelicopterSnapHeightCm = 86.0f;
// Keeps a snapped point just clear of the surface.
constexpr double SnapClearanceCm = 2.0;

const TAutoExecFunction<AVertigyroOnFootPawn> BoardHelicopter("VyrBoardHelicopter",
                                                              &AVertigyroOnFootPawn::VyrBoardHelicopter,
                                                              "Boards the nearest helicopter, however far away.");
} // namespace

AVertigyroHelicopterPawn* AVertigyroOnFootPawn::FindHelicopterInReach(float ReachCm) const
{
    UWorld* const World = GetWorld();
    const UCapsuleComponent* const Capsule = GetCapsuleComponent();
    if (!World || !Capsule)
    {
        return nullptr;
    }
    const FVector Scale = Capsule->GetComponentScale();
    const double Radius = Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y);
    const double Reach = std::max(0.0f, ReachCm);
    const FVector Location = GetActorLocation();
    AVertigyroHelicopterPawn* Best = nullptr;
    double BestGap = std::numeric_limits<double>::max();
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        const double Gap = std::max(0.0, (*It)->GetDistanceToAirframeCm(Location, false) - Radius);
        if (Gap <= Reach && Gap < BestGap)
        {
            Best = *It;
            BestGap = Gap;
        }
    }
    return Best;
}

AVertigyroHelicopterPawn* AVertigyroOnFootPawn::FindNearestHelicopterWithin(float DistanceCm) const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const FVector Location = GetActorLocation();
    AVertigyroHelicopterPawn* Nearest = nullptr;
    double NearestSquared = static_cast<double>(DistanceCm) * DistanceCm;
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        const double Squared = FVector::DistSquared((*It)->GetActorLocation(), Location);
        // On equal distances the later one wins.
        if (Squared <= NearestSquared)
        {
            Nearest = *It;
            NearestSquared = Squared;
        }
    }
    return Nearest;
}

bool AVertigyroOnFootPawn::EnterHelicopterInReach(float ReachCm)
{
    return EnterHelicopter(FindHelicopterInReach(ReachCm));
}

bool AVertigyroOnFootPawn::EnterHelicopter(AVertigyroHelicopterPawn* Helicopter)
{
    APlayerController* const Player = GetController<APlayerController>();
    if (!Helicopter || !Player || IsActorBeingDestroyed())
    {
        return false;
    }
    Helicopter->EnterHelicopter(Player, true);
    return true;
}

void AVertigyroOnFootPawn::VyrBoardHelicopter()
{
    EnterHelicopter(FindNearestHelicopterWithin(std::numeric_limits<float>::max()));
}

bool AVertigyroOnFootPawn::SnapPointToGround(FVector& InOutPoint, float HeightCm) const
{
    UWorld* const World = GetWorld();
    if (!World)
    {
        return false;
    }
    FCollisionQueryParams Query(FName("VertigyroOnFootGroundSnap"), false, this);
    FHitResult Hit;
    const FVector Start(InOutPoint.X, InOutPoint.Y, InOutPoint.Z + GroundProbeLiftCm);
    const FVector End(InOutPoint.X, InOutPoint.Y, InOutPoint.Z - GroundProbeDistanceCm);
    if (!World->LineTraceSingleByChannel(Hit, Start, End, ECC_Camera, Query) || !Hit.bBlockingHit)
    {
        return false;
    }
    InOutPoint.Z = Hit.ImpactPoint.Z + HeightCm + SnapClearanceCm;
    return true;
}

void AVertigyroOnFootPawn::FindOrSpawnParkedHelicopter()
{
    ParkedHelicopter = FindNearestHelicopterWithin(ParkedHelicopterSearchRadiusCm);
    UWorld* const World = GetWorld();
    UClass* const Class = HelicopterClass.Get();
    if (ParkedHelicopter || !World || !GetCapsuleComponent() || !Class ||
        !Class->IsChildOf(AVertigyroHelicopterPawn::StaticClass()))
    {
        return;
    }
    const FRotator Rotation(0.0, GetActorRotation().Yaw, 0.0);
    FVector Point = GetActorLocation() + Rotation.Vector() * ParkedHelicopterOffset.X +
                    FRotator(0.0, Rotation.Yaw + 90.0, 0.0).Vector() * ParkedHelicopterOffset.Y;
    SnapPointToGround(Point, ParkedHelicopterSnapHeightCm);
    FActorSpawnParameters Spawn;
    Spawn.Owner = this;
    Spawn.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    ParkedHelicopter = World->SpawnActor<AVertigyroHelicopterPawn>(Class, Point, Rotation, Spawn);
}
