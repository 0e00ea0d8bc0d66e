#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"
#include "Missions/Types/VertigyroScreenRect.h"

#include <span>
#include <vector>

// Where one frame's marker cards go, one after another: each at the free centre nearest the one it
// wants, clear of the HUD and of the cards placed before it, else at the least overlapping
// candidate. The candidates on each axis are the start, the range's ends and both sides of every
// rectangle (a value within CandidateEpsilon of one listed before it dropped); the nearest free
// pair wins, ties to the first in list order (x outside, y inside).
//
// A frame that repeats the last one's inputs up to some card (the same HUD, sizes and wishes) takes
// the last frame's places up to it instead of searching again. Buffers live from frame to frame, so
// a steady frame allocates nothing.
class FVertigyroMarkerPlacement
{
public:
    static constexpr double CandidateEpsilon = 0.001;

    // Starts a frame. AllowedOverlap is how much of a placed card's extent another may cover (0..1).
    void BeginFrame(const FVector2D& CardSize, const FVector2D& ViewportSize, double EdgePadding, double AllowedOverlap,
                    std::span<const FVertigyroScreenRect> HudRects);
    // A rectangle the cards placed after it keep clear of, as they keep clear of each other.
    void AddPlacedRect(const FVertigyroScreenRect& Rect);
    // The centre of a card that wants DesiredCentre; bOutMoved when it lies over half a pixel away.
    FVector2D FindCentre(const FVector2D& DesiredCentre, bool& bOutMoved);
    // FindCentre, then the card at the centre joins the placed rectangles.
    FVector2D PlaceCard(const FVector2D& DesiredCentre, bool& bOutMoved);

private:
    // An input of the search on one axis: a candidate value and its place in the list (the start 0,
    // the range's ends 1 and 2, then two per rectangle). Within a frame's sorted edges, or kept.
    struct FCandidate
    {
        double Value;
        int32 Position;
    };
    // A kept candidate with its squared distance from the start on its axis.
    struct FRankedCandidate
    {
        double Value;
        int32 Position;
        double Squared;
    };
    // A rectangle as the placement meets it: its centre and the half extents a card's centre must
    // keep from it on each axis; a centre closer than FreeReach on both axes is covered.
    struct FObstacle
    {
        FVector2D Centre;
        FVector2D Limit;
        FVector2D FreeReach;
    };
    // What a frame's places follow from, besides the wishes in order.
    struct FFrameInputs
    {
        FVector2D CardSize;
        FVector2D ViewportSize;
        double EdgePadding = 0.0;
        double AllowedOverlap = 0.0;
        std::vector<FVertigyroScreenRect> HudRects;
    };
    struct FPlacedCard
    {
        FVector2D Desired;
        FVector2D Centre;
        bool bMoved;
    };

    static bool SameInputs(const FFrameInputs& A, const FVector2D& CardSize, const FVector2D& ViewportSize,
                           double EdgePadding, double AllowedOverlap, std::span<const FVertigyroScreenRect> HudRects);
    // Brings the obstacles and the sorted edges up to every rectangle placed so far.
    void SyncObstacles();
    void AddObstacle(const FVertigyroScreenRect& Rect, bool bHud);
    bool IsCentreFree(const FVector2D& Centre) const;
    FVector2D Search(const FVector2D& Start);
    // The kept candidates of one axis, nearest the start first.
    void RankCandidates(const std::vector<FCandidate>& Edges, double Start, std::vector<FRankedCandidate>& OutRanked);
    bool FindNearestFreePair(FVector2D& OutCentre);
    FVector2D FindLeastOverlappingPair(const FVector2D& Start);

    // This frame.
    FFrameInputs Inputs;
    double HalfWidth = 0.0;
    double HalfHeight = 0.0;
    double Keep = 1.0; // 1 - the allowed overlap
    FVector2D Low;
    FVector2D High;
    std::vector<FVertigyroScreenRect> PlacedRects;
    std::vector<FPlacedCard> Cards;
    // The last frame's cards while this one has repeated its inputs; none once it differs.
    std::vector<FPlacedCard> LastCards;
    bool bRepeating = false;
    // A frame with rectangles other than its cards is not one to repeat.
    bool bCardsOnly = true;

    // Built on the first search of a frame, then kept up with PlacedRects.
    bool bObstaclesBuilt = false;
    size_t SyncedPlacedRects = 0;
    std::vector<FObstacle> Obstacles;
    // Each axis's range ends and rectangle sides, clamped to the range, by value then position.
    std::vector<FCandidate> EdgesX;
    std::vector<FCandidate> EdgesY;

    // Scratch of one search.
    std::vector<FCandidate> Merged;
    std::vector<FCandidate> Cluster;
    std::vector<FCandidate> Kept;
    std::vector<FRankedCandidate> RankedX;
    std::vector<FRankedCandidate> RankedY;
    std::vector<double> BlockCentres;
    std::vector<double> BlockReaches;
};
