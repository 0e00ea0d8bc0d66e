/*
 * Creates a helicopter of a chosen type and parks it on the nearest free airport pad in front of a
 * hangar. Pads are first sorted by distance and the craft already in the world recorded; then one
 * hidden craft without collision is spawned, given its model and tried on pad after pad. A pad
 * must pass two tests: no parked craft within its cell, and no overlap between the real airframe
 * boxes. The craft becomes visible and solid only on success. On failure it is destroyed and the
 * caller gets null with a message.
 */
#include "Flight/Helipads/VertigyroHelipadSpawn.h"

#include "City/Hangar/VertigyroHangar.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The site's corners (slots 2, 3, 8 and 9) stay clear for the buildings beside the site.
constexpr int32 EdgePadSlots[] = {0, 1, 4, 5, 6, 7, 10, 11};
constexpr double FrontReachTiles = 0.95;
// Added on both axes so that two craft side by side keep a visible gap.
constexpr double BoxMarginCm = 10.0;

struct FPadCandidate
{
    int32 Slot = 0;
    FVector Location;
};

double HorizontalDistanceSquared(const FVector& A, const FVector& B)
{
    const double X = A.X - B.X;
    const double Y = A.Y - B.Y;
    return X * X + Y * Y;
}

// Compares the boxes on X and Y only, so height never separates two craft. With one box ending at
// 100, another starting at 109 or 110 overlaps and one starting at 111 is clear.
bool OverlapsWithMargin(const FBox& A, const FBox& B)
{
    return A.Min.X - BoxMarginCm <= B.Max.X && B.Min.X - BoxMarginCm <= A.Max.X && A.Min.Y - BoxMarginCm <= B.Max.Y &&
           B.Min.Y - BoxMarginCm <= A.Max.Y;
}

// Slots without a location are left out. The stable sort keeps the order of EdgePadSlots for pads
// equally far away, so the choice stays the same from call to call.
std::vector<FPadCandidate> GatherCandidatesNearestFirst(const AVertigyroTrafficSystemActor& Traffic,
                                                        const FVector& Reference)
{
    std::vector<FPadCandidate> Candidates;
    for (const int32 Slot : EdgePadSlots)
    {
        FVector Location;
        if (Traffic.GetHelipadLocation(Slot, Location))
        {
            Candidates.push_back({Slot, Location});
        }
    }
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [&Reference](const FPadCandidate& A, const FPadCandidate& B) {
                         return HorizontalDistanceSquared(A.Location, Reference) <
                                HorizontalDistanceSquared(B.Location, Reference);
                     });
    return Candidates;
}

// Tries each pair once. With fewer than two candidates there is no pair and the largest double
// comes back.
double SmallestSpacing(const std::vector<FPadCandidate>& Candidates)
{
    double Smallest = std::numeric_limits<double>::max();
    for (std::size_t I = 0; I < Candidates.size(); ++I)
    {
        for (std::size_t J = I + 1; J < Candidates.size(); ++J)
        {
            Smallest = std::min(Smallest,
                                std::sqrt(HorizontalDistanceSquared(Candidates[I].Location, Candidates[J].Location)));
        }
    }
    return Smallest;
}

// Location serves the quick cell test and WorldBox the exact overlap test.
struct FParkedCraft
{
    FVector Location;
    FBox WorldBox;
};
} // namespace

AVertigyroHelicopterPawn* SpawnHelicopterAtHangarPad(AVertigyroHangar* Hangar, const UClass* HelicopterClass,
                                                     int32 TypeIndex, std::string& OutError)
{
    UWorld* const World = Hangar ? Hangar->GetWorld() : nullptr;
    const AVertigyroTrafficSystemActor* const Traffic =
        World ? Cast<AVertigyroTrafficSystemActor>(
                    UGameplayStatics::GetActorOfClass(World, AVertigyroTrafficSystemActor::StaticClass()))
              : nullptr;
    // A null hangar or world also ends up here, because both leave Traffic null.
    if (!Traffic)
    {
        OutError = "The airport pads are unavailable.";
        return nullptr;
    }

    const FVector HangarLocation = Hangar->GetActorLocation();
    const FVector Forward = Hangar->GetActorForwardVector();
    const FVector Right = Hangar->GetActorRightVector();
    // Distances are measured from a point 0.95 tiles ahead of the hangar, so pads in front of it
    // come before those behind.
    const std::vector<FPadCandidate> Candidates =
        GatherCandidatesNearestFirst(*Traffic, HangarLocation + Forward * (Hangar->TileSizeCm * FrontReachTiles));
    // Half the smallest gap gives each pad a square cell that reaches at most midway to its
    // neighbour: pads 1000 cm apart get 500 cm each way.
    const double HalfSpacing = SmallestSpacing(Candidates) * 0.5;

    std::vector<FParkedCraft> Parked;
    // Collected before the new craft exists; otherwise it would find itself among the obstacles.
    for (TActorIterator<AVertigyroHelicopterPawn> It(World); It; ++It)
    {
        Parked.push_back({(*It)->GetActorLocation(), (*It)->GetAirframeWorldBounds()});
    }

    const FTransform SpawnTransform(FRotator::ZeroRotator, HangarLocation);
    AVertigyroHelicopterPawn* const Craft = World->SpawnActorDeferred<AVertigyroHelicopterPawn>(
        HelicopterClass ? HelicopterClass : AVertigyroHelicopterPawn::StaticClass(), SpawnTransform, nullptr, nullptr,
        ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
    if (!Craft)
    {
        OutError = "Could not create the helicopter.";
        return nullptr;
    }
    // Hidden and without collision before spawning is finished, so it neither shows nor pushes
    // anything while it stands at the hangar and is moved between pads.
    Craft->SetActorHiddenInGame(true);
    Craft->SetActorEnableCollision(false);
    Craft->FinishSpawning(SpawnTransform);

    // The model comes before the search, because the airframe box tested on each pad depends on
    // it.
    if (!Craft->SwitchHelicopterModel(TypeIndex))
    {
        // The message belongs to the craft, so it is copied out before the craft is destroyed.
        OutError = Craft->LastModelSwitchStatus;
        Craft->Destroy();
        return nullptr;
    }
    Craft->ResetAircraft();

    for (const FPadCandidate& Pad : Candidates)
    {
        // The offset is split along the hangar's own axes, so the cells turn with the hangar. This
        // cheap test spares a teleport to pads that are plainly occupied.
        const bool bTaken = std::any_of(Parked.begin(), Parked.end(),
                                        [&](const FParkedCraft& Other)
                                        {
                                            const FVector Offset = Other.Location - Pad.Location;
                                            return std::abs(FVector::DotProduct(Offset, Right)) <= HalfSpacing &&
                                                   std::abs(FVector::DotProduct(Offset, Forward)) <= HalfSpacing;
                                        });
        if (bTaken)
        {
            continue;
        }
        // The craft is really put on the pad, because its world box can only be measured in place.
        Craft->TeleportTo(Pad.Location, 0.0f);
        const FBox Box = Craft->GetAirframeWorldBounds();
        // A missing box counts as not clear. This holds for parked craft too: one without a valid
        // box rules out every pad, as its extent is unknown.
        const bool bClear =
            Box.bIsValid && std::all_of(Parked.begin(), Parked.end(),
                                        [&Box](const FParkedCraft& Other) {
                                            return Other.WorldBox.bIsValid && !OverlapsWithMargin(Box, Other.WorldBox);
                                        });
        if (bClear)
        {
            Craft->SetActorEnableCollision(true);
            Craft->SetActorHiddenInGame(false);
            return Craft;
        }
    }
    // Reached when each pad was taken or too tight. The hidden craft must go, or it would stay in
    // the world and count as parked in the next search.
    Craft->Destroy();
    OutError = "No clear helicopter pad is available near the hangar. Move a parked helicopter first.";
    return nullptr;
}
