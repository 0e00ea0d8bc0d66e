#pragma once

class FAssetRegistry;

// Paths of the engine's own assets that engine code refers to.
namespace BuiltInAssetPaths
{
inline constexpr const char* DefaultMaterial = "/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial";
inline constexpr const char* BasicShapeMaterial = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
} // namespace BuiltInAssetPaths

// Fill the registry when it is first used; each lives beside the assets it builds.
void RegisterBuiltInMaterials(FAssetRegistry& Registry);
void RegisterBasicShapes(FAssetRegistry& Registry);
void RegisterBuiltInParameterCollections(FAssetRegistry& Registry);
