// What a missile or a round hits: the air vehicles, then the world; the impact's sounds, sparks,
// fire and debris; the mission blast on the people and vehicles around it.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Collision/CollisionShape.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Strings/CaseRules.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace VertigyroVuvedePool;

namespace
{
// Tolerance on each axis; a step this short counts as no movement and is not traced.
constexpr double SameSegmentCm = 0.0001;
// Debris flies off at a random heading and 20..80 degrees up, the original's 15-bit steps.
constexpr double DebrisYawStepDegrees = 0.010983611;
// The largest draw, 32767, adds 60 degrees to the lowest pitch, which gives the upper limit of 80.
constexpr double DebrisPitchStepDegrees = 0.0018311106;
constexpr double DebrisLowestPitchDegrees = 20.0;
// Share of the surface normal added to the unit heading of a piece, which leans the debris away
// from what was hit.
constexpr double DebrisNormalPush = 0.35;

bool IsSameSegment(const FVector& From, const FVector& To)
{
    return std::fabs(From.X - To.X) <= SameSegmentCm && std::fabs(From.Y - To.Y) <= SameSegmentCm &&
           std::fabs(From.Z - To.Z) <= SameSegmentCm;
}

// One agent caught in a blast, with its squared distance from the blast point as the sort key. The
// agent is only pointed to, not owned.
struct FBlastTarget
{
    AVertigyroGroundAgent* Agent = nullptr;
    double DistanceSquared = 0.0;
};
} // namespace

// Builds the sweep and blast parameters together on first use and again when the owner changes,
// because both name the owner as the actor to ignore; otherwise a shot could hit the craft that
// fired it.
const FCollisionQueryParams& UVertigyroVuvedePoolComponent::GetSweepParams()
{
    const AActor* const Owner = GetOwner();
    if (!bQueryParamsBuilt || QueryOwner != Owner)
    {
        SweepParams = FCollisionQueryParams(FName("VertigyroVuvedeSweep"), false, Owner);
        BlastParams = FCollisionQueryParams(FName("VertigyroVuvedeMissionBlast"), false, Owner);
        QueryOwner = Owner;
        bQueryParamsBuilt = true;
    }
    return SweepParams;
}

// Tests one step of a projectile's path and, on a hit, runs all its consequences before returning
// true. False means that nothing was hit, the step was too short or there is no world. An air
// vehicle hit ends the sweep before the world trace.
bool UVertigyroVuvedePoolComponent::SweepSegment(int32 Slot, const FVector& From, const FVector& To)
{
    UWorld* const World = GetWorld();
    if (!World || IsSameSegment(From, To))
    {
        return false;
    }
    const bool bMissile = Projectiles[Slot].Kind == MissileKind;
    if (AVertigyroAmbientVehiclesActor* const Ambient = FindAmbientVehicles())
    {
        FVector HitPoint = To;
        const int32 AirSlot = Ambient->SweepAirVehicles(From, To, HitPoint);
        if (AirSlot >= 0)
        {
            Ambient->ApplyProjectileHitToAirVehicle(AirSlot, bMissile ? MissileHitKind : RoundHitKind);
            // The air sweep gives no surface normal, so the reversed flight direction stands in
            // and debris leans back along the path. Passing false for the ground also keeps a
            // building fire from being tried.
            RunImpact(Slot, HitPoint, -Projectiles[Slot].Direction, false);
            return true;
        }
    }
    World->LineTraceMultiByChannel(SweepHits, From, To, ECC_Visibility, GetSweepParams());
    // A multi trace can also list hits that only overlap; those are passed over and the first
    // blocking one counts.
    const auto Blocking =
        std::find_if(SweepHits.begin(), SweepHits.end(), [](const FHitResult& Hit) { return Hit.bBlockingHit; });
    if (Blocking == SweepHits.end())
    {
        return false;
    }
    // Copied out of the member array, so the hit stays valid whatever the blast and impact calls
    // below do to SweepHits.
    const FHitResult Hit = *Blocking;
    bool bGround = true;
    if (AVertigyroGroundAgent* const Agent = Cast<AVertigyroGroundAgent>(Hit.GetActor()))
    {
        bGround = false;
        // Zero means the mission blast did nothing to the agent that was struck, so it gets the
        // ordinary strike reaction instead. Otherwise the blast has dealt with it and a second
        // reaction would count the same hit twice.
        if (RunMissionBlast(Slot, Hit.ImpactPoint, Agent) == 0)
        {
            FVertigyroReactionEvent Event;
            Event.Mode = bMissile ? EVertigyroReactionMode::MissileStrike : EVertigyroReactionMode::MachineGunStrike;
            Event.Source = GetOwner();
            Event.TileX = -1;
            Event.TileY = -1;
            Event.Location = Hit.ImpactPoint;
            Event.Value = 0;
            Agent->ReactToEvent(Event);
        }
    }
    else
    {
        // Nobody was struck directly, but agents within the blast radius are still affected; the
        // result only concerns a direct hit and is dropped.
        RunMissionBlast(Slot, Hit.ImpactPoint, nullptr);
    }
    // Here "ground" means anything that is not a ground agent, walls included.
    RunImpact(Slot, Hit.ImpactPoint, Hit.ImpactNormal, bGround);
    return true;
}

// Plays the impact at a point. A round gets one sound and one flash and returns early; a missile
// may also start a building fire and throws debris. Audio and effects are each optional, and the
// absence of one does not hold back the other.
void UVertigyroVuvedePoolComponent::RunImpact(int32 Slot, const FVector& Point, const FVector& Normal, bool bGround)
{
    UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this);
    if (Projectiles[Slot].Kind != MissileKind)
    {
        if (Audio)
        {
            Audio->PlaySlotAtLocation(bGround ? RoundGroundSound : RoundHitSound, Point, 0);
        }
        if (Effects)
        {
            Effects->SpawnCategory7Effect(Point, RoundImpactFlash, -1, -1, false);
        }
        return;
    }
    if (Audio)
    {
        Audio->PlaySlotAtLocation(MissileImpactSound, Point, 0);
    }
    bool bFireStarted = false;
    // The mission system is looked up for ground hits only, and the city only if that was found,
    // so without either no fire is tried.
    AVertigyroMissionSystemActor* const Missions = bGround ? FindMissionSystem() : nullptr;
    const AUrbanexCityActor* const City = Missions ? FindCityActor() : nullptr;
    if (City)
    {
        float GroundHeight = 0.0f;
        uint8 TileClass = 0;
        FIntPoint Tile(-1, -1);
        // The order matters: the ground sample fills in Tile, which the test for a free tile then
        // reads.
        if (City->SampleGroundAtLocation(Point, GroundHeight, TileClass, &Tile) &&
            Missions->Director.IsTileFreeForEvent(Tile.X, Tile.Y))
        {
            // CreateEvent answers -1 when no event was made; the fire sound at the end depends on
            // this.
            bFireStarted = Missions->CreateEvent(Tile.X, Tile.Y, BuildingFireEventType) != -1;
        }
    }
    if (Effects)
    {
        Effects->SpawnCategory7Effect(Point, bGround ? MissileGroundImpactFlash : MissileImpactFlash, -1, -1, false);
        // The remainder is 0 to 5, so a missile throws 3 to 8 pieces.
        const int32 Pieces = FMath::Rand() % 6 + 3;
        for (int32 Piece = 0; Piece < Pieces; ++Piece)
        {
            // Two statements: the yaw is drawn before the pitch.
            const double Yaw = (FMath::Rand() & 0x7FFF) * DebrisYawStepDegrees;
            const double Pitch = DebrisLowestPitchDegrees + (FMath::Rand() & 0x7FFF) * DebrisPitchStepDegrees;
            // Normalised after the push, so the push changes only the heading and the speed stays
            // at 625 cm per second. On flat ground it adds 0.35 to the upward part and makes the
            // flight steeper.
            const FVector Flight =
                (FRotator(Pitch, Yaw, 0.0).RotateVector(FVector(1.0, 0.0, 0.0)) + Normal * DebrisNormalPush)
                    .GetSafeNormal();
            Effects->SpawnTypedEffect(DebrisEffectType, Point, Flight * DebrisSpeedCmPerSec, 0.0f, -1, -1);
        }
    }
    if (bFireStarted && Audio)
    {
        Audio->PlaySlotAtLocation(BuildingFireSound, Point, 0);
    }
}

// Applies the mission consequences to each agent in the radius and to the direct hit. The return
// value speaks for DirectHit alone: 1 when it was dealt with, 0 when it was not, when it is null
// or when there is no mission system.
int32 UVertigyroVuvedePoolComponent::RunMissionBlast(int32 Slot, const FVector& Point, AVertigyroGroundAgent* DirectHit)
{
    UWorld* const World = GetWorld();
    AVertigyroMissionSystemActor* const Missions = World ? FindMissionSystem() : nullptr;
    if (!Missions)
    {
        return 0;
    }
    const bool bMissile = Projectiles[Slot].Kind == MissileKind;
    // A negative radius setting becomes zero, which skips the overlap query but still lets the
    // direct hit through.
    const float RadiusCm = std::max(0.0f, bMissile ? MissileMissionBlastRadiusCm : MachineGunMissionBlastRadiusCm);
    std::vector<FBlastTarget> Targets;
    const auto AddTarget = [&Targets, &Point](AVertigyroGroundAgent* Agent)
    {
        // An agent can turn up more than once, through several overlapping components or as the
        // direct hit as well; it must be struck only once.
        const bool bListed = std::any_of(Targets.begin(), Targets.end(),
                                         [Agent](const FBlastTarget& Target) { return Target.Agent == Agent; });
        if (Agent && !bListed)
        {
            Targets.push_back({Agent, FVector::DistSquared(Agent->GetActorLocation(), Point)});
        }
    };
    if (RadiusCm > 0.0f)
    {
        // Called for its side effect: it fills BlastParams, which the overlap query below uses.
        GetSweepParams();
        std::vector<FOverlapResult> Overlaps;
        World->OverlapMultiByObjectType(Overlaps, Point, FQuat::Identity, FCollisionObjectQueryParams(ECC_Pawn),
                                        FCollisionShape::MakeSphere(RadiusCm), BlastParams);
        for (const FOverlapResult& Overlap : Overlaps)
        {
            AddTarget(Cast<AVertigyroGroundAgent>(Overlap.GetActor()));
        }
    }
    // Added by hand so that the struck agent is handled even if the overlap did not report it. A
    // null is ignored.
    AddTarget(DirectHit);
    // Nearest agents are handled first, and equal distances are settled by name, so the order does
    // not hang on how the overlap query listed them.
    std::sort(Targets.begin(), Targets.end(),
              [](const FBlastTarget& A, const FBlastTarget& B)
              {
                  if (A.DistanceSquared != B.DistanceSquared)
                  {
                      return A.DistanceSquared < B.DistanceSquared;
                  }
                  return CompareIgnoreCase(A.Agent->GetName(), B.Agent->GetName()) < 0;
              });
    int32 DirectResult = 0;
    for (const FBlastTarget& Target : Targets)
    {
        AVertigyroGroundAgent* const Agent = Target.Agent;
        int32 Result = 0;
        if (Agent->AgentKind == EVertigyroGroundAgentKind::Vehicle)
        {
            // If no car fire starts the result stays 0, and for a direct hit SweepSegment then
            // sends the ordinary reaction.
            Result = Missions->StartCarFireForAgent(Agent) ? 1 : 0;
        }
        else if (Agent->IsMedevacPerson())
        {
            // Already a medevac case: it counts as dealt with, without neutralising the person
            // again or starting another medevac.
            Result = 1;
        }
        else if (Agent->NeutralizeByStrike())
        {
            Missions->StartMedevacForAgent(Agent);
            Result = 1;
        }
        if (Agent == DirectHit)
        {
            DirectResult = Result;
        }
    }
    return DirectResult;
}
