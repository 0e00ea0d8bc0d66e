#pragma once

class FAssetRegistry;

// Paths of the built-in assets, named once for the engine and the game.
namespace BuiltInAssetPaths
{
inline constexpr const char* DefaultMaterial = "/Engine/EngineMaterials/DefaultMaterial.DefaultMaterial";
inline constexpr const char* BasicShapeMaterial = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
// The sky's moon disc ("Brightness", nits) and star field ("MagnitudeOffset").
inline constexpr const char* MoonDiscMaterial = "/Engine/EngineSky/M_MoonDisc.M_MoonDisc";
inline constexpr const char* StarFieldMaterial = "/Engine/EngineSky/M_StarField.M_StarField";
inline constexpr const char* VertexColorMaterial =
    "/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial";
inline constexpr const char* BlackUnlitMaterial = "/Engine/EngineDebugMaterials/BlackUnlitMaterial.BlackUnlitMaterial";

// The unit shapes.
inline constexpr const char* CubeMesh = "/Engine/BasicShapes/Cube.Cube";
inline constexpr const char* CylinderMesh = "/Engine/BasicShapes/Cylinder.Cylinder";
inline constexpr const char* SphereMesh = "/Engine/BasicShapes/Sphere.Sphere";
inline constexpr const char* PlaneMesh = "/Engine/BasicShapes/Plane.Plane";

// The game's materials, built in beside the engine's own.
inline constexpr const char* LitVertexColorMaterial =
    "/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor";
inline constexpr const char* LitTextureMaterial = "/Game/Materials/M_VertigyroLitTexture.M_VertigyroLitTexture";
inline constexpr const char* RotorDiscMaterial = "/Game/Materials/M_VertigyroRotorDisc.M_VertigyroRotorDisc";
inline constexpr const char* SpriteTextureMaterial =
    "/Game/Materials/M_VertigyroSpriteTexture.M_VertigyroSpriteTexture";
inline constexpr const char* LitSpriteTextureMaterial =
    "/Game/Materials/M_VertigyroLitSpriteTexture.M_VertigyroLitSpriteTexture";
inline constexpr const char* ParticleFXMaterial = "/Game/Materials/M_VertigyroParticleFX.M_VertigyroParticleFX";
inline constexpr const char* WaterMaterial = "/Game/Materials/M_VertigyroWater.M_VertigyroWater";
inline constexpr const char* TerrainMaterial = "/Game/Materials/M_VertigyroTerrain.M_VertigyroTerrain";
// The game's day and night values, written by the game and read by the back ends' shaders.
inline constexpr const char* DayNightParameterCollection =
    "/Game/Materials/MPC_VertigyroDayNight.MPC_VertigyroDayNight";
} // namespace BuiltInAssetPaths

// Fill the registry when it is first used; each lives beside the assets it builds.
void RegisterBuiltInMaterials(FAssetRegistry& Registry);
void RegisterBasicShapes(FAssetRegistry& Registry);
void RegisterBuiltInParameterCollections(FAssetRegistry& Registry);
