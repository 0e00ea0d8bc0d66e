// The rebuild's trees: every sprite card of a natural object stands alone, so that once the
// terrain with its detail exists each card can be set onto the ground under its own foot.
#include "City/Actor/Rebuild/CityRebuildContext.h"
#include "City/Actor/Rebuild/CityTreeGrounding.h"
#include "City/Actor/UrbanexCityActor.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

namespace
{
// Templates are cut from the mesh object once per natural id and kept in the context, so further
// trees of the same kind reuse the parts. The object, bitmap and scales therefore matter only on
// the first call for an id.
const std::vector<FCityNaturalTemplatePart>& FindOrMakeTemplates(const AUrbanexCityActor& City,
                                                                 FCityRebuildContext& Context, int32 NaturalId,
                                                                 const FQuorlMeshObject& Object)
{
    auto Found = Context.TreeTemplates.find(NaturalId);
    if (Found == Context.TreeTemplates.end())
    {
        Found = Context.TreeTemplates
                    .emplace(NaturalId, MakeNaturalTemplateParts(
                                            Object, NaturalId, Context.bCityBitmapRead ? &Context.CityBitmap : nullptr,
                                            City.OriginalMeshUnitsPerCentimeter, Context.ObjectScale))
                    .first;
    }
    return Found->second;
}

// Tries to place the part as an instance of a shared model. On false the placement has not been
// touched, so the caller can merge the part instead; on true its model and instance indices are
// set for GroundTrees to find it again.
bool PlaceInstancedPart(AUrbanexCityActor& City, FCityRebuildContext& Context, const FCityNaturalTemplatePart& Part,
                        const std::vector<FColor>* Palette, FCityNaturalPlacement& Placement)
{
    if (!City.bRenderOriginalMeshes || !Context.bMeshLibraryLoaded || !City.bInstanceNaturalObjectMeshes ||
        !Context.NaturalModels)
    {
        return false;
    }
    const int32 Model = Context.NaturalModels->FindOrCreateNaturalModel(
        Part.Key, Part.Object, Palette, City.bRenderOriginalMeshBackfaces, City.bEnableOriginalMeshCollision, true);
    // The model number indexes the city's component list directly, so one past its end is refused
    // here rather than read below.
    if (Model == INDEX_NONE || Model >= static_cast<int32>(City.NaturalObjectInstanceComponents.size()))
    {
        return false;
    }
    FTransform Transform;
    // Only a translation is stored, and GroundTrees later rebuilds the transform in the same form.
    Transform.SetTranslation(Placement.Location);
    Placement.ModelIndex = Model;
    Placement.InstanceIndex = City.NaturalObjectInstanceComponents[Model]->AddInstance(Transform);
    ++City.LastNaturalObjectInstanceCount;
    return true;
}

// Appends the part's triangles to the shared mesh sections and notes which vertices are its own.
// The append does not report them, so the vertex counts of the sections are compared before and
// after it.
void MergePart(AUrbanexCityActor& City, FCityRebuildContext& Context, const FCityNaturalTemplatePart& Part,
               const std::vector<FColor>* Palette, FCityNaturalPlacement& Placement)
{
    std::map<int32, int32> CountsBefore;
    for (const auto& Entry : Context.OriginalMeshSections)
    {
        CountsBefore[Entry.first] = static_cast<int32>(Entry.second.Positions.size());
    }
    FCityObjectAppendSettings Settings;
    Settings.UnitsPerCentimeter = City.OriginalMeshUnitsPerCentimeter;
    Settings.ObjectScale = Context.ObjectScale;
    Settings.FallbackColor = City.OriginalTexturedFaceFallbackColor;
    Settings.bTwoSided = City.bRenderOriginalMeshBackfaces;
    Context.ObjectTriangleCount +=
        AppendObjectToSections(Part.Object, Palette, Placement.Location, Settings, Context.TextureKeys,
                               Context.OriginalMeshSections, City.LastOriginalTexturedTriangleCount);
    // A section that grew from 120 to 144 vertices gives the range {120, 144}, its end exclusive.
    // A section first created by this part starts at 0, and one that did not grow gets no range.
    // The ranges hold only while nothing is removed or inserted ahead of them.
    for (const auto& Entry : Context.OriginalMeshSections)
    {
        const auto Before = CountsBefore.find(Entry.first);
        const int32 First = Before == CountsBefore.end() ? 0 : Before->second;
        const int32 End = static_cast<int32>(Entry.second.Positions.size());
        if (End > First)
        {
            Placement.VertexRanges[Entry.first] = {First, End};
        }
    }
}
} // namespace

bool PlaceTreeSprites(AUrbanexCityActor& City, FCityRebuildContext& Context, int32 NaturalObjectId,
                      const FVector& PlacementPoint)
{
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* const Object = Context.MeshLibrary.FindObjectByGeoId(NaturalObjectId, Palette);
    // False tells the caller that the mesh library has no object for this id; no placement has
    // been added by then.
    if (!Object)
    {
        return false;
    }
    for (const FCityNaturalTemplatePart& Part : FindOrMakeTemplates(City, Context, NaturalObjectId, *Object))
    {
        // The reference is used within this pass only, as adding the next placement may move the
        // earlier ones.
        FCityNaturalPlacement& Placement = Context.TreePlacements.emplace_back();
        Placement.Location = PlacementPoint;
        Placement.GroundingPoints = Part.GroundingPoints;
        if (!PlaceInstancedPart(City, Context, Part, Palette, Placement))
        {
            MergePart(City, Context, Part, Palette, Placement);
        }
    }
    return true;
}

// Moves each placed card by the offset traced under its own feet. The terrain sections must
// already have their collision, and merged cards are moved in the context's buffers, so a mesh
// component must be filled from these afterwards. Run it once per rebuild: merged vertices would
// be shifted again by a second run.
void GroundTrees(AUrbanexCityActor& City, FCityRebuildContext& Context)
{
    if (!City.TerrainMeshComponent)
    {
        return;
    }
    for (const FCityNaturalPlacement& Placement : Context.TreePlacements)
    {
        float Offset = 0.0f;
        // A card without grounding points, or with a foot beyond the terrain, stays at its
        // original height.
        if (!TraceTreeGrounding(*City.TerrainMeshComponent, Placement.GroundingPoints, Placement.Location, Offset))
        {
            continue;
        }
        // The model index is set only by the instanced path, so INDEX_NONE marks a card merged
        // into the sections.
        if (Placement.ModelIndex == INDEX_NONE)
        {
            for (const auto& Range : Placement.VertexRanges)
            {
                const auto Section = Context.OriginalMeshSections.find(Range.first);
                if (Section == Context.OriginalMeshSections.end())
                {
                    continue;
                }
                std::vector<FVector>& Positions = Section->second.Positions;
                // The stored end is capped at the buffer's present size, which keeps the loop
                // within bounds if the section has shrunk.
                const int32 End = std::min(Range.second.second, static_cast<int32>(Positions.size()));
                for (int32 I = Range.second.first; I < End; ++I)
                {
                    Positions[I].Z += Offset;
                }
            }
            continue;
        }
        if (Placement.ModelIndex < static_cast<int32>(City.NaturalObjectInstanceComponents.size()))
        {
            UInstancedStaticMeshComponent* const Component = City.NaturalObjectInstanceComponents[Placement.ModelIndex];
            if (IsValid(Component))
            {
                FTransform Transform;
                // Built from the original location rather than the current transform, so the
                // offset is not added twice to an instance.
                Transform.SetTranslation(Placement.Location + FVector(0.0, 0.0, Offset));
                Component->UpdateInstanceTransform(Placement.InstanceIndex, Transform, false, false, true);
            }
        }
    }
}
