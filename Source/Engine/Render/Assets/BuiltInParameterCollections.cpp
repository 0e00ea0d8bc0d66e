/*
 * Registers the game's day-and-night parameter collection as an asset that is filled with default
 * scalars when it is made. The defaults sit in one constant table, and the factory assigns them to
 * each collection it creates, so readers find usable values before the game has written its own.
 */
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialParameterCollection.h"

#include <vector>

namespace
{
// The day-and-night block the city, vehicle, tree and water materials read. The defaults are the
// values the day-and-night code writes before its console variables are touched, so a world that
// never ran it still draws a plausible day.
const std::vector<FCollectionScalarParameter>& GetDayNightScalars()
{
    // Built on the first call and not changed afterwards; values the game writes go to the
    // collection, not here.
    static const std::vector<FCollectionScalarParameter> Scalars = {
        {"NightBlend", 0.0f},
        {"WindowSeed", 1.0f},
        {"WindowLitFraction", 0.30f},
        {"WindowRowLitFraction", 0.05f},
        {"WindowGlowNits", 25.0f},
        {"LowPower", 0.0f},
        {"TreeMaxBrightness", 0.42f},
        {"TreeRoughness", 0.92f},
        {"TreeSpecular", 0.02f},
        {"TerrainMaxBrightness", 0.55f},
        {"TerrainRoughness", 0.88f},
        {"TerrainSpecular", 0.04f},
        {"CityMaxBrightness", 0.55f},
        {"CityRoughness", 0.88f},
        {"CitySpecular", 0.04f},
        {"CityWindowRoughness", 0.10f},
        {"CityWindowSpecular", 0.85f},
        {"WaterMaxBrightness", 0.75f},
        {"WaterRoughness", 0.12f},
        {"WaterSpecular", 0.90f},
        {"WaterShoreRoughness", 0.72f},
        {"WaterShoreSpecular", 0.12f},
        {"WaterShoreFadeWidth", 0.40f},
        {"WaterShoreEdgeNoiseStrength", 0.25f},
        {"WaterShoreEdgeNoiseScale", 25.0f},
        {"WaterShoreEdgeNoiseStrength2", 0.20f},
        {"WaterShoreEdgeNoiseScale2", 4.0f},
        {"WaterShoreEdgeNoiseSpeed", 0.80f},
        {"WaterShoreEdgeNoiseSpeed2", 3.0f},
        {"WaterDetailNormalStrength", 0.35f},
        {"WaterDetailNormalScale", 140.0f},
    };
    return Scalars;
}
} // namespace

void RegisterBuiltInParameterCollections(FAssetRegistry& Registry)
{
    Registry.RegisterAsset(BuiltInAssetPaths::DayNightParameterCollection, UMaterialParameterCollection::StaticClass(),
                           [](UObject* Package, std::string_view ObjectName) -> UObject*
                           {
                               UMaterialParameterCollection* const Collection =
                                   NewObject<UMaterialParameterCollection>(Package, ObjectName);
                               // When creation fails the null is passed on, which the registry's
                               // callers see as a failed load.
                               if (Collection)
                               {
                                   // Runs each time the collection is made, so one that was
                                   // destroyed and loaded again is back at the defaults, with
                                   // NightBlend at 0, until the game writes to it again.
                                   Collection->ScalarParameters = GetDayNightScalars();
                               }
                               return Collection;
                           });
}
