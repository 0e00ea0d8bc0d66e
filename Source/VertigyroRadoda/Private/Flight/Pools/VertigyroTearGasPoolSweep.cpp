// Where a canister's step ends: the people it strikes, the walls it bounces off, the water it
// falls into.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "World/World.h"

#include <cmath>

using namespace VertigyroTearGasPool;

namespace
{
// Works out where one step of a canister ends, from a line trace between its two points. People on
// the way get a reaction event and do not stop it; the first other blocking hit decides between
// flying on, splashing and bouncing. Besides returning the new location, SweepCanister may turn
// the projectile's heading, so it changes the slot it is asked about. Moves within StillMoveCm on
// each axis skip the trace and end at B.
bool IsStillMove(const FVector& A, const FVector& B)
{
    return std::fabs(A.X - B.X) <= StillMoveCm && std::fabs(A.Y - B.Y) <= StillMoveCm &&
           std::fabs(A.Z - B.Z) <= StillMoveCm;
}
} // namespace

const FCollisionQueryParams& UVertigyroTearGasPoolComponent::GetSweepParams()
{
    // Only the helicopter is left out: a canister of some other owner may strike it.
    const AActor* const Owner = Cast<AVertigyroHelicopterPawn>(GetOwner());
    // The built flag is needed beside the owner comparison: QueryOwner starts as null, so a pool
    // without a helicopter would otherwise look already built and never get its named query.
    if (!bQueryParamsBuilt || QueryOwner != Owner)
    {
        SweepParams = FCollisionQueryParams(FName("VertigyroTearGasSweep"), false, Owner);
        QueryOwner = Owner;
        bQueryParamsBuilt = true;
    }
    return SweepParams;
}

FVector UVertigyroTearGasPoolComponent::SweepCanister(int32 Slot, const FVector& A, const FVector& B, bool& bOutSplash)
{
    bOutSplash = false;
    UWorld* const World = GetWorld();
    if (!World || IsStillMove(A, B))
    {
        return B;
    }
    World->LineTraceMultiByChannel(SweepHits, A, B, ECC_Visibility, GetSweepParams());
    FVertigyroTearGasCanister& Canister = Canisters[Slot];
    AVertigyroHelicopterPawn* const Pawn = Cast<AVertigyroHelicopterPawn>(GetOwner());
    for (const FHitResult& Hit : SweepHits)
    {
        if (!Hit.bBlockingHit)
        {
            continue;
        }
        if (AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(Hit.GetActor()))
        {
            FVertigyroReactionEvent Event;
            Event.Mode = EVertigyroReactionMode::TearGasCanisterStrike;
            // Null when the pool belongs to something other than a helicopter; the event is sent
            // all the same.
            Event.Source = Pawn;
            Event.Location = Hit.Location;
            Event.Value = Canister.Tag;
            Event.SourceSlot = Slot;
            Agent->ReactToEvent(Event);
            continue;
        }
        // A rising canister slides up past a flat surface.
        if (!(Canister.Projectile.Direction.Z < 0 || Hit.ImpactNormal.Z <= SteepNormalZ))
        {
            // Reached when the heading is level or upward and the surface's normal has a Z above
            // SteepNormalZ. The whole move is granted and hits further along are not looked at.
            return B;
        }
        FVector End = Hit.Location;
        UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
        const AUrbanexCityActor* const City = FindCityActor();
        float GroundHeight = 0.0f;
        uint8 TileClass = 0;
        // Tile classes below FirstLandClass count as water. Without a city, or where the ground
        // cannot be sampled, the hit is treated as land and bounces.
        if (City && City->SampleGroundAtLocation(End, GroundHeight, TileClass) && TileClass < FirstLandClass)
        {
            if (Effects)
            {
                Effects->SpawnCategory8Effect(End, SplashPuff, -1, -1);
            }
            if (Audio)
            {
                Audio->PlaySlotAtLocation(SplashSound, End, 0);
            }
            bOutSplash = true;
            return End;
        }
        // The reflection has to stay on the left of the &&: it changes the heading, and with the
        // operands swapped a canister would not bounce when there is no audio.
        if (ReflectProjectile(Canister.Projectile, Hit.ImpactNormal) && Audio)
        {
            Audio->PlaySlotAtLocation(BounceSound, End, 0);
        }
        // Set off along the normal so that the next step's trace does not start on the surface
        // just struck.
        return End + Hit.ImpactNormal * BounceStandOffCm;
    }
    return B;
}
