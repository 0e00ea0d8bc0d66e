/*
 * Draws fires as camera-facing cards that all live in one mesh section. A single successful build
 * loads the flame's points, palette and atlas, and until then updates draw nothing. Each update
 * walks the requests in order and compares each with what was last drawn at the same place in the
 * list: an unchanged fire only has its card phases advanced, any other is written anew from a
 * seed. The drawn fires, the drawn cards and the vertex buffer share one quad numbering, four
 * vertices to a quad, and must stay in step.
 */
#include "City/Effects/VertigyroFireRenderComponent.h"

#include "City/Effects/EffectCardView.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Effects/OriginalEffectSelectors.h"
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

IMPLEMENT_CLASS(UVertigyroFireRenderComponent);

namespace
{
// The original's flame object.
constexpr int32 FirePointsGeoId = 288;
constexpr float FirePointsUnitsPerCm = 2621.44f;
constexpr double FirePointsScale = 0.25;
constexpr std::size_t FullPaletteSize = 256;

constexpr std::size_t CornersPerCard = 4;
constexpr std::size_t IndicesPerCard = 6;
// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr uint32 CardCorners[IndicesPerCard] = {0, 1, 2, 0, 2, 3};

// Scale and Phase are compared by bits, so a NaN equals itself, and 0.0 differs from -0.0, which
// would seed another flame. Flags is left out because drawing does not read it.
bool SameRequest(const FVertigyroFireCardRequest& A, const FVertigyroFireCardRequest& B)
{
    return A.Id == B.Id && A.Location == B.Location &&
           std::bit_cast<uint32>(A.Scale) == std::bit_cast<uint32>(B.Scale) &&
           std::bit_cast<uint32>(A.Phase) == std::bit_cast<uint32>(B.Phase);
}

// Corners as the facing quads lay them out (centre -a R -b U, +a R -b U, +a R +b U, -a R +b U),
// with the mesh transform's linear part taken once a frame instead of once a corner.
FFireCardFrame MakeCardFrame(const FEffectBurstView& View)
{
    // Right and Up go through the full transform, so half sizes given in world units come out
    // right in mesh space. The normal and tangent are directions only and leave the scale out; the
    // normal points back at the viewer.
    FFireCardFrame Frame;
    Frame.ToMesh = View.WorldToMesh;
    Frame.MeshRight = View.WorldToMesh.TransformVector(View.Right);
    Frame.MeshUp = View.WorldToMesh.TransformVector(View.Up);
    Frame.Normal = View.WorldToMesh.TransformVectorNoScale(-View.Forward);
    Frame.Tangent = FProcMeshTangent(View.WorldToMesh.TransformVectorNoScale(View.Right), false);
    return Frame;
}

// Widens BoxMin and BoxMax and never resets them, so the caller must start them inverted and may
// pass them through many cards.
void WriteCard(FProcMeshVertex* Corners, const FFireCardFrame& Frame, const FEffectBurstSelector& Selector,
               const FEffectSelectorUVs& UVs, FVector& BoxMin, FVector& BoxMax)
{
    const FVector Center = Frame.ToMesh.TransformPosition(Selector.Center);
    const FVector Across = Frame.MeshRight * Selector.HalfWidth;
    const FVector Along = Frame.MeshUp * Selector.HalfHeight;
    const FVector Positions[4] = {Center - Across - Along, Center + Across - Along, Center + Across + Along,
                                  Center - Across + Along};
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        // The colour and the other UV sets keep their defaults, which a card never changes.
        Corners[Corner].Position = Positions[Corner];
        Corners[Corner].Normal = Frame.Normal;
        Corners[Corner].Tangent = Frame.Tangent;
        BoxMin = FVector::Min(BoxMin, Positions[Corner]);
        BoxMax = FVector::Max(BoxMax, Positions[Corner]);
    }
    WriteSelectorCardUVs(Corners, UVs);
}
} // namespace

UVertigyroFireRenderComponent::UVertigyroFireRenderComponent()
{
    // The cards change only when UpdateFireCards is called.
    PrimaryComponentTick.bCanEverTick = false;
}

bool UVertigyroFireRenderComponent::BuildFromOriginalGame(const std::string& OriginalGameRoot,
                                                          UMaterialInterface* Material, std::string& OutError)
{
    // A second call after success changes nothing, not even the material. After a failure bBuilt
    // is still false, so the build can be tried again from the start.
    if (bBuilt)
    {
        return true;
    }
    FlameMaterial = Material;
    if (OriginalGameRoot.empty())
    {
        OutError = "Original game root is empty.";
        return false;
    }
    FQuorlMeshLibrary Library;
    if (!Library.LoadFromOriginalGameRoot(OriginalGameRoot, OutError))
    {
        return false;
    }
    const std::vector<FColor>* FilePalette = nullptr;
    const FQuorlMeshObject* const Object = Library.FindObjectByGeoId(FirePointsGeoId, FilePalette);
    if (!Object)
    {
        OutError =
            Printf("FIREPTS flame object (id 0x%x) not found in '%s'.", FirePointsGeoId, OriginalGameRoot.c_str());
        return false;
    }
    if (!FilePalette || FilePalette->size() < FullPaletteSize)
    {
        OutError = "FIREPTS shared palette is missing or incomplete.";
        return false;
    }
    // Copied into the component because Library, which supplied it, ends with this function.
    Palette = *FilePalette;
    SelectorAtlas = BuildOriginalEffectSelectorAtlas(this, Palette);
    if (!SelectorAtlas)
    {
        OutError = "Could not build the original effect selector atlas.";
        return false;
    }
    FlameMaterialInstance = MakeEffectAtlasMaterial(FlameMaterial, this, SelectorAtlas);

    FirePoints.clear();
    double LowestZ = std::numeric_limits<double>::max();
    for (const FQuorlMeshFace& Face : Object->Faces)
    {
        // Each face stands for one point: its first vertex gives the place and its colour index
        // the burst kind. Faces with no vertices or an index past the end are dropped.
        if (Face.VertexIndices.empty() || Face.VertexIndices[0] >= Object->Vertices.size())
        {
            continue;
        }
        const FVector P =
            FQuorlMeshLibrary::ToUnrealVertex(Object->Vertices[Face.VertexIndices[0]], FirePointsUnitsPerCm);
        FVertigyroFirePoint Point;
        // Quarter size and half a turn about the vertical: (40, -20, 80) becomes (-10, 5, 20).
        Point.Location = FVector(-FirePointsScale * P.X, -FirePointsScale * P.Y, FirePointsScale * P.Z);
        Point.BurstKind = Face.ColorIndex;
        LowestZ = std::min(LowestZ, Point.Location.Z);
        FirePoints.push_back(Point);
    }
    // Has to come before the floor is taken, as LowestZ would still be the largest double, which
    // does not fit a float.
    if (FirePoints.empty())
    {
        OutError = "FIREPTS produced no fire points.";
        return false;
    }
    const double Floor = static_cast<float>(LowestZ);
    for (FVertigyroFirePoint& Point : FirePoints)
    {
        // Puts the lowest point at height zero, within float rounding, so that a request's
        // location is the foot of the flame.
        Point.Location.Z -= Floor;
    }
    bBuilt = true;
    return true;
}

void UVertigyroFireRenderComponent::UpdateFireCards(std::span<const FVertigyroFireCardRequest> Requests,
                                                    double TimeSeconds, const FVector& CameraLocation)
{
    if (!bBuilt)
    {
        return;
    }
    // Comes before the test for empty requests because ClearCards uses MeshComponent without
    // checking it.
    if (!MeshComponent)
    {
        MeshComponent = CreateEffectMeshComponent(*this, "FireCards");
        if (!MeshComponent)
        {
            return;
        }
    }
    if (Requests.empty())
    {
        ClearCards();
        return;
    }
    const FEffectBurstView View = MakeEffectCardView(*this, CameraLocation);
    // The tick feeds the seeds, so flames keep their shape within a tick and change with the next.
    const uint32 Tick20 = static_cast<uint32>(GetEffectTick20(TimeSeconds));
    if (MeshComponent->GetNumSections() == 0)
    {
        MeshComponent->SetProcMeshSection(0, FProcMeshSection());
        // With no section there are no vertices to keep, so no fire may pass as already drawn.
        DrawnFires.clear();
    }
    // A new tick or a moved view changes every card, so then all fires are redrawn.
    const bool bViewStands = Tick20 == DrawnTick20 && IsSameEffectView(View, DrawnView);
    // Taken for writing only once something changes, so an unchanged mesh keeps its contents id
    // and is not uploaded again.
    FProcMeshSection* Edited = nullptr;
    const auto Edit = [this, &Edited]() -> FProcMeshSection&
    {
        if (!Edited)
        {
            Edited = MeshComponent->GetProcMeshSection(0);
        }
        return *Edited;
    };
    const FFireCardFrame Frame = MakeCardFrame(View);
    uint32 Quad = 0;
    FBox Box;
    for (std::size_t Index = 0; Index < Requests.size(); ++Index)
    {
        const FVertigyroFireCardRequest& Request = Requests[Index];
        if (Index >= DrawnFires.size())
        {
            DrawnFires.emplace_back();
        }
        else if (bViewStands && DrawnFires[Index].FirstQuad == Quad && SameRequest(DrawnFires[Index].Request, Request))
        {
            // Reuse also needs the same first quad. If the fire before grows from 12 to 15 cards
            // it overwrites the start of this one, which must then be drawn again from quad 15.
            const FDrawnFire& Fire = DrawnFires[Index];
            // The section is taken for writing only if the callback runs, so a fire whose cards
            // all keep their UVs leaves the mesh alone.
            AdvanceSelectorCardPhases(
                std::span(DrawnCards).subspan(Fire.FirstQuad, Fire.QuadCount),
                [&](std::size_t Card, const FEffectSelectorUVs& UVs)
                { WriteSelectorCardUVs(&Edit().ProcVertexBuffer[(Fire.FirstQuad + Card) * CornersPerCard], UVs); });
            Quad += Fire.QuadCount;
            Box += Fire.Box;
            continue;
        }
        FDrawnFire& Fire = DrawnFires[Index];
        Fire.Request = Request;
        Fire.FirstQuad = Quad;
        // Writes from Quad onwards and returns how many cards it used, which sets where the next
        // fire begins.
        Fire.QuadCount = DrawFire(Edit(), Request, Frame, View, Tick20, Quad, Fire.Box);
        Quad += Fire.QuadCount;
        Box += Fire.Box;
    }
    // Forgets fires past the end of a shorter list; their leftover vertices are cut off below.
    DrawnFires.resize(Requests.size());
    DrawnView = View;
    DrawnTick20 = Tick20;
    if (Quad == 0)
    {
        ClearCards();
        return;
    }
    // Goes through the const getter, so that reading the sizes does not take the section for
    // writing.
    const FProcMeshSection& Current = *std::as_const(*MeshComponent).GetProcMeshSection(0);
    if (Current.ProcVertexBuffer.size() != Quad * CornersPerCard ||
        Current.ProcIndexBuffer.size() != Quad * IndicesPerCard)
    {
        FProcMeshSection& Section = Edit();
        // Drawing only ever grows the vertex buffer, so the surplus of fires that shrank or went
        // out is trimmed here.
        Section.ProcVertexBuffer.resize(Quad * CornersPerCard);
        // Every card's triangles are the same pattern over its own corners, so only new ones are
        // written.
        std::vector<uint32>& Indices = Section.ProcIndexBuffer;
        // Going from 10 cards to 12 keeps the first 60 indices and writes 60 to 71; index 60
        // becomes 60 / 6 * 4 + 0 = 40, the first corner of card 10.
        Indices.resize(std::min<std::size_t>(Indices.size(), Quad * IndicesPerCard));
        for (std::size_t Next = Indices.size(); Next < Quad * IndicesPerCard; ++Next)
        {
            Indices.push_back(static_cast<uint32>(Next / IndicesPerCard * CornersPerCard) +
                              CardCorners[Next % IndicesPerCard]);
        }
    }
    if (Edited)
    {
        Edited->SectionLocalBox = Box;
        MeshComponent->MarkRenderStateDirty();
    }
    if (FlameMaterialInstance)
    {
        // Runs on every update that has cards, even when the mesh itself did not change.
        UVertigyroEffectExposureSubsystem::ApplyEmissiveNits(FlameMaterialInstance, GetWorld(), true);
        if (MeshComponent->GetMaterial(0) != FlameMaterialInstance)
        {
            MeshComponent->SetMaterial(0, FlameMaterialInstance);
        }
    }
}

void UVertigyroFireRenderComponent::ClearCards()
{
    if (MeshComponent->GetNumSections() > 0)
    {
        MeshComponent->ClearAllMeshSections();
    }
    // The records must go with the vertices, or a later update could take a fire as still drawn.
    DrawnFires.clear();
}

uint32 UVertigyroFireRenderComponent::DrawFire(FProcMeshSection& Section, const FVertigyroFireCardRequest& Request,
                                               const FFireCardFrame& Frame, const FEffectBurstView& View, uint32 Tick20,
                                               uint32 FirstQuad, FBox& OutBox)
{
    // Built from the fire's id, the tick and the phase, with unsigned arithmetic that may wrap. A
    // redraw within the same tick, after the camera moved for instance, therefore gets the same
    // seed.
    const uint32 FireSeed =
        (static_cast<uint32>(Request.Id) * 0x9E3779B9u) ^ (Tick20 * 0xC2B2AE35u) ^ std::bit_cast<uint32>(Request.Phase);
    uint32 Quad = FirstQuad;
    // Starts inverted, so the first corner sets both ends.
    FVector BoxMin(std::numeric_limits<double>::max());
    FVector BoxMax(-std::numeric_limits<double>::max());
    for (std::size_t Index = 0; Index < FirePoints.size(); ++Index)
    {
        const FVertigyroFirePoint& Point = FirePoints[Index];
        // The fire keeps the world's axes; only its points scale.
        const FVector Where = Request.Location + static_cast<double>(Request.Scale) * Point.Location;
        // Mixes in the point's index so that points of one fire burn differently; point 0 keeps
        // the fire's own seed.
        const uint32 Seed = FireSeed ^ (static_cast<uint32>(Index) * 0x85EBCA6Bu);
        ForEachBurstSelector(View, Where, Point.BurstKind, Seed,
                             [&](const FEffectBurstSelector& Selector, int32 Particle, int32 Count)
                             {
                                 // Count is known at a burst's first particle, so room for the
                                 // whole burst is made once, before pointers into the buffer are
                                 // taken. It only grows: vertices of later fires beyond this one
                                 // have to survive in case they are reused.
                                 if (Particle == 0)
                                 {
                                     const std::size_t End = Quad + static_cast<std::size_t>(Count);
                                     if (Section.ProcVertexBuffer.size() < End * CornersPerCard)
                                     {
                                         Section.ProcVertexBuffer.resize(End * CornersPerCard);
                                     }
                                     if (DrawnCards.size() < End)
                                     {
                                         DrawnCards.resize(End);
                                     }
                                 }
                                 WriteCard(&Section.ProcVertexBuffer[Quad * CornersPerCard], Frame, Selector,
                                           GetBurstSelectorUVs(Point.BurstKind, Selector.Phase, Selector.Size), BoxMin,
                                           BoxMax);
                                 // Kept so that later updates can advance this card's phase
                                 // without drawing the fire again.
                                 DrawnCards[Quad] = MakeSelectorCard(Point.BurstKind, Selector);
                                 ++Quad;
                             });
    }
    // A fire without cards gets a default box, so the inverted starting values never reach the
    // section's bounds.
    OutBox = Quad > FirstQuad ? FBox(BoxMin, BoxMax) : FBox();
    return Quad - FirstQuad;
}
