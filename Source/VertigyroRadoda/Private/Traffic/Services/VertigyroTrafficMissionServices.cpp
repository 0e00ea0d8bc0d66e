// The persons the missions find, hold, board and remove for their events.
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Services/VertigyroServicePeople.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
using VertigyroServicePeople::IsFree;
using VertigyroServicePeople::IsGone;

// The limit holds upwards and downwards alike, and a person exactly at it is within.
bool IsWithinHeight(const FVector& Location, const FVector& Point, float HeightCm)
{
    return std::abs(Location.Z - Point.Z) <= HeightCm;
}
} // namespace

// Finds the first live person in list order that this carrier holds, of the given kind. An EventId
// of -1 accepts a person of any event.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindAgentCarriedBy(const AActor* Carrier, int32 EventId,
                                                                        EVertigyroMissionPassengerKind Kind) const
{
    if (!Carrier)
    {
        return nullptr;
    }
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        if (!IsGone(Person) && Person->Carrier.Get() == Carrier &&
            (EventId == -1 || Person->MissionEventId == EventId) && Person->GetMissionPassengerKind() == Kind)
        {
            return Person;
        }
    }
    return nullptr;
}

AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindNearestFreeEventAgent(int32 EventId, const FVector& Point,
                                                                               float RadiusCm, float HeightCm) const
{
    // The refresh has to come before GatherNear and GetLocation: both work by list index, and the
    // list may have changed since the last call.
    PedestrianLocations.Refresh(PedestrianAgents, this);
    AVertigyroGroundAgent* Nearest = nullptr;
    double NearestSquared = static_cast<double>(RadiusCm) * RadiusCm;
    // The gathered entries may include people beyond the radius, so the exact test below is still
    // needed. The list is valid only until the next GatherNear, so nothing in the loop may call
    // it.
    for (const int32 Near : PedestrianLocations.GatherNear(Point, RadiusCm))
    {
        const std::size_t Index = static_cast<std::size_t>(Near);
        // Where the person stands is read from the compact copy before the person itself.
        const FVector Location = PedestrianLocations.GetLocation(Index, PedestrianAgents);
        const double Squared = FVector::DistSquared2D(Location, Point);
        // The limit starts as the squared radius and shrinks with each person taken. With 500 cm
        // it is 250000; someone at 300 cm lowers it to 90000, and another at 400 cm, at 160000, is
        // skipped without a look at the person. On an equal distance the later entry wins.
        if (Squared > NearestSquared || !IsWithinHeight(Location, Point, HeightCm))
        {
            continue;
        }
        AVertigyroGroundAgent* const Person = PedestrianAgents[Index].Get();
        if (!IsGone(Person) && Person->MissionEventId == EventId && IsFree(*Person))
        {
            Nearest = Person;
            NearestSquared = Squared;
        }
    }
    return Nearest;
}

// Works like FindNearestFreeEventAgent, but picks by the person's current state attribute instead
// of the event and sets no height limit. A person who carries someone else is passed over.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindNearestFreePersonWithRole(const FVector& Point,
                                                                                   int16 PersonState, float RadiusCm,
                                                                                   bool bRequirePosted) const
{
    const auto CarriesSomeone = [this](const AVertigyroGroundAgent* Person)
    {
        // Carrying is recorded on the one being carried, so this has to go through the whole list.
        return std::any_of(PedestrianAgents.begin(), PedestrianAgents.end(),
                           [Person](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                           {
                               const AVertigyroGroundAgent* const Other = Weak.Get();
                               return Other != Person && !IsGone(Other) && Other->Carrier.Get() == Person;
                           });
    };
    PedestrianLocations.Refresh(PedestrianAgents, this);
    AVertigyroGroundAgent* Nearest = nullptr;
    double NearestSquared = static_cast<double>(RadiusCm) * RadiusCm;
    for (const int32 Near : PedestrianLocations.GatherNear(Point, RadiusCm))
    {
        const std::size_t Index = static_cast<std::size_t>(Near);
        const double Squared = FVector::DistSquared2D(PedestrianLocations.GetLocation(Index, PedestrianAgents), Point);
        if (Squared > NearestSquared)
        {
            continue;
        }
        AVertigyroGroundAgent* const Person = PedestrianAgents[Index].Get();
        // CarriesSomeone stands last because it scans every pedestrian; it runs only for a person
        // who passed all the cheaper tests and is no further than the best so far.
        if (!IsGone(Person) && Person->Person.Attributes[Attribute::PersonState] == PersonState &&
            (!bRequirePosted || Person->bHospitalPost) && IsFree(*Person) && !CarriesSomeone(Person))
        {
            Nearest = Person;
            NearestSquared = Squared;
        }
    }
    return Nearest;
}

// Sums up the event's rioters in one line of text. Returns false with an empty text and a zero
// count for event -1 or when no rioter is left.
bool AVertigyroTrafficSystemActor::DescribeRiotCrowd(int32 EventId, std::string& OutText, int32& OutStanding) const
{
    OutText.clear();
    OutStanding = 0;
    if (EventId == -1)
    {
        return false;
    }
    int32 Retiring = 0;
    int32 Middle = 0;
    int32 High = 0;
    int32 NotRunning = 0;
    int64 AgitationSum = 0;
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        const AVertigyroGroundAgent* const Person = Weak.Get();
        if (IsGone(Person) || Person->MissionEventId != EventId || !Person->IsRioterWithMissionEvent())
        {
            continue;
        }
        const int32 Agitation = Person->GetPersonAgitation();
        ++OutStanding;
        // The three bands leave no gap and don't overlap, so they add up to OutStanding: agitation
        // 2 is retiring, 3 and 6 are middle, 7 is high.
        Retiring += Agitation < 3 ? 1 : 0;
        Middle += Agitation >= 3 && Agitation <= 6 ? 1 : 0;
        High += Agitation > 6 ? 1 : 0;
        NotRunning += Person->bBehaviorRunning ? 0 : 1;
        AgitationSum += Agitation;
    }
    // Also keeps the mean below from dividing by zero.
    if (OutStanding == 0)
    {
        return false;
    }
    char Text[192];
    std::snprintf(
        Text, sizeof(Text),
        "%d standing (mean agitation %.1f): %d below 3 (retiring), %d at 3-6, %d at 7+; %d not running the VM",
        OutStanding, static_cast<double>(AgitationSum) / OutStanding, Retiring, Middle, High, NotRunning);
    OutText = Text;
    return true;
}

// Fills EventCandidateScratch with the squared distance and list index of each free person of the
// event in reach, nearest first. The indexes hold only while PedestrianAgents keeps its order, so
// callers must not add or remove entries until they are done with them.
void AVertigyroTrafficSystemActor::CollectEventCandidates(int32 EventId, const FVector& Point, float RadiusCm,
                                                          float HeightCm)
{
    EventCandidateScratch.clear();
    // Room for every person up front: the first crowd near a helicopter then grows no list mid-game.
    EventCandidateScratch.reserve(PedestrianAgents.size());
    PedestrianLocations.Refresh(PedestrianAgents, this);
    const double RadiusSquared = static_cast<double>(RadiusCm) * RadiusCm;
    for (const int32 Near : PedestrianLocations.GatherNear(Point, RadiusCm))
    {
        const std::size_t Index = static_cast<std::size_t>(Near);
        const FVector Location = PedestrianLocations.GetLocation(Index, PedestrianAgents);
        const double Squared = FVector::DistSquared2D(Location, Point);
        if (Squared > RadiusSquared || !IsWithinHeight(Location, Point, HeightCm))
        {
            continue;
        }
        const AVertigyroGroundAgent* const Person = PedestrianAgents[Index].Get();
        if (!IsGone(Person) && Person->MissionEventId == EventId && IsFree(*Person))
        {
            EventCandidateScratch.emplace_back(Squared, static_cast<int32>(Index));
        }
    }
    // Only the distances are compared and the sort isn't stable, so people at equal distance come
    // in no set order.
    std::sort(EventCandidateScratch.begin(), EventCandidateScratch.end(),
              [](const std::pair<double, int32>& A, const std::pair<double, int32>& B) { return A.first < B.first; });
}

// Sends up to Count of the nearest people to HoldPoint and returns how many. Point and the radius
// only decide who is chosen; the two places may differ.
int32 AVertigyroTrafficSystemActor::CollectEventAgentsInRadius(int32 EventId, const FVector& Point,
                                                               const FVector& HoldPoint, int32 Count, float RadiusCm,
                                                               float HeightCm, float HoldSeconds,
                                                               float HoldSpeedCmPerSec)
{
    if (Count < 1)
    {
        return 0;
    }
    CollectEventCandidates(EventId, Point, RadiusCm, HeightCm);
    int32 Held = 0;
    for (const std::pair<double, int32>& Candidate : EventCandidateScratch)
    {
        if (Held >= Count)
        {
            break;
        }
        AVertigyroGroundAgent* const Person = PedestrianAgents[static_cast<std::size_t>(Candidate.second)].Get();
        // A person gone by now uses up no place, so the next nearest gets it.
        if (!IsGone(Person))
        {
            Person->SetHoldPoint(HoldPoint, HoldSeconds, HoldSpeedCmPerSec);
            ++Held;
        }
    }
    return Held;
}

// Takes up to Limit of the nearest people: without a carrier they are destroyed, with one they are
// attached to it. Returns how many were taken, while OutCredited counts only those whose
// bookkeeping mark was not set. Three taken with one marked before gives 3 and 2.
int32 AVertigyroTrafficSystemActor::CollectEventAgentsNear(int32 EventId, const FVector& Point, int32 Limit,
                                                           float RadiusCm, float HeightCm, int32& OutCredited,
                                                           AActor* Carrier, int32 CarryMode)
{
    OutCredited = 0;
    if (Limit <= 0)
    {
        return 0;
    }
    CollectEventCandidates(EventId, Point, RadiusCm, HeightCm);
    int32 Handled = 0;
    for (const std::pair<double, int32>& Candidate : EventCandidateScratch)
    {
        if (Handled >= Limit)
        {
            break;
        }
        AVertigyroGroundAgent* const Person = PedestrianAgents[static_cast<std::size_t>(Candidate.second)].Get();
        if (IsGone(Person))
        {
            continue;
        }
        // Read before the branches, since the removal below sets the mark and nobody removed would
        // count as uncredited afterwards.
        const bool bUncredited = Person->bPassengerBookkeeping == 0;
        if (!Carrier)
        {
            Person->bPassengerBookkeeping = 1;
            // Mark and event are changed ahead of Destroy, so code that runs during the
            // destruction sees a person already booked and tied to no event.
            Person->MissionEventId = -1;
            Person->Destroy();
        }
        else if (!Person->AttachToCarrier(Carrier, CarryMode, false, false))
        {
            // A person who can't be attached doesn't count towards Limit, and the next nearest is
            // tried instead.
            continue;
        }
        ++Handled;
        OutCredited += bUncredited ? 1 : 0;
    }
    // The clean-up waits until the loop is over, because the candidates point into the list by
    // index. It drops every gone entry, not only those removed here, and people attached to a
    // carrier stay listed.
    if (Handled > 0)
    {
        PedestrianAgents.erase(std::remove_if(PedestrianAgents.begin(), PedestrianAgents.end(),
                                              [](const TWeakObjectPtr<AVertigyroGroundAgent>& Weak)
                                              { return IsGone(Weak.Get()); }),
                               PedestrianAgents.end());
    }
    return Handled;
}

// Destroys the event's free people and returns how many. Those held as a body or carried by a live
// actor stay, and gone entries met on the way are dropped without being counted.
int32 AVertigyroTrafficSystemActor::DespawnEventAgents(int32 EventId)
{
    if (EventId == -1)
    {
        return 0;
    }
    int32 Destroyed = 0;
    // Runs from the back, with the index lowered right after the test: three entries are visited
    // as 2, 1, 0, and an empty list not at all.
    for (std::size_t Index = PedestrianAgents.size(); Index-- > 0;)
    {
        AVertigyroGroundAgent* const Person = PedestrianAgents[Index].Get();
        const bool bGone = IsGone(Person);
        if (!bGone && (Person->MissionEventId != EventId || !IsFree(*Person)))
        {
            continue;
        }
        if (!bGone)
        {
            Person->Destroy();
            ++Destroyed;
        }
        // The last entry moves into the gap; it was looked at already.
        PedestrianAgents[Index] = PedestrianAgents.back();
        // Removing B from A B C D puts D in its place and leaves A D C, so the list order isn't
        // kept. For the last entry the copy is onto itself and only the pop matters.
        PedestrianAgents.pop_back();
    }
    return Destroyed;
}
