#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Object/WeakObjectPtr.h"
#include "Traffic/Following/TrafficNeighbourGrid.h"

#include <array>
#include <limits>
#include <vector>

class AActor;
class AVertigyroGroundAgent;

// A compact copy of where the people of a pedestrian list stand, entry for entry, so the scans
// over every person read one array instead of each person's root component.
//
// An entry is kept only for a person the keeper owns, whose root tells it of every move; any
// other entry (a person of another owner, one listed twice) reads the root as before. Entries
// follow the list by key: a list that changed is read afresh at the next refresh.
class FVertigyroPeopleLocations
{
public:
    using FPeople = std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>;

    // Brings the entries in line with the list, as owned by Keeper.
    void Refresh(const FPeople& People, const AActor* Keeper);

    // The location of list entry Index, as of the last refresh and every move since.
    FVector GetLocation(std::size_t Index, const FPeople& People) const
    {
        return bKept[Index] != 0 ? Locations[Index] : ReadLocation(People[Index]);
    }

    // The refreshed list's entry that Accepts (index -> bool) takes with the smallest Measure
    // (location -> double) strictly below Limit, the first on ties; -1 for none. The same answer
    // as testing every person in list order and keeping each one strictly nearer, but a person is
    // looked at only when it could be the answer.
    template <typename FMeasure, typename FAccepts>
    int32 FindNearest(const FPeople& People, double Limit, FMeasure&& Measure, FAccepts&& Accepts);

    // Ascending, the refreshed list's entries that may stand within RadiusCm of Centre on the plane,
    // and some beyond: a scan of these in order comes to what a scan of the whole list would. The
    // whole list while any entry is read from its root or stands at no ordinary place, or when the
    // centre or radius is none. Valid until the next call.
    const std::vector<int32>& GatherNear(const FVector& Centre, double RadiusCm);

    // The person moved: its kept entry, when it has one, follows.
    void NoteMoved(const AVertigyroGroundAgent& Person, const FVector& Location);
    // The person left the keeper: its entry is read from its root from now on.
    void Forget(const AVertigyroGroundAgent& Person);

    // The root's location, or zero for a gone person or one without a root.
    static FVector ReadLocation(const TWeakObjectPtr<AVertigyroGroundAgent>& Person);

private:
    // Further smallest-first picks, each a pass, before the search settles for one pass in list
    // order that looks at every person still nearer.
    static constexpr int32 SmallestFirstRounds = 2;

    int32 FindKeptEntry(const AVertigyroGroundAgent& Person) const;
    void RebuildNearGrid();
    void NoteNearGridMove(std::size_t Entry);

    std::vector<FWeakObjectPtr> Keys;
    std::vector<FVector> Locations;
    std::vector<uint8> bKept;
    // Scratch of the searches, kept so they do not allocate.
    std::vector<double> Measures;

    // The kept entries bucketed for GatherNear where they stood when it was built, and built again
    // at its first call after the list changed or someone walked off further than the slack: people
    // move every frame, and a rebuild costs more than all of a frame's questions.
    FTrafficNeighbourGrid NearGrid;
    std::vector<FVector> NearGridLocations;
    bool bNearGridStale = true;
    bool bNearGridAnswers = false;
    // The furthest anyone has walked from where the grid has them, along either planar axis.
    double NearGridDriftCm = 0.0;
    // The last few answers of this grid: what it gathers depends on where people stood when it was
    // built, and a wider reach covers the drift since. The steps ask again and again around the
    // same helicopter, each event in turn and frame after frame.
    struct FNearAnswer
    {
        FVector Centre = FVector::ZeroVector;
        double ReachCm = -1.0;
        std::vector<int32> Entries;
    };
    static constexpr std::size_t NearAnswerCount = 4;
    std::array<FNearAnswer, NearAnswerCount> NearAnswers;
    std::size_t NextNearAnswer = 0;
    std::vector<int32> Near;
};

template <typename FMeasure, typename FAccepts>
int32 FVertigyroPeopleLocations::FindNearest(const FPeople& People, double Limit, FMeasure&& Measure,
                                             FAccepts&& Accepts)
{
    constexpr double Excluded = std::numeric_limits<double>::infinity();
    const std::size_t Count = People.size();
    Measures.resize(Count);
    // The first pass keeps the two smallest, the first on ties: the asking person is often the
    // smallest, and the one after it then needs no second pass.
    int32 Picks[2] = {-1, -1};
    double PickMeasures[2] = {Limit, Limit};
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        const double Value = Measure(GetLocation(Index, People));
        Measures[Index] = Value;
        if (Value < PickMeasures[1])
        {
            if (Value < PickMeasures[0])
            {
                Picks[1] = Picks[0];
                PickMeasures[1] = PickMeasures[0];
                Picks[0] = static_cast<int32>(Index);
                PickMeasures[0] = Value;
            }
            else
            {
                Picks[1] = static_cast<int32>(Index);
                PickMeasures[1] = Value;
            }
        }
    }
    for (const int32 Pick : Picks)
    {
        if (Pick < 0 || Accepts(static_cast<std::size_t>(Pick)))
        {
            return Pick;
        }
        // Refused: no later pick can be it, and nothing refused has a measure below Excluded.
        Measures[static_cast<std::size_t>(Pick)] = Excluded;
    }
    for (int32 Round = 0; Round < SmallestFirstRounds; ++Round)
    {
        int32 Smallest = -1;
        double SmallestMeasure = Limit;
        for (std::size_t Index = 0; Index < Count; ++Index)
        {
            if (Measures[Index] < SmallestMeasure)
            {
                SmallestMeasure = Measures[Index];
                Smallest = static_cast<int32>(Index);
            }
        }
        if (Smallest < 0 || Accepts(static_cast<std::size_t>(Smallest)))
        {
            return Smallest;
        }
        Measures[static_cast<std::size_t>(Smallest)] = Excluded;
    }
    int32 Nearest = -1;
    double NearestMeasure = Limit;
    for (std::size_t Index = 0; Index < Count; ++Index)
    {
        if (Measures[Index] < NearestMeasure && Accepts(Index))
        {
            NearestMeasure = Measures[Index];
            Nearest = static_cast<int32>(Index);
        }
    }
    return Nearest;
}
