// What the helicopter's airframe and the UFO do to the people they come near.
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Faces/VertigyroPassengerCarrier.h"
#include "Ground/Faces/VertigyroPawnSpeed.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Services/VertigyroServicePeople.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
using VertigyroServicePeople::IsGone;

constexpr int32 FirstCriminalState = 10;
constexpr int32 LastCriminalState = 13;
constexpr uint16 LureOdds = 16250;

// Who touches the airframe. A distance to the airframe changes no faster than the point moves, so a
// point measured far away vouches for every person nearer to it than its distance less their
// reach: a crowd costs a few exact measures, not one each.
class FAirframeTouch
{
public:
    explicit FAirframeTouch(const IVertigyroPassengerCarrier& InAirframe) : Airframe(InAirframe) {}

    // The probes stay true only while the airframe stands still, so an instance serves one pass
    // over the people and is made anew for the next.
    bool Touches(const AVertigyroGroundAgent& Person)
    {
        const FVector Location = Person.GetActorLocation();
        // A capsule smaller than 1 cm, or none, still gets a reach of 1 cm.
        const double Reach = std::max(Person.GetCapsuleRadius(), 1.0f);
        for (int32 Index = 0; Index < ProbeCount; ++Index)
        {
            // If a probe was measured 1000 cm from the airframe and the person stands 300 cm from
            // that probe, the airframe is at least 700 cm away. With a reach of 35 cm that rules
            // out a touch without measuring.
            if (Probes[Index].Distance - FVector::Dist(Probes[Index].Location, Location) > Reach)
            {
                return false;
            }
        }
        const double Distance = Airframe.GetDistanceToAirframeCm(Location, false);
        if (Distance > Reach)
        {
            // Only misses are stored, as a point at the airframe could rule out hardly anyone.
            // After eight probes the oldest is overwritten.
            Probes[NextProbe] = {Location, Distance};
            NextProbe = (NextProbe + 1) % MaxProbes;
            ProbeCount = std::min(ProbeCount + 1, MaxProbes);
        }
        return Distance <= Reach;
    }

private:
    static constexpr int32 MaxProbes = 8;
    struct FProbe
    {
        FVector Location;
        double Distance = 0.0;
    };
    // Held by reference, so the airframe must outlive this object.
    const IVertigyroPassengerCarrier& Airframe;
    FProbe Probes[MaxProbes];
    int32 ProbeCount = 0;
    int32 NextProbe = 0;
};

// Prefers the pace velocity a pawn reports itself and falls back on the actor's own velocity when
// it has no such interface.
FVector GetHelicopterVelocity(const AActor& Helicopter)
{
    const IVertigyroPawnSpeed* const Speed = dynamic_cast<const IVertigyroPawnSpeed*>(&Helicopter);
    return Speed ? Speed->GetPaceVelocityCmPerSec() : Helicopter.GetVelocity();
}
} // namespace

int32 AVertigyroTrafficSystemActor::KnockDownPeopleHitByAirframe(AActor* Helicopter)
{
    // The cast of a null helicopter is null as well, so this one check also covers the dereference
    // below.
    const IVertigyroPassengerCarrier* const Airframe = dynamic_cast<IVertigyroPassengerCarrier*>(Helicopter);
    if (!Airframe)
    {
        return 0;
    }
    const FVector Velocity = GetHelicopterVelocity(*Helicopter);
    // Only the speed over the ground counts: a helicopter coming straight down knocks nobody over,
    // however fast.
    if (std::sqrt(Velocity.X * Velocity.X + Velocity.Y * Velocity.Y) <
        AVertigyroGroundAgent::GetHelicopterKnockdownMinSpeed())
    {
        return 0;
    }
    FAirframeTouch Touch(*Airframe);
    int32 Thrown = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        // The order matters: the airframe is measured only for people who passed the cheap tests,
        // and the knock-down, which acts on the person, comes last and counts only when it reports
        // success.
        if (!IsGone(Person) && !Person->bReactedOnce && Person->IsFreeAmbientPedestrian() && Touch.Touches(*Person) &&
            Person->KnockedDownByHelicopter(Helicopter, Velocity))
        {
            ++Thrown;
        }
    }
    return Thrown;
}

// Starts the one-time reaction of criminals the airframe touches and returns how many began.
// Unlike KnockDownPeopleHitByAirframe it asks for no speed, so a hovering helicopter sets it off
// too.
int32 AVertigyroTrafficSystemActor::ReactPeopleTouchingAirframe(AActor* Helicopter)
{
    const IVertigyroPassengerCarrier* const Airframe = dynamic_cast<IVertigyroPassengerCarrier*>(Helicopter);
    if (!Airframe)
    {
        return 0;
    }
    FAirframeTouch Touch(*Airframe);
    int32 Started = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        if (IsGone(Person) || !Person->bBehaviorRunning)
        {
            continue;
        }
        const auto& Attributes = Person->Person.Attributes;
        const int32 State = Attributes[Attribute::PersonState];
        // Both ends of the state range count, so 10 and 13 react while 9 and 14 don't.
        if (Attributes[Attribute::Present] != 0 && State >= FirstCriminalState && State <= LastCriminalState &&
            Attributes[Attribute::UnseenAsCriminal] == 0 && Touch.Touches(*Person) &&
            Person->TriggerOneTimeReaction(Helicopter))
        {
            ++Started;
        }
    }
    return Started;
}

int32 AVertigyroTrafficSystemActor::LurePedestriansToActor(USceneComponent* Target)
{
    // A null target returns before the generator is touched. Otherwise one number is drawn, and
    // any result but zero ends the call there.
    if (!Target || RandomBelow(TrafficLfsr, LureOdds) != 0)
    {
        return 0;
    }
    int32 Bound = 0;
    // Every entry costs its draw, a gone one too: the generator's sequence is the game's.
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        // The draw stands first in the condition so that no earlier test can skip it. Behind the
        // IsGone test, a gone entry would draw nothing and shift every later number.
        if (RandomBelow(TrafficLfsr, 2) == 0 && !IsGone(Person) && Person->BindTargetNearPlayer(Target))
        {
            ++Bound;
        }
    }
    return Bound;
}
