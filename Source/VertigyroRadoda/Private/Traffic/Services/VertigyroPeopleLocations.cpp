#include "Traffic/Services/VertigyroPeopleLocations.h"

#include "Ground/Agent/VertigyroAgentCapsuleComponent.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "World/Components/SceneComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <type_traits>

namespace
{
// About the widest reach the missions ask (a paramedic within 900 cm), so a question looks at a
// few cells.
constexpr double NearCellCm = 2048.0;
// How far people may walk from where the grid has them before it is built again; questions reach
// that much further meanwhile. A walker takes seconds to cover it.
constexpr double NearGridSlackCm = 512.0;
// Past this a coordinate or a reach is no place in a city, and the squares the scans compare could
// round or overflow where the grid's bounds do not.
constexpr double OrdinaryLimitCm = 1.0e12;

bool IsOrdinary(double Value)
{
    return std::abs(Value) < OrdinaryLimitCm;
}
} // namespace

// The list is compared with the keys as raw memory.
static_assert(sizeof(TWeakObjectPtr<AVertigyroGroundAgent>) == sizeof(FWeakObjectPtr) &&
              std::is_trivially_copyable_v<FWeakObjectPtr>);

FVector FVertigyroPeopleLocations::ReadLocation(const TWeakObjectPtr<AVertigyroGroundAgent>& Person)
{
    const AVertigyroGroundAgent* const Agent = Person.Get();
    const USceneComponent* const Root = Agent ? Agent->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

void FVertigyroPeopleLocations::Refresh(const FPeople& People, const AActor* Keeper)
{
    const std::size_t Count = People.size();
    if (Keys.size() == Count &&
        (Count == 0 || std::memcmp(Keys.data(), People.data(), Count * sizeof(FWeakObjectPtr)) == 0))
    {
        return;
    }
    // A changed list is read afresh whole: entries kept only where the person now stands in it.
    bNearGridStale = true;
    Keys.resize(Count);
    Locations.resize(Count);
    bKept.assign(Count, 0);
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        Keys[Index] = People[Index].GetWeakPtr();
        Locations[Index] = ReadLocation(People[Index]);
        AVertigyroGroundAgent* const Person = People[Index].Get();
        // Only a person whose moves reach this copy is kept, and only once: a second listing of
        // the same person reads its root.
        if (Person && Keeper && Person->GetOwner() == Keeper &&
            Cast<UVertigyroAgentCapsuleComponent>(Person->GetRootComponent()) && FindKeptEntry(*Person) < 0)
        {
            bKept[Index] = 1;
            Person->PeopleLocationEntry = static_cast<int32>(Index);
        }
    }
}

int32 FVertigyroPeopleLocations::FindKeptEntry(const AVertigyroGroundAgent& Person) const
{
    const int32 Index = Person.PeopleLocationEntry;
    if (Index < 0 || static_cast<std::size_t>(Index) >= Keys.size())
    {
        return -1;
    }
    const std::size_t Entry = static_cast<std::size_t>(Index);
    return bKept[Entry] != 0 && Keys[Entry] == FWeakObjectPtr(&Person) ? Index : -1;
}

void FVertigyroPeopleLocations::NoteMoved(const AVertigyroGroundAgent& Person, const FVector& Location)
{
    const int32 Entry = FindKeptEntry(Person);
    if (Entry >= 0)
    {
        Locations[static_cast<std::size_t>(Entry)] = Location;
        NoteNearGridMove(static_cast<std::size_t>(Entry));
    }
}

void FVertigyroPeopleLocations::Forget(const AVertigyroGroundAgent& Person)
{
    const int32 Entry = FindKeptEntry(Person);
    if (Entry >= 0)
    {
        bKept[static_cast<std::size_t>(Entry)] = 0;
        bNearGridStale = true;
    }
}

const std::vector<int32>& FVertigyroPeopleLocations::GatherNear(const FVector& Centre, double RadiusCm)
{
    if (bNearGridStale)
    {
        RebuildNearGrid();
    }
    // The margin covers the rounding of the squares the scans compare.
    const double Reach = std::abs(RadiusCm) * (1.0 + 1e-6) + 1.0 + NearGridDriftCm;
    if (bNearGridAnswers && IsOrdinary(Centre.X) && IsOrdinary(Centre.Y) && IsOrdinary(Reach))
    {
        // A wider answer around the same point holds everyone a narrower one would.
        for (const FNearAnswer& Answer : NearAnswers)
        {
            if (Answer.ReachCm >= Reach && Answer.Centre.X == Centre.X && Answer.Centre.Y == Centre.Y)
            {
                return Answer.Entries;
            }
        }
        FNearAnswer& Answer = NearAnswers[NextNearAnswer];
        NextNearAnswer = (NextNearAnswer + 1) % NearAnswerCount;
        NearGrid.Gather(Centre, Reach, Answer.Entries);
        Answer.Centre = Centre;
        Answer.ReachCm = Reach;
        return Answer.Entries;
    }
    // A scan that met a person at no number would take everyone after it, near or not.
    Near.resize(Keys.size());
    std::iota(Near.begin(), Near.end(), 0);
    return Near;
}

void FVertigyroPeopleLocations::RebuildNearGrid()
{
    bNearGridStale = false;
    NearGridDriftCm = 0.0;
    for (FNearAnswer& Answer : NearAnswers)
    {
        Answer.ReachCm = -1.0;
    }
    bNearGridAnswers =
        std::all_of(bKept.begin(), bKept.end(), [](uint8 bEntryKept) { return bEntryKept != 0; }) &&
        std::all_of(Locations.begin(), Locations.end(),
                    [](const FVector& Location) { return IsOrdinary(Location.X) && IsOrdinary(Location.Y); });
    if (bNearGridAnswers)
    {
        NearGridLocations.assign(Locations.begin(), Locations.end());
        NearGrid.Build(NearGridLocations, NearCellCm);
    }
}

void FVertigyroPeopleLocations::NoteNearGridMove(std::size_t Entry)
{
    if (bNearGridStale)
    {
        return;
    }
    if (!bNearGridAnswers)
    {
        // The one who moved may be the one the grid could not answer for.
        bNearGridStale = true;
        return;
    }
    const double AlongX = std::abs(Locations[Entry].X - NearGridLocations[Entry].X);
    const double AlongY = std::abs(Locations[Entry].Y - NearGridLocations[Entry].Y);
    // Also when either is no number.
    if (!(AlongX <= NearGridSlackCm && AlongY <= NearGridSlackCm))
    {
        bNearGridStale = true;
        return;
    }
    NearGridDriftCm = std::max(NearGridDriftCm, std::max(AlongX, AlongY));
}
