// Sections: the frame, the rectangles, the candidates, the search.
#include "Missions/Markers/VertigyroMarkerPlacement.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Start, the range's low end, its high end; then two per rectangle.
constexpr int32 StartPosition = 0;
constexpr int32 LowPosition = 1;
constexpr int32 HighPosition = 2;
// Rectangle n, counted from 0, owns positions 3 + 2n for its low edge and 4 + 2n for its high
// edge, so the third one has 7 and 8. Positions decide ties throughout the search.
constexpr int32 FirstRectanglePosition = 3;
constexpr double MovedPixels = 0.5;

double SquaredDistance(const FVector2D& A, const FVector2D& B)
{
    const FVector2D Offset = A - B;
    return Offset.X * Offset.X + Offset.Y * Offset.Y;
}

// The same bits: a repeated wish gives the same place, whatever the value (a signed zero, a NaN).
bool SameBits(const FVector2D& A, const FVector2D& B)
{
    return std::bit_cast<uint64>(A.X) == std::bit_cast<uint64>(B.X) &&
           std::bit_cast<uint64>(A.Y) == std::bit_cast<uint64>(B.Y);
}

bool SameBits(double A, double B)
{
    return std::bit_cast<uint64>(A) == std::bit_cast<uint64>(B);
}

// Passing both ends to std::equal makes lists of different length unequal. The order of the
// rectangles counts too, since it sets their positions.
bool SameRects(std::span<const FVertigyroScreenRect> A, std::span<const FVertigyroScreenRect> B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                      [](const FVertigyroScreenRect& First, const FVertigyroScreenRect& Second)
                      {
                          return SameBits(First.MinX, Second.MinX) && SameBits(First.MinY, Second.MinY) &&
                                 SameBits(First.MaxX, Second.MaxX) && SameBits(First.MaxY, Second.MaxY) &&
                                 First.bActive == Second.bActive &&
                                 std::bit_cast<uint32>(First.Padding) == std::bit_cast<uint32>(Second.Padding);
                      });
}
} // namespace

// Section: the frame

bool FVertigyroMarkerPlacement::SameInputs(const FFrameInputs& A, const FVector2D& CardSize,
                                           const FVector2D& ViewportSize, double EdgePadding, double AllowedOverlap,
                                           std::span<const FVertigyroScreenRect> HudRects)
{
    return SameBits(A.CardSize, CardSize) && SameBits(A.ViewportSize, ViewportSize) &&
           SameBits(A.EdgePadding, EdgePadding) && SameBits(A.AllowedOverlap, AllowedOverlap) &&
           SameRects(A.HudRects, HudRects);
}

// Has to precede the frame's other calls: it sets the range of allowed centres and empties the
// list of placed rectangles. It also decides whether the last frame's cards may be replayed, which
// needs bitwise equal inputs and a last frame made of PlaceCard calls alone.
void FVertigyroMarkerPlacement::BeginFrame(const FVector2D& CardSize, const FVector2D& ViewportSize, double EdgePadding,
                                           double AllowedOverlap, std::span<const FVertigyroScreenRect> HudRects)
{
    // Evaluated before anything is overwritten: Inputs and bCardsOnly still describe the last
    // frame at this point.
    const bool bSameInputs =
        bCardsOnly && SameInputs(Inputs, CardSize, ViewportSize, EdgePadding, AllowedOverlap, HudRects);
    // Swapping turns the last frame's cards into the reference and reuses the older list's storage
    // for the new ones.
    std::swap(LastCards, Cards);
    Cards.clear();
    if (!bSameInputs)
    {
        LastCards.clear();
    }
    bRepeating = !LastCards.empty();
    bCardsOnly = true;
    Inputs.CardSize = CardSize;
    Inputs.ViewportSize = ViewportSize;
    Inputs.EdgePadding = EdgePadding;
    Inputs.AllowedOverlap = AllowedOverlap;
    Inputs.HudRects.assign(HudRects.begin(), HudRects.end());

    HalfWidth = std::max(CardSize.X, 0.0) / 2.0;
    HalfHeight = std::max(CardSize.Y, 0.0) / 2.0;
    // The share of the combined half sizes that two cards must keep between their centres; an
    // allowed overlap of 0.25 gives 0.75.
    Keep = 1.0 - std::clamp(AllowedOverlap, 0.0, 1.0);
    const double Padding = std::max(EdgePadding, 0.0);
    // Low and High bound the card's centre, not its corner: a card 100 wide with a padding of 10
    // in a viewport 800 wide may be centred from 60 to 740.
    Low = FVector2D(HalfWidth + Padding, HalfHeight + Padding);
    High = FVector2D(ViewportSize.X - HalfWidth - Padding, ViewportSize.Y - HalfHeight - Padding);
    // A range too small for the card collapses onto the viewport's centre line.
    if (!(Low.X <= High.X))
    {
        // std::clamp needs Low <= High, which this restores. A card 100 wide with a padding of 10
        // in a viewport 90 wide gives 60 and 30, so both become 45.
        Low.X = High.X = ViewportSize.X / 2.0;
    }
    if (!(Low.Y <= High.Y))
    {
        Low.Y = High.Y = ViewportSize.Y / 2.0;
    }
    PlacedRects.clear();
    // The obstacles are only marked stale here and rebuilt by the first search, so a frame
    // replayed in full never builds them.
    bObstaclesBuilt = false;
    SyncedPlacedRects = 0;
}

void FVertigyroMarkerPlacement::AddPlacedRect(const FVertigyroScreenRect& Rect)
{
    // Such a rectangle is not recorded in Cards, so the next frame could not tell whether it had
    // changed. This frame therefore stops replaying and cannot serve as a reference either.
    PlacedRects.push_back(Rect);
    bCardsOnly = false;
    bRepeating = false;
}

// Clamps the wish into the range and searches only if that spot is taken. The result is not
// entered as an obstacle; PlaceCard does that for its own cards.
FVector2D FVertigyroMarkerPlacement::FindCentre(const FVector2D& DesiredCentre, bool& bOutMoved)
{
    const FVector2D Start(std::clamp(DesiredCentre.X, Low.X, High.X), std::clamp(DesiredCentre.Y, Low.Y, High.Y));
    SyncObstacles();
    const FVector2D Result = IsCentreFree(Start) ? Start : Search(Start);
    const FVector2D Moved = Result - DesiredCentre;
    // Measured from the wish itself, not from the clamped start, so a card pulled in from the
    // viewport's edge counts as moved. A shift of exactly 0.5 does not count, one of 0.6 does.
    bOutMoved = Moved.X * Moved.X + Moved.Y * Moved.Y > MovedPixels * MovedPixels;
    return Result;
}

FVector2D FVertigyroMarkerPlacement::PlaceCard(const FVector2D& DesiredCentre, bool& bOutMoved)
{
    // Cards are matched between frames by the order of the calls, so the same wishes in another
    // order are searched anew.
    const size_t Index = Cards.size();
    FPlacedCard Card;
    if (bRepeating && Index < LastCards.size() && SameBits(LastCards[Index].Desired, DesiredCentre))
    {
        // Valid because every earlier card of this frame was replayed as well, so a search would
        // meet the same obstacles and end at the same place.
        Card = LastCards[Index];
    }
    else
    {
        // Every card after this one meets a different set of cards.
        bRepeating = false;
        Card.Desired = DesiredCentre;
        Card.Centre = FindCentre(DesiredCentre, Card.bMoved);
    }
    Cards.push_back(Card);
    const FVector2D TopLeft = Card.Centre - Inputs.CardSize / 2.0;
    // Replayed cards are entered too: if a later card ends the replay, its search must see all the
    // cards before it.
    PlacedRects.push_back(
        {TopLeft.X, TopLeft.Y, TopLeft.X + Inputs.CardSize.X, TopLeft.Y + Inputs.CardSize.Y, true, 0.0f});
    bOutMoved = Card.bMoved;
    return Card.Centre;
}

// Section: the rectangles

void FVertigyroMarkerPlacement::SyncObstacles()
{
    if (!bObstaclesBuilt)
    {
        Obstacles.clear();
        // These two entries start the list in order, as Low never exceeds High; each later
        // insertion relies on that.
        EdgesX.assign({{Low.X, LowPosition}, {High.X, HighPosition}});
        EdgesY.assign({{Low.Y, LowPosition}, {High.Y, HighPosition}});
        for (const FVertigyroScreenRect& Rect : Inputs.HudRects)
        {
            AddObstacle(Rect, true);
        }
        bObstaclesBuilt = true;
        SyncedPlacedRects = 0;
    }
    // Adds only the rectangles placed since the last search, so the edge lists grow through the
    // frame and are not rebuilt for every card.
    for (; SyncedPlacedRects < PlacedRects.size(); ++SyncedPlacedRects)
    {
        AddObstacle(PlacedRects[SyncedPlacedRects], false);
    }
}

// A HUD rectangle grows by the card and its padding; a placed card by the card, shrunk by the
// allowed overlap.
void FVertigyroMarkerPlacement::AddObstacle(const FVertigyroScreenRect& Rect, bool bHud)
{
    // An inactive rectangle takes no position, as the numbering counts the obstacles actually
    // entered.
    if (!Rect.bActive)
    {
        return;
    }
    const double RectHalfWidth = (Rect.MaxX - Rect.MinX) / 2.0;
    const double RectHalfHeight = (Rect.MaxY - Rect.MinY) / 2.0;
    FObstacle Obstacle;
    Obstacle.Centre = FVector2D((Rect.MinX + Rect.MaxX) / 2.0, (Rect.MinY + Rect.MaxY) / 2.0);
    // Growing the obstacle by the card's half size reduces the card to a point. A HUD rectangle
    // 200 wide with a padding of 8 keeps a card 100 wide 100 + 50 + 8 = 158 from its centre; two
    // such cards at a Keep of 0.75 need only (50 + 50) * 0.75 = 75.
    Obstacle.Limit =
        bHud ? FVector2D(RectHalfWidth + HalfWidth + Rect.Padding, RectHalfHeight + HalfHeight + Rect.Padding)
             : FVector2D((RectHalfWidth + HalfWidth) * Keep, (RectHalfHeight + HalfHeight) * Keep);
    // The blocking reach is shorter than the limit by the epsilon, so a centre placed right on an
    // obstacle's edge passes as free despite rounding.
    Obstacle.FreeReach = FVector2D(Obstacle.Limit.X - CandidateEpsilon, Obstacle.Limit.Y - CandidateEpsilon);
    const int32 Position = FirstRectanglePosition + 2 * static_cast<int32>(Obstacles.size());
    Obstacles.push_back(Obstacle);
    // Later positions go after equal values, so the edges stay ordered by value, then position.
    const auto Insert = [](std::vector<FCandidate>& Edges, double Value, int32 EdgePosition)
    {
        const auto At = std::upper_bound(Edges.begin(), Edges.end(), Value,
                                         [](double Wanted, const FCandidate& Edge) { return Wanted < Edge.Value; });
        Edges.insert(At, {Value, EdgePosition});
    };
    // An edge beyond the range is moved to its end, so each candidate is an allowed centre. The
    // duplicates this creates are dropped when the candidates are ranked.
    Insert(EdgesX, std::clamp(Obstacle.Centre.X - Obstacle.Limit.X, Low.X, High.X), Position);
    Insert(EdgesX, std::clamp(Obstacle.Centre.X + Obstacle.Limit.X, Low.X, High.X), Position + 1);
    Insert(EdgesY, std::clamp(Obstacle.Centre.Y - Obstacle.Limit.Y, Low.Y, High.Y), Position);
    Insert(EdgesY, std::clamp(Obstacle.Centre.Y + Obstacle.Limit.Y, Low.Y, High.Y), Position + 1);
}

// An obstacle blocks only if the centre is within its reach on both axes; being clear on one is
// enough. With an allowed overlap of 1 the limit of a placed card is 0, and it blocks nothing.
bool FVertigyroMarkerPlacement::IsCentreFree(const FVector2D& Centre) const
{
    for (const FObstacle& Obstacle : Obstacles)
    {
        if (std::abs(Centre.X - Obstacle.Centre.X) < Obstacle.FreeReach.X &&
            std::abs(Centre.Y - Obstacle.Centre.Y) < Obstacle.FreeReach.Y)
        {
            return false;
        }
    }
    return true;
}

// Section: the candidates

// Values closer than the epsilon chain into runs in value order; only values in one run can drop
// each other, so a run of one value keeps its first, and only a mixed run is replayed in list order.
void FVertigyroMarkerPlacement::RankCandidates(const std::vector<FCandidate>& Edges, double Start,
                                               std::vector<FRankedCandidate>& OutRanked)
{
    // The start goes in front of any edge of equal value, which keeps the merged list ordered by
    // value, then position, since its position is the lowest.
    const auto StartAt = std::lower_bound(Edges.begin(), Edges.end(), Start,
                                          [](const FCandidate& Edge, double Wanted) { return Edge.Value < Wanted; });
    Merged.assign(Edges.begin(), StartAt);
    Merged.push_back({Start, StartPosition});
    Merged.insert(Merged.end(), StartAt, Edges.end());

    Kept.clear();
    size_t StartKept = 0;
    for (size_t First = 0; First < Merged.size();)
    {
        size_t End = First + 1;
        // Compares neighbours, so a run can be wider than the epsilon e. Of 0, 0.6e and 1.2e, the
        // middle value drops both others if it is first in the list; if 0 comes first, 0 and 1.2e
        // both stay.
        while (End < Merged.size() && Merged[End].Value - Merged[End - 1].Value < CandidateEpsilon)
        {
            ++End;
        }
        const size_t RunKept = Kept.size();
        if (End - First == 1 || Merged[End - 1].Value == Merged[First].Value)
        {
            // In a run of equal values the first has the lowest position, so it is the one a
            // replay in list order would keep.
            Kept.push_back(Merged[First]);
        }
        else
        {
            Cluster.assign(Merged.begin() + static_cast<std::ptrdiff_t>(First),
                           Merged.begin() + static_cast<std::ptrdiff_t>(End));
            std::sort(Cluster.begin(), Cluster.end(),
                      [](const FCandidate& A, const FCandidate& B) { return A.Position < B.Position; });
            for (const FCandidate& Candidate : Cluster)
            {
                const bool bNear = std::any_of(Kept.begin() + static_cast<std::ptrdiff_t>(RunKept), Kept.end(),
                                               [&Candidate](const FCandidate& Other)
                                               { return std::abs(Other.Value - Candidate.Value) < CandidateEpsilon; });
                if (!bNear)
                {
                    Kept.push_back(Candidate);
                }
            }
            // The replay left the run in list order; the walk outwards below needs it by value
            // again.
            std::sort(Kept.begin() + static_cast<std::ptrdiff_t>(RunKept), Kept.end(),
                      [](const FCandidate& A, const FCandidate& B)
                      { return A.Value < B.Value || (A.Value == B.Value && A.Position < B.Position); });
        }
        for (size_t Index = RunKept; Index < Kept.size(); ++Index)
        {
            // The start is never dropped: its position is the lowest, so it is kept first in its
            // run. StartKept is therefore set in every call.
            if (Kept[Index].Position == StartPosition)
            {
                StartKept = Index;
            }
        }
        First = End;
    }

    // Outwards from the start, the nearer side first, ties to the earlier in the list.
    const auto Ranked = [Start](const FCandidate& Candidate)
    {
        const double Offset = Candidate.Value - Start;
        return FRankedCandidate{Candidate.Value, Candidate.Position, Offset * Offset};
    };
    // Each kept candidate is written exactly once, so the size is known beforehand.
    OutRanked.resize(Kept.size());
    size_t Count = 0;
    OutRanked[Count++] = Ranked(Kept[StartKept]);
    size_t Below = StartKept;
    size_t Above = StartKept + 1;
    FRankedCandidate Lower = Below > 0 ? Ranked(Kept[Below - 1]) : FRankedCandidate{};
    FRankedCandidate Upper = Above < Kept.size() ? Ranked(Kept[Above]) : FRankedCandidate{};
    // Merges two sequences that each grow in distance. With the start at 100 and 70, 90 and 115
    // also kept, the order is 100, 90, 115, 70, with squared distances 0, 100, 225 and 900.
    while (Below > 0 && Above < Kept.size())
    {
        if (Lower.Squared < Upper.Squared || (Lower.Squared == Upper.Squared && Lower.Position < Upper.Position))
        {
            OutRanked[Count++] = Lower;
            if (--Below > 0)
            {
                Lower = Ranked(Kept[Below - 1]);
            }
        }
        else
        {
            OutRanked[Count++] = Upper;
            if (++Above < Kept.size())
            {
                Upper = Ranked(Kept[Above]);
            }
        }
    }
    // One side is used up, and what remains on the other is already in order of distance.
    for (; Below > 0; --Below)
    {
        OutRanked[Count++] = Ranked(Kept[Below - 1]);
    }
    for (; Above < Kept.size(); ++Above)
    {
        OutRanked[Count++] = Ranked(Kept[Above]);
    }
}

// Section: the search

FVector2D FVertigyroMarkerPlacement::Search(const FVector2D& Start)
{
    // The axes are ranked independently, and a candidate centre is any pair of the two. Both lists
    // hold at least the start.
    RankCandidates(EdgesX, Start.X, RankedX);
    RankCandidates(EdgesY, Start.Y, RankedY);
    FVector2D Centre;
    if (FindNearestFreePair(Centre))
    {
        return Centre;
    }
    return FindLeastOverlappingPair(Start);
}

// Column by column, nearest first: a column's covering rectangles are found once, and its rows are
// walked outwards until a free one; a column farther than the best pair found ends the search. The
// least (distance, x's list place, y's list place) wins, as the list order would have it.
bool FVertigyroMarkerPlacement::FindNearestFreePair(FVector2D& OutCentre)
{
    bool bFound = false;
    double BestDistance = 0.0;
    int32 BestX = 0;
    int32 BestY = 0;
    for (const FRankedCandidate& Column : RankedX)
    {
        // A pair's distance is never below its column's part of it.
        if (bFound && Column.Squared > BestDistance)
        {
            break;
        }
        BlockCentres.clear();
        BlockReaches.clear();
        for (const FObstacle& Obstacle : Obstacles)
        {
            // The x half of the test in IsCentreFree; only the obstacles that pass it can block a
            // row in this column, so the rows need to check y alone.
            if (std::abs(Column.Value - Obstacle.Centre.X) < Obstacle.FreeReach.X)
            {
                BlockCentres.push_back(Obstacle.Centre.Y);
                BlockReaches.push_back(Obstacle.FreeReach.Y);
            }
        }
        for (const FRankedCandidate& Row : RankedY)
        {
            const double Distance = Column.Squared + Row.Squared;
            if (bFound && Distance > BestDistance)
            {
                // Rows come in growing distance, so no later row of this column can do better.
                break;
            }
            if (bFound && Distance == BestDistance &&
                (Column.Position > BestX || (Column.Position == BestX && Row.Position > BestY)))
            {
                // An equally distant pair with a later list place cannot win, so its overlap test
                // is spared.
                continue;
            }
            bool bFree = true;
            for (size_t Block = 0; Block < BlockCentres.size() && bFree; ++Block)
            {
                bFree = !(std::abs(Row.Value - BlockCentres[Block]) < BlockReaches[Block]);
            }
            if (bFree)
            {
                // The walk goes on after a hit, because a row at the same distance but with an
                // earlier list place may still replace it.
                bFound = true;
                BestDistance = Distance;
                BestX = Column.Position;
                BestY = Row.Position;
                OutCentre = FVector2D(Column.Value, Row.Value);
            }
        }
    }
    return bFound;
}

// Every pair in list order: the least overlap score, ties within the epsilon to the nearer one.
FVector2D FVertigyroMarkerPlacement::FindLeastOverlappingPair(const FVector2D& Start)
{
    const auto ByPosition = [](const FRankedCandidate& A, const FRankedCandidate& B)
    { return A.Position < B.Position; };
    // The ranking left both lists by distance. List order matters here because, at equal score and
    // distance, the pair met first stays.
    std::sort(RankedX.begin(), RankedX.end(), ByPosition);
    std::sort(RankedY.begin(), RankedY.end(), ByPosition);
    FVector2D Best = Start;
    bool bHaveBest = false;
    double BestScore = 0.0;
    double BestDistance = 0.0;
    for (const FRankedCandidate& Column : RankedX)
    {
        for (const FRankedCandidate& Row : RankedY)
        {
            const FVector2D Candidate(Column.Value, Row.Value);
            const double Distance = SquaredDistance(Candidate, Start);
            double Score = 0.0;
            for (const FObstacle& Obstacle : Obstacles)
            {
                // Adds the area by which the centre is inside each obstacle's limits: limits of
                // 100 and 50 with offsets of 70 and 40 give 30 * 10 = 300. Being clear on either
                // axis makes the product 0. The full limit is used here, not the shortened reach.
                Score += std::max(Obstacle.Limit.X - std::abs(Candidate.X - Obstacle.Centre.X), 0.0) *
                         std::max(Obstacle.Limit.Y - std::abs(Candidate.Y - Obstacle.Centre.Y), 0.0);
            }
            const bool bTie = std::abs(Score - BestScore) <= CandidateEpsilon;
            // The first pair is taken whatever its score, so the initial zeros of BestScore and
            // BestDistance never compete with a real one.
            if (!bHaveBest || (!bTie && Score < BestScore) || (bTie && Distance < BestDistance))
            {
                bHaveBest = true;
                BestScore = Score;
                BestDistance = Distance;
                Best = Candidate;
            }
        }
    }
    return Best;
}
