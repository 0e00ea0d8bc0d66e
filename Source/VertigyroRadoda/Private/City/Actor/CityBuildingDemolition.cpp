// Building instances of the city actor and their demolition. Building models remove an instance by
// moving their last instance into its index, so a removal repairs the one reference that moved
// through the owner lists instead of searching every record.
#include "City/Actor/UrbanexCityActor.h"
#include "OriginalData/City/CityFile.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"

#include <algorithm>

namespace
{
// Caps the rubble size and, with it, the highest index read from RubbleModelIndices at 3.
constexpr int32 MaxRubbleSide = 4;

// Both axes are tested because a flat index alone would hide an overrun: with 128 tiles per side,
// X = -1 and Y = 1 give index 127, a valid tile in the wrong row.
bool IsInsideCity(int32 X, int32 Y)
{
    return X >= 0 && Y >= 0 && X < CityTilesPerSide && Y < CityTilesPerSide;
}
} // namespace

// An unusable model index, such as INDEX_NONE from a model that could not be built, yields a
// default reference and leaves the owner list and the count untouched.
FCityInstanceRef AUrbanexCityActor::AddBuildingInstance(int32 ModelIndex, int32 RecordIndex, const FVector& Location)
{
    if (ModelIndex < 0 || ModelIndex >= static_cast<int32>(BuildingInstanceComponents.size()) ||
        ModelIndex >= static_cast<int32>(BuildingInstanceOwners.size()) ||
        !IsValid(BuildingInstanceComponents[ModelIndex]))
    {
        return {};
    }
    UInstancedStaticMeshComponent* const Component = BuildingInstanceComponents[ModelIndex];
    FTransform Transform;
    Transform.SetTranslation(Location);
    const int32 InstanceIndex = Component->AddInstance(Transform);
    // Owners run parallel to the component's instances, so this entry must land at InstanceIndex.
    // Adding an instance without its owner would make later removals repair the wrong record.
    BuildingInstanceOwners[ModelIndex].push_back(RecordIndex);
    ++LastBuildingInstanceCount;
    return {ModelIndex, InstanceIndex};
}

// Takes constant time in the number of instances. With owners {7, 3, 9}, removing instance 0 moves
// the last instance into slot 0, the owners become {9, 3}, and record 9's reference to this model
// is set to instance 0.
void AUrbanexCityActor::RemoveBuildingInstance(FCityInstanceRef& Ref)
{
    const int32 Model = Ref.ModelIndex;
    const int32 Instance = Ref.InstanceIndex;
    // The indices are copied first because the caller's reference is reset on each path, even when
    // they turn out to be out of range.
    Ref = FCityInstanceRef();
    if (Model < 0 || Model >= static_cast<int32>(BuildingInstanceComponents.size()) ||
        Model >= static_cast<int32>(BuildingInstanceOwners.size()) || !IsValid(BuildingInstanceComponents[Model]))
    {
        return;
    }
    std::vector<int32>& Owners = BuildingInstanceOwners[Model];
    if (Instance < 0 || Instance >= static_cast<int32>(Owners.size()))
    {
        return;
    }
    const int32 Last = static_cast<int32>(Owners.size()) - 1;
    const int32 MovedOwner = Owners[Last];
    BuildingInstanceComponents[Model]->RemoveInstance(Instance);
    Owners[Instance] = MovedOwner;
    Owners.pop_back();
    // Nothing moved when the removed instance was the last one, so no reference needs repair.
    if (Instance != Last && MovedOwner >= 0 && MovedOwner < static_cast<int32>(BuildingRecords.size()))
    {
        FCityBuildingRecord& Moved = BuildingRecords[MovedOwner];
        // The match is by model alone, which relies on a record holding at most one reference to
        // each model. Rubble is kept apart from InstanceRefs and is tried when none of them
        // matches.
        const auto Found = std::find_if(Moved.InstanceRefs.begin(), Moved.InstanceRefs.end(),
                                        [Model](const FCityInstanceRef& Each) { return Each.ModelIndex == Model; });
        if (Found != Moved.InstanceRefs.end())
        {
            Found->InstanceIndex = Instance;
        }
        else if (Moved.RubbleRef.ModelIndex == Model)
        {
            Moved.RubbleRef.InstanceIndex = Instance;
        }
    }
    --LastBuildingInstanceCount;
}

// Any tile of the footprint that maps to the record will do, not just its origin. The call returns
// false with an empty output when there is no standing building there.
bool AUrbanexCityActor::DemolishBuildingAtTile(int32 FileX, int32 FileY, std::vector<FIntPoint>& OutClearedTiles,
                                               bool bLeaveRubble)
{
    OutClearedTiles.clear();
    if (!IsInsideCity(FileX, FileY) || BuildingTileMap.size() != static_cast<std::size_t>(CityTileCount))
    {
        return false;
    }
    const int32 RecordIndex = BuildingTileMap[FileX + CityTilesPerSide * FileY];
    // The tile map keeps pointing at a record after its demolition, so bDemolished is what stops a
    // second call from clearing it again.
    if (RecordIndex < 0 || RecordIndex >= static_cast<int32>(BuildingRecords.size()) ||
        BuildingRecords[RecordIndex].bDemolished)
    {
        return false;
    }
    // Removals may repair other records' references but never grow the array, so the reference
    // to this record stays valid.
    FCityBuildingRecord& Record = BuildingRecords[RecordIndex];
    // Removal resets each reference in place and may repair a later one in this same list. The
    // list is emptied after the loop, so its size does not change during iteration.
    for (FCityInstanceRef& Ref : Record.InstanceRefs)
    {
        RemoveBuildingInstance(Ref);
    }
    Record.InstanceRefs.clear();
    Record.bDemolished = true;
    if (bLeaveRubble)
    {
        // The longer side picks the model: a 2 x 3 footprint uses entry 2, a 6 x 5 one is capped
        // to entry 3, and an empty one still uses entry 0.
        const int32 Side = std::clamp(std::max(Record.Footprint.X, Record.Footprint.Y), 1, MaxRubbleSide);
        const int32 RubbleModel = RubbleModelIndices[Side - 1];
        if (RubbleModel != INDEX_NONE)
        {
            // The record is the rubble's owner too, so a later removal that moves this instance
            // can find and repair RubbleRef.
            Record.RubbleRef = AddBuildingInstance(RubbleModel, RecordIndex, Record.Location);
        }
    }
    for (int32 J = 0; J < Record.Footprint.Y; ++J)
    {
        for (int32 I = 0; I < Record.Footprint.X; ++I)
        {
            const int32 X = Record.OriginTile.X + I;
            const int32 Y = Record.OriginTile.Y + J;
            // A footprint may reach past the city's edge; those tiles are neither unmasked nor
            // reported.
            if (!IsInsideCity(X, Y))
            {
                continue;
            }
            const int32 Tile = X + CityTilesPerSide * Y;
            // The mask's size is checked apart from the tile map's, so a tile is still reported
            // when the mask is too short to hold it.
            if (Tile < static_cast<int32>(BuildingTileMask.size()))
            {
                BuildingTileMask[Tile] = 0;
            }
            OutClearedTiles.emplace_back(X, Y);
        }
    }
    return true;
}

// Lists origins in record order, in the form DemolishBuildingsFromList takes to repeat the
// demolitions.
void AUrbanexCityActor::GetDemolishedBuildingTiles(std::vector<FIntPoint>& OutOrigins) const
{
    OutOrigins.clear();
    for (const FCityBuildingRecord& Record : BuildingRecords)
    {
        if (Record.bDemolished)
        {
            OutOrigins.push_back(Record.OriginTile);
        }
    }
}

// Origins with no standing building, including repeats, are skipped without stopping the rest. The
// single-tile call clears its output each time, so the tiles are gathered through a separate
// buffer.
void AUrbanexCityActor::DemolishBuildingsFromList(const std::vector<FIntPoint>& Origins,
                                                  std::vector<FIntPoint>& OutClearedTiles)
{
    OutClearedTiles.clear();
    std::vector<FIntPoint> Cleared;
    for (const FIntPoint& Origin : Origins)
    {
        if (DemolishBuildingAtTile(Origin.X, Origin.Y, Cleared, true))
        {
            OutClearedTiles.insert(OutClearedTiles.end(), Cleared.begin(), Cleared.end());
        }
    }
}
