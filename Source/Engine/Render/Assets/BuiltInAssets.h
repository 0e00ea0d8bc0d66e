#pragma once

class FAssetRegistry;

// Paths of the engine's own assets that engine code refers to.
namespace BuiltInAssetPaths
{
inline constexpr const char* DefaultMaterial = "/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial";
inline constexpr const char* BasicShapeMaterial = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
// The sky's moon disc ("Brightness", nits) and star field ("MagnitudeOffset").
inline constexpr const char* MoonDiscMaterial = "/Engine/EngineSky/M_MoonDisc.M_MoonDisc";
inline constexpr const char* StarFieldMaterial = "/Engine/EngineSky/M_StarField.M_StarField";
} // namespace BuiltInAssetPaths

// Fill the registry when it is first used; each lives beside the assets it builds.
void RegisterBuiltInMaterials(FAssetRegistry& Registry);
void RegisterBasicShapes(FAssetRegistry& Registry);
void RegisterBuiltInParameterCollections(FAssetRegistry& Registry);
