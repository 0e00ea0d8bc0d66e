// The drawing side of the particle pool: what it takes from the original game and the two-section
// card mesh it rebuilds from its live slots.
#include "City/Effects/EffectCardView.h"
#include "City/Effects/EffectMeshComponent.h"
#include "City/Effects/OriginalEffectBursts.h"
#include "City/Effects/OriginalEffectSelectorAtlas.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Environment/VertigyroEffectExposureSubsystem.h"
#include "Core/Math/MathUtility.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The only shapes the pool loads. A slot whose PrimitiveKey is none of these finds no entry in
// DrawShape and draws nothing.
constexpr int32 EffectShapeGeoIds[] = {124, 174, 327, 328, 329, 330, 331};
constexpr float EffectShapeUnitsPerCm = 2621.44f;
// One colour for every value a uint8 index can take, so a loaded palette answers each lookup in
// GetEffectColor and the fixed colours are no longer reached.
constexpr std::size_t FullPaletteSize = 256;
// This number and the next are read in two places: as the face kind of a shape's single points and
// as the DrawStyle of a slot drawn without a shape. Both uses must keep the same values.
constexpr uint8 DotFaceKind = 23;
constexpr uint8 BurstFaceKind = 26;
constexpr double TrailSpacingCm = 62.5;
// Points at this depth or nearer, and those behind the viewer, get no dot or line. Depth is
// measured along the view's forward axis, not as straight distance.
constexpr double MinimumDepthCm = 1.0;

// Looked up by the first pool and shared; looked up again only if the engine let one go.
struct FSharedParticleMaterials
{
    // Weak pointers, so sharing the materials here does not keep them loaded. Each pool copies
    // plain pointers into its own members in the constructor.
    TWeakObjectPtr<UMaterialInterface> Card;
    TWeakObjectPtr<UMaterialInterface> Kernel;
    bool bResolved = false;
};

FSharedParticleMaterials& ResolveSharedMaterials()
{
    static FSharedParticleMaterials Materials;
    // A lookup that found nothing leaves its weak pointer invalid, so the next pool built tries
    // again instead of keeping the failure.
    if (!Materials.bResolved || !Materials.Card.IsValid() || !Materials.Kernel.IsValid())
    {
        UMaterialInterface* Card = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::ParticleFXMaterial);
        if (!Card)
        {
            Card = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
        }
        Materials.Card = Card;
        Materials.Kernel = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::SpriteTextureMaterial);
        Materials.bResolved = true;
    }
    return Materials;
}

FLinearColor SrgbColor(uint8 R, uint8 G, uint8 B)
{
    return FLinearColor(FColor(R, G, B, 255));
}

// Stands in for the palette while it is empty or too short for the index. Indices 16 to 31 map to
// table entries 0 to 15, so index 20 reads entry 4, which is (165, 53, 5). Indices not listed come
// out white.
FLinearColor GetFixedEffectColor(uint8 Index)
{
    static const FColor FireColors[16] = {
        {143, 16, 5, 255},   {144, 26, 5, 255},   {154, 32, 5, 255},   {159, 47, 5, 255},
        {165, 53, 5, 255},   {170, 63, 10, 255},  {176, 69, 10, 255},  {181, 80, 10, 255},
        {191, 90, 10, 255},  {192, 96, 10, 255},  {202, 111, 10, 255}, {207, 117, 10, 255},
        {208, 127, 10, 255}, {218, 133, 10, 255}, {223, 144, 10, 255}, {229, 154, 10, 255},
    };
    if (Index >= 16 && Index <= 31)
    {
        return FLinearColor(FireColors[Index - 16]);
    }
    switch (Index)
    {
    case 8:
        return SrgbColor(192, 223, 192);
    case 9:
        return SrgbColor(165, 202, 240);
    case 115:
        return SrgbColor(255, 240, 31);
    case 123:
        return SrgbColor(255, 218, 111);
    default:
        return FLinearColor::White;
    }
}

// Refuses a transform only when all three axes are near zero; one axis of ordinary size is enough
// to pass.
bool HasUsableScale(const FTransform& Transform)
{
    const FVector Scale = Transform.GetScale3D();
    return std::fabs(Scale.X) > 1e-8 || std::fabs(Scale.Y) > 1e-8 || std::fabs(Scale.Z) > 1e-8;
}

// Whole twentieths of a second of world time, ties to even.
uint32 GetTick20Seed(const UWorld* World)
{
    const double Time = World ? World->GetTimeSeconds() : 0.0;
    // Rounding Time * 40 - 0.5 and then halving gives the count of 0.05 s steps: at 0.12 s, 4.3
    // rounds to 4 and halves to 2.
    const int32 Tick20 = FMath::HalveToInt32(std::nearbyint(Time * 40.0 - 0.5));
    // The multiplier is odd and the product wraps at 32 bits, so different ticks still give
    // different seeds while neighbouring ticks differ in many bits.
    return static_cast<uint32>(Tick20) * 0xC2B2AE35u;
}

// Gives each burst its own seed, which holds for one tick. Slot 2, point 3 gives 2 * 257 + 3 * 17
// = 565 before the tick is mixed in. Points 0 to 15 add at most 255, less than the step between
// slots, so slots do not share seeds within that range.
uint32 BurstSeed(int32 SlotIndex, int32 PointIndex, uint32 Tick20Seed)
{
    return (static_cast<uint32>(SlotIndex) * 257u + static_cast<uint32>(PointIndex) * 17u) ^ Tick20Seed;
}

// Sorts the faces by vertex count: one vertex becomes a dot or burst point, two a line, more a
// filled polygon. Points keep their palette index and are coloured when drawn, while polygons take
// their colour here from the palette of the object's own file.
FVertigyroEffectPrimitive BuildEffectPrimitive(const FQuorlMeshObject& Object, const std::vector<FColor>* FilePalette)
{
    FVertigyroEffectPrimitive Primitive;
    std::vector<FVector> Vertices;
    Vertices.reserve(Object.Vertices.size());
    // The bounds start inverted so that the first vertex sets both. They cover all the object's
    // vertices, including those no face uses.
    FVector Min(std::numeric_limits<double>::max());
    FVector Max(std::numeric_limits<double>::lowest());
    for (const FIntVector& Raw : Object.Vertices)
    {
        const FVector Vertex = FQuorlMeshLibrary::ToUnrealVertex(Raw, EffectShapeUnitsPerCm);
        Min = FVector(std::min(Min.X, Vertex.X), std::min(Min.Y, Vertex.Y), std::min(Min.Z, Vertex.Z));
        Max = FVector(std::max(Max.X, Vertex.X), std::max(Max.Y, Vertex.Y), std::max(Max.Z, Vertex.Z));
        Vertices.push_back(Vertex);
    }
    for (const FQuorlMeshFace& Face : Object.Faces)
    {
        if (Face.VertexIndices.size() == 1)
        {
            const uint16 Index = Face.VertexIndices[0];
            // Single points of other kinds are dropped, so DrawShape may treat whatever is not a
            // dot as a burst.
            if ((Face.Kind == DotFaceKind || Face.Kind == BurstFaceKind) && Index < Vertices.size())
            {
                Primitive.Points.push_back({Vertices[Index], Face.Kind, Face.ColorIndex});
            }
            continue;
        }
        if (Face.VertexIndices.empty())
        {
            continue;
        }
        FVertigyroEffectPrimitivePolygon Polygon;
        for (const uint16 Index : Face.VertexIndices)
        {
            // An index past the vertex list is left out and the rest of the face is kept, so a
            // triangle with one bad index becomes a line. Below two vertices the face is dropped.
            if (Index < Vertices.size())
            {
                Polygon.Vertices.push_back(Vertices[Index]);
            }
        }
        if (Polygon.Vertices.size() < 2)
        {
            continue;
        }
        Polygon.Color = FilePalette && Face.ColorIndex < FilePalette->size()
                            ? FLinearColor((*FilePalette)[Face.ColorIndex])
                            : FLinearColor::White;
        Primitive.Polygons.push_back(std::move(Polygon));
    }
    if (!Vertices.empty())
    {
        const FVector Extent = Max - Min;
        // The largest side of the bounds, which DrawShape divides by to scale the shape. The floor
        // of 1 cm keeps a flat or single-point shape from giving a zero divisor.
        Primitive.SizeCm = std::max(1.0f, static_cast<float>(std::max({Extent.Y, Extent.X, Extent.Z})));
    }
    return Primitive;
}

void ShowSection(UProceduralMeshComponent& Mesh, int32 SectionIndex, const FMeshSectionArrays& Section,
                 UMaterialInterface* Material)
{
    // An empty section has to be cleared explicitly, or the cards of the last effect would stay on
    // screen after it ended.
    if (Section.Positions.empty())
    {
        Mesh.ClearMeshSection(SectionIndex);
        return;
    }
    Mesh.CreateMeshSection_LinearColor(SectionIndex, Section.Positions, Section.Triangles, Section.Normals, Section.UV0,
                                       Section.Colors, Section.Tangents, false, false);
    if (Material)
    {
        Mesh.SetMaterial(SectionIndex, Material);
    }
}

// A kept section takes a material changed since it was built, as a rebuilt one would.
void KeepSectionMaterial(UProceduralMeshComponent& Mesh, int32 SectionIndex, UMaterialInterface* Material)
{
    // The const overload is chosen because this only looks. Taking the section for writing would
    // count as a change to cards that are being kept.
    const FProcMeshSection* const Section = std::as_const(Mesh).GetProcMeshSection(SectionIndex);
    if (Material && Section && !Section->ProcVertexBuffer.empty() && Mesh.GetMaterial(SectionIndex) != Material)
    {
        Mesh.SetMaterial(SectionIndex, Material);
    }
}

// Compares bits, not values, so a NaN equals itself and cannot force a rebuild every frame. Zero
// and minus zero count as different, which costs no more than one redraw.
bool SameBits(const FVector& A, const FVector& B)
{
    return std::bit_cast<uint64>(A.X) == std::bit_cast<uint64>(B.X) &&
           std::bit_cast<uint64>(A.Y) == std::bit_cast<uint64>(B.Y) &&
           std::bit_cast<uint64>(A.Z) == std::bit_cast<uint64>(B.Z);
}

// Whether two live slots lay the same cards: every field the drawing reads.
bool DrawsAlike(const FVertigyroEffectSlot& A, const FVertigyroEffectSlot& B)
{
    return SameBits(A.Location, B.Location) && SameBits(A.Velocity, B.Velocity) &&
           std::bit_cast<uint32>(A.SizeCm) == std::bit_cast<uint32>(B.SizeCm) && A.PrimitiveKey == B.PrimitiveKey &&
           A.DrawStyle == B.DrawStyle && A.ColorCount == B.ColorCount && A.Colors == B.Colors && A.bTrail == B.bTrail &&
           A.Category == B.Category && A.BurstKind == B.BurstKind;
}
} // namespace

UVertigyroParticleFXComponent::UVertigyroParticleFXComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    const FSharedParticleMaterials& Materials = ResolveSharedMaterials();
    CardMaterial = Materials.Card.Get();
    KernelMaterial = Materials.Kernel.Get();
}

// RebuildCardMesh returns at once until the mesh exists, so nothing is drawn before this has run.
void UVertigyroParticleFXComponent::BeginPlay()
{
    Super::BeginPlay();
    if (!MeshComponent)
    {
        MeshComponent = CreateEffectMeshComponent(*this, "TypedEffectPrimitives");
    }
}

// The steps depend on each other: the atlas is built from the palette, and the burst material from
// the atlas. May be called again to load afresh.
bool UVertigyroParticleFXComponent::InitializeFromOriginalGame(const std::string& OriginalGameRoot,
                                                               std::string& OutError)
{
    FQuorlMeshLibrary Library;
    if (!Library.LoadFromOriginalGameRoot(OriginalGameRoot, OutError))
    {
        return false;
    }
    const std::vector<FColor>* const SharedPalette = Library.GetFirstFilePalette();
    if (!SharedPalette || SharedPalette->size() < FullPaletteSize)
    {
        OutError = "VYR3D shared palette is missing or incomplete.";
        return false;
    }
    // The failures above return before this line, so they leave the palette, atlas and shapes as
    // they were.
    Palette = *SharedPalette;
    SelectorAtlas = BuildOriginalEffectSelectorAtlas(this, Palette);
    if (!SelectorAtlas)
    {
        OutError = "Could not build the original effect selector atlas.";
        return false;
    }
    if (KernelMaterial)
    {
        KernelMaterialInstance = MakeEffectAtlasMaterial(KernelMaterial, this, SelectorAtlas);
    }
    EffectPrimitives.clear();
    // The shapes and colours the cards were drawn with change here.
    bCardsDrawn = false;
    for (const int32 GeoId : EffectShapeGeoIds)
    {
        const std::vector<FColor>* FilePalette = nullptr;
        // A shape the library lacks is skipped and loading still succeeds; effects that use it
        // then draw nothing.
        if (const FQuorlMeshObject* const Object = Library.FindObjectByGeoId(GeoId, FilePalette))
        {
            EffectPrimitives[GeoId] = BuildEffectPrimitive(*Object, FilePalette);
        }
    }
    return true;
}

FLinearColor UVertigyroParticleFXComponent::GetEffectColor(uint8 PaletteIndex) const
{
    if (PaletteIndex < Palette.size())
    {
        return FLinearColor(Palette[PaletteIndex]);
    }
    return GetFixedEffectColor(PaletteIndex);
}

// Draws a square whose size on screen does not depend on distance: at twice the depth its half
// side in centimetres is twice as long. The slot's SizeCm therefore has no effect on a dot.
void UVertigyroParticleFXComponent::AppendDot(const FEffectBurstView& View, const FVector& Point, uint8 ColorIndex)
{
    const double Depth = FVector::DotProduct(Point - View.Location, View.Forward);
    // Written as a negated test so that a NaN depth is refused too.
    if (!(Depth > MinimumDepthCm))
    {
        return;
    }
    FLinearColor Color = GetEffectColor(ColorIndex);
    Color.A = 1.0f;
    const double Half = Depth * EffectCentimetersPerPixelPerDepth;
    AppendFacingQuad(View.WorldToMesh, CardSection, Point, View.Right, View.Up, Half, Half, FVector2D(0.0, 0.0),
                     FVector2D(1.0, 1.0), Color, -View.Forward);
}

void UVertigyroParticleFXComponent::DrawShape(const FEffectBurstView& View, const FVertigyroEffectSlot& Slot,
                                              int32 SlotIndex, uint32 Tick20Seed)
{
    const auto Found = EffectPrimitives.find(Slot.PrimitiveKey);
    if (Found == EffectPrimitives.end())
    {
        return;
    }
    const FVertigyroEffectPrimitive& Primitive = Found->second;
    // A 50 cm effect using a 200 cm shape gets a scale of 0.25, so a vertex 100 cm from the
    // shape's origin lands 25 cm from the slot's location.
    const double Scale = Slot.SizeCm / std::max(Primitive.SizeCm, 1.0f);
    // The shape faces the camera with its x axis pointing at the viewer.
    const auto Place = [&](const FVector& Q)
    { return Slot.Location + (View.Right * Q.Y - View.Forward * Q.X + View.Up * Q.Z) * Scale; };
    for (std::size_t Index = 0; Index < Primitive.Points.size(); ++Index)
    {
        const FVertigyroEffectPrimitivePoint& Point = Primitive.Points[Index];
        if (Point.Kind == DotFaceKind)
        {
            AppendDot(View, Place(Point.Location), Point.ColorIndex);
        }
        else
        {
            EmitSelectorBurst(View, Place(Point.Location), Point.ColorIndex,
                              BurstSeed(SlotIndex, static_cast<int32>(Index), Tick20Seed), BurstSection,
                              &DrawnBurstCards);
        }
    }
    const FVector Normal = -View.Forward;
    for (const FVertigyroEffectPrimitivePolygon& Polygon : Primitive.Polygons)
    {
        if (Polygon.Vertices.size() == 2)
        {
            const FVector A = Place(Polygon.Vertices[0]);
            const FVector B = Place(Polygon.Vertices[1]);
            const FVector Middle = (A + B) * 0.5;
            const double Depth = FVector::DotProduct(Middle - View.Location, View.Forward);
            if (Depth > MinimumDepthCm)
            {
                // The quad's up axis follows the line and its half height is half the line's
                // length, so it reaches from A to B. Its thickness grows with the depth of the
                // midpoint, which keeps it even on screen.
                AppendFacingQuad(View.WorldToMesh, CardSection, Middle, View.Right, (B - A).GetSafeNormal(),
                                 Depth * EffectCentimetersPerPixelPerDepth, (B - A).Size() * 0.5, FVector2D(0.0, 0.0),
                                 FVector2D(1.0, 1.0), Polygon.Color, Normal);
            }
            continue;
        }
        // The section is shared by all slots, so this polygon's indices start from the vertices
        // already in it.
        const int32 First = static_cast<int32>(CardSection.Positions.size());
        const FVector MeshNormal = View.WorldToMesh.TransformVectorNoScale(Normal);
        const FProcMeshTangent Tangent(View.WorldToMesh.TransformVectorNoScale(View.Right), false);
        for (const FVector& Vertex : Polygon.Vertices)
        {
            CardSection.Positions.push_back(View.WorldToMesh.TransformPosition(Place(Vertex)));
            CardSection.UV0.emplace_back(0.0, 0.0);
            CardSection.Colors.push_back(Polygon.Color);
            CardSection.Normals.push_back(MeshNormal);
            CardSection.Tangents.push_back(Tangent);
        }
        // Cuts the polygon into a fan around its first vertex: five vertices give the triangles
        // 0-1-2, 0-2-3 and 0-3-4, each offset by First.
        for (int32 Corner = 1; Corner + 1 < static_cast<int32>(Polygon.Vertices.size()); ++Corner)
        {
            CardSection.Triangles.push_back(First);
            CardSection.Triangles.push_back(First + Corner);
            CardSection.Triangles.push_back(First + Corner + 1);
        }
    }
}

// First tries to keep the cards already shown. Otherwise it empties both sections, lays every live
// slot again and notes what it drew from, for the next call to compare against.
void UVertigyroParticleFXComponent::RebuildCardMesh(const FVector& ViewLocation)
{
    if (!MeshComponent)
    {
        return;
    }
    FEffectBurstView View = MakeEffectCardView(*this, ViewLocation);
    if (!HasUsableScale(GetComponentTransform()))
    {
        // A component scaled to nothing has no usable inverse, so its cards are laid with world
        // coordinates unchanged.
        View.WorldToMesh = FTransform::Identity;
    }
    const uint32 Tick20Seed = GetTick20Seed(GetWorld());
    if (KeepDrawnCards(View, Tick20Seed))
    {
        ShowSections(false);
        return;
    }
    BurstSection.Reset();
    CardSection.Reset();
    DrawnSlots.clear();
    // Cleared together with the burst section, because KeepDrawnCards finds a card's vertices by
    // its place in this list.
    DrawnBurstCards.clear();
    for (int32 SlotIndex = 0; SlotIndex < VertigyroEffectSlotCount; ++SlotIndex)
    {
        const FVertigyroEffectSlot& Slot = Slots[SlotIndex];
        if (Slot.bLive == 0)
        {
            continue;
        }
        // Noted before anything is drawn, so a slot that yields no card still counts when
        // KeepDrawnCards compares the live slots.
        DrawnSlots.push_back({SlotIndex, Slot});
        // Style 0 without a shape goes on to the loop below, where it matches neither style and
        // draws nothing.
        if (Slot.DrawStyle == 0 && Slot.PrimitiveKey != -1)
        {
            DrawShape(View, Slot, SlotIndex, Tick20Seed);
            continue;
        }
        FVector Direction = Slot.Velocity.GetSafeNormal(1e-8);
        // An effect at rest has no direction, so its trail runs straight up.
        if (std::fabs(Direction.X) <= 0.0001 && std::fabs(Direction.Y) <= 0.0001 && std::fabs(Direction.Z) <= 0.0001)
        {
            Direction = FVector(0.0, 0.0, 1.0);
        }
        // Holds the loop inside the Colors array even when the slot's count is larger.
        const int32 Points = std::min<int32>(Slot.ColorCount, VertigyroEffectMaxColorCount);
        for (int32 Point = 0; Point < Points; ++Point)
        {
            // Trail points run from the location along the direction of travel; point 2 lies 125
            // cm from it.
            const FVector Where = Slot.bTrail ? Slot.Location + Direction * (TrailSpacingCm * Point) : Slot.Location;
            if (Slot.DrawStyle == DotFaceKind)
            {
                AppendDot(View, Where, Slot.Colors[Point]);
            }
            else if (Slot.DrawStyle == BurstFaceKind)
            {
                // A puff shows its one burst kind at every point, while other categories read the
                // colour entry as the kind.
                const uint8 Kind = Slot.Category == VertigyroPuffCategory ? Slot.BurstKind : Slot.Colors[Point];
                EmitSelectorBurst(View, Where, Kind, BurstSeed(SlotIndex, Point, Tick20Seed), BurstSection,
                                  &DrawnBurstCards);
            }
        }
    }
    ShowSections(true);
    DrawnView = View;
    DrawnTick20Seed = Tick20Seed;
    DrawnPalette = Palette;
    // Read after ShowSections, since creating or clearing the sections changes their ids. Ids
    // taken earlier would make the next call rebuild for nothing.
    DrawnSectionIds = {MeshComponent->GetMeshSectionDataId(0), MeshComponent->GetMeshSectionDataId(1)};
    bCardsDrawn = true;
}

// Returns false at the first difference and changes nothing in that case. The phases move on only
// after every check has passed.
bool UVertigyroParticleFXComponent::KeepDrawnCards(const FEffectBurstView& View, uint32 Tick20Seed)
{
    // Anyone else's change to the sections gives them new ids, and the cards are drawn afresh.
    if (!bCardsDrawn || Tick20Seed != DrawnTick20Seed || !IsSameEffectView(View, DrawnView) ||
        Palette != DrawnPalette || MeshComponent->GetMeshSectionDataId(0) != DrawnSectionIds[0] ||
        MeshComponent->GetMeshSectionDataId(1) != DrawnSectionIds[1])
    {
        return false;
    }
    std::size_t Drawn = 0;
    for (int32 SlotIndex = 0; SlotIndex < VertigyroEffectSlotCount; ++SlotIndex)
    {
        const FVertigyroEffectSlot& Slot = Slots[SlotIndex];
        if (Slot.bLive == 0)
        {
            continue;
        }
        // The live slots are walked in step with the noted ones, both in slot order. If 3 and 7
        // were drawn and 3 has ended, slot 7 meets the note for 3 and the cards are rebuilt.
        if (Drawn == DrawnSlots.size() || DrawnSlots[Drawn].SlotIndex != SlotIndex ||
            !DrawsAlike(Slot, DrawnSlots[Drawn].Slot))
        {
            return false;
        }
        ++Drawn;
    }
    // Catches slots that ended at the tail of the list: with 3 and 7 drawn and 7 gone, the walk
    // matches one note of two.
    if (Drawn != DrawnSlots.size())
    {
        return false;
    }
    // Taken for writing only when a phase changes, so that cards that stand are not uploaded again.
    FProcMeshSection* Bursts = nullptr;
    AdvanceSelectorCardPhases(DrawnBurstCards,
                              [&](std::size_t Card, const FEffectSelectorUVs& UVs)
                              {
                                  if (!Bursts)
                                  {
                                      Bursts = MeshComponent->GetProcMeshSection(0);
                                  }
                                  // Each burst card owns four vertices in a row, so card 3 starts
                                  // at vertex 12.
                                  WriteSelectorCardUVs(&Bursts->ProcVertexBuffer[Card * 4], UVs);
                              });
    if (Bursts)
    {
        MeshComponent->MarkRenderStateDirty();
        // The write above gave the section a new id. Without noting it, the next call would take
        // the pool's own change for someone else's and rebuild.
        DrawnSectionIds[0] = MeshComponent->GetMeshSectionDataId(0);
    }
    return true;
}

void UVertigyroParticleFXComponent::ShowSections(bool bRebuilt)
{
    UMaterialInterface* const CardBase = CardMaterialOverride ? CardMaterialOverride : CardMaterial;
    // Made on first use and again when the base material changes, so an override set during play
    // takes effect at the next draw.
    if (!CardMaterialInstance || (CardBase && CardMaterialInstance->GetParent() != CardBase))
    {
        CardMaterialInstance = CardBase ? UMaterialInstanceDynamic::Create(CardBase, this) : nullptr;
    }
    // Set on every call, kept cards included, so a change of exposure reaches them without a
    // rebuild.
    const float Nits = UVertigyroEffectExposureSubsystem::GetEmissiveNitsFor(GetWorld());
    if (CardMaterialInstance)
    {
        CardMaterialInstance->SetScalarParameterValue("EmissiveNits", Nits);
    }
    if (KernelMaterialInstance)
    {
        KernelMaterialInstance->SetScalarParameterValue("EmissiveNits", Nits);
    }
    UMaterialInterface* CardSectionMaterial = CardMaterialInstance;
    // Without an instance the plain material is used, and the card section then gets no
    // EmissiveNits value from here.
    if (!CardSectionMaterial)
    {
        CardSectionMaterial = CardMaterialOverride ? CardMaterialOverride : CardMaterial;
    }
    if (!bRebuilt)
    {
        KeepSectionMaterial(*MeshComponent, 0, KernelMaterialInstance);
        KeepSectionMaterial(*MeshComponent, 1, CardSectionMaterial);
        return;
    }
    ShowSection(*MeshComponent, 0, BurstSection, KernelMaterialInstance);
    ShowSection(*MeshComponent, 1, CardSection, CardSectionMaterial);
}
