/*
 * Builds the worlds that the scene tests render, and lists what each drawn image must show.
 * BuildTerrainAndWaterScene spawns one actor, fills its two mesh sections from height and colour
 * formulas, sets its sun and fog, and returns the camera. Nothing in it is random, so the same
 * scene comes out on each run and can be held against a reference image. GetRenderTestScenes pairs
 * each build function with image regions and the colour classifiers that judge their pixels.
 */
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "Core/Math/MathUtility.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Only creates and attaches the components; the meshes stay empty until BuildTerrain and
// BuildWater fill them, and the scene function places the sun and fog.
class ARenderTestLandscape : public AActor
{
    DECLARE_CLASS(ARenderTestLandscape, AActor)
    ARenderTestLandscape()
    {
        Terrain = CreateDefaultSubobject<UProceduralMeshComponent>("Terrain");
        RootComponent = Terrain;
        Water = CreateDefaultSubobject<UProceduralMeshComponent>("Water");
        Water->SetupAttachment(Terrain);
        Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
        Sun->SetupAttachment(Terrain);
        Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
        Fog->SetupAttachment(Terrain);
    }
    UProceduralMeshComponent* Terrain = nullptr;
    UProceduralMeshComponent* Water = nullptr;
    UDirectionalLightComponent* Sun = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
};

constexpr double QuadSizeCm = 1000.0;
// The grid starts 40 m behind the camera, which stands at X = 0, so no near edge shows. With 200
// columns of 10 m it ends at X = 196000.
constexpr double MinXCm = -4000.0;
constexpr int32 Columns = 200;
constexpr int32 Rows = 100;
// Lies between the lake bed at -150 and the hills, whose lowest possible height is 50, so the
// shoreline falls on the slope between them.
constexpr double WaterLevelCm = -40.0;
constexpr double ShoreWidthCm = 3000.0;
// Water weight ramps from 0 at the water's edge to 1 this far out, as the city's shore ramp does.
constexpr double ShoreRampCm = 2500.0;

// Blends from a flat bed to rolling hills with a smoothstep, which has no kink at either end. For
// Y of 0 or more the height is -150; from Y = -3000 inland it is Hills, between 50 and 650.
// Halfway, at Y = -1500, Blend is 0.5, so Hills of 350 give a height of 100.
double TerrainHeight(double X, double Y)
{
    const double Hills = 350.0 + 300.0 * std::sin(X * 0.00013) * std::cos(Y * 0.00021);
    const double Inland = std::clamp(-Y / ShoreWidthCm, 0.0, 1.0);
    const double Blend = Inland * Inland * (3.0 - 2.0 * Inland);
    return -150.0 + (Hills + 150.0) * Blend;
}

// Takes the slope from heights 10 cm to either side and turns it into an upward normal; flat
// ground gives (0, 0, 1). Because it uses the height formula and not the triangles, corners shared
// by neighbouring quads get equal normals and the shading shows no seams.
FVector TerrainNormal(double X, double Y)
{
    const double Step = 10.0;
    const double DX = (TerrainHeight(X + Step, Y) - TerrainHeight(X - Step, Y)) / (2.0 * Step);
    const double DY = (TerrainHeight(X, Y + Step) - TerrainHeight(X, Y - Step)) / (2.0 * Step);
    return FVector(-DX, -DY, 1.0).GetSafeNormal();
}

// Makes a square texture and asks Texel for the colour at each column and row, with row 0 first in
// memory. The pixel pointer is valid only between Lock and Unlock, and UpdateResource comes last
// so that it sees the finished pixels.
UTexture2D* MakeTexture(UObject* Outer, const char* Name, int32 Size, const std::function<FColor(int32, int32)>& Texel)
{
    UTexture2D* const Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8, Name, Outer);
    FTexture2DMipMap& Mip = Texture->GetPlatformData()->Mips[0];
    FColor* const Pixels = static_cast<FColor*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
    for (int32 Y = 0; Y < Size; ++Y)
    {
        for (int32 X = 0; X < Size; ++X)
        {
            Pixels[Y * Size + X] = Texel(X, Y);
        }
    }
    Mip.BulkData.Unlock();
    Texture->UpdateResource();
    return Texture;
}

// Grass in several greens and browns, tiling.
FColor GrassTexel(int32 X, int32 Y)
{
    // The products are unsigned, so overflow wraps in a defined way and each texel gets the same
    // shade on every run. Shade is 0 to 39, which keeps green between 105 and 144, well above red
    // (60 to 79) and blue (35 to 44), as IsTerrainColor needs.
    const uint32 Hash = (static_cast<uint32>(X) * 73856093u) ^ (static_cast<uint32>(Y) * 19349663u);
    const int32 Shade = static_cast<int32>(Hash % 40u);
    return FColor(static_cast<uint8>(60 + Shade / 2), static_cast<uint8>(105 + Shade),
                  static_cast<uint8>(35 + Shade / 4), 255);
}

// An 8 x 8 atlas of 32-pixel cells: cells 0-4 and 5-9 are frames of coastal and open water (blue,
// each a little different), the rest grey.
FColor WaterAtlasTexel(int32 X, int32 Y)
{
    // Cells count from the bottom row of the image upwards. X = 160, Y = 224 gives 5 + 8 * 0 = 5,
    // the cell BuildWater samples; the top left texel is in cell 56 and so grey.
    const int32 Cell = X / 32 + 8 * (7 - Y / 32);
    if (Cell >= 10)
    {
        return FColor(128, 128, 128, 255);
    }
    // Brightens 3 texels in every 16 along a row, shifted from row to row into slanting stripes.
    const int32 Ripple = ((X + Y * 3) % 16 < 3) ? 25 : 0;
    return FColor(static_cast<uint8>(25 + Cell * 2 + Ripple), static_cast<uint8>(70 + Cell * 2 + Ripple),
                  static_cast<uint8>(140 + Cell * 3 + Ripple), 255);
}

// Writes four vertices and two triangles for each quad, 80000 vertices in all, without sharing
// corners between quads. The five vertex arrays must grow together, since one index picks from all
// of them.
void BuildTerrain(ARenderTestLandscape& Actor)
{
    std::vector<FVector> Positions;
    std::vector<int32> Triangles;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<FLinearColor> Colors;
    for (int32 Row = 0; Row < Rows; ++Row)
    {
        for (int32 Column = 0; Column < Columns; ++Column)
        {
            // The city's quad rule: p0 at the row's top edge, p1 along +X, p2 a row further (-Y).
            const double X0 = MinXCm + Column * QuadSizeCm;
            const double X1 = X0 + QuadSizeCm;
            const double Y0 = -Row * QuadSizeCm;
            const double Y1 = Y0 - QuadSizeCm;
            const FVector Corners[4] = {{X0, Y0, 0.0}, {X1, Y0, 0.0}, {X1, Y1, 0.0}, {X0, Y1, 0.0}};
            const int32 First = static_cast<int32>(Positions.size());
            for (const FVector& Corner : Corners)
            {
                Positions.emplace_back(Corner.X, Corner.Y, TerrainHeight(Corner.X, Corner.Y));
                Normals.push_back(TerrainNormal(Corner.X, Corner.Y));
                // The grass repeats every 2000 cm, so one quad spans half of the texture.
                UVs.emplace_back(Corner.X / 2000.0, Corner.Y / 2000.0);
                Colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
            }
            // Both triangles run round the quad in the same direction, so they face the same way;
            // changing the order of one would turn it over.
            Triangles.insert(Triangles.end(), {First, First + 1, First + 2, First, First + 2, First + 3});
        }
    }
    Actor.Terrain->CreateMeshSection_LinearColor(0, Positions, Triangles, Normals, UVs, Colors, {}, false);
    UMaterialInterface* const TerrainMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroTerrain.M_VertigyroTerrain");
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(TerrainMaterial, &Actor);
    UTexture2D* const Grass = MakeTexture(&Actor, "Grass", 64, GrassTexel);
    Grass->Filter = TF_Trilinear;
    Instance->SetTextureParameterValue("Texture", Grass);
    Actor.Terrain->SetMaterial(0, Instance);
}

// Lays a flat sheet from Y = -1500 to 100500. Each quad shows the whole of one atlas cell, and the
// vertex colour carries the water weight.
void BuildWater(ARenderTestLandscape& Actor)
{
    std::vector<FVector> Positions;
    std::vector<int32> Triangles;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<FLinearColor> Colors;
    // Starts inland of the bed's edge at Y = 0, so the sheet's border can run under the rising
    // ground: with Hills of 350 the ground here is at 100, above the water level of -40.
    constexpr double WaterStartY = -1500.0;
    constexpr int32 WaterRows = 102;
    // Cell 5 (open water), sampled 1/512 inside its border.
    const FVector2D CellMin(5.0 / 8.0 + 0.001953125, 7.0 / 8.0 + 0.001953125);
    // With 256 texels, the inset of 1/512 is half a texel: sampling runs from texel 160.5 to
    // 191.5, so filtering at full size doesn't blend in the neighbouring cells.
    const FVector2D CellMax(5.0 / 8.0 + 0.123046875, 7.0 / 8.0 + 0.123046875);
    for (int32 Row = 0; Row < WaterRows; ++Row)
    {
        for (int32 Column = 0; Column < Columns; ++Column)
        {
            const double X0 = MinXCm + Column * QuadSizeCm;
            const double X1 = X0 + QuadSizeCm;
            // Rows grow towards +Y; each quad still follows the terrain's corner order.
            const double Y0 = WaterStartY + (Row + 1) * QuadSizeCm;
            const double Y1 = Y0 - QuadSizeCm;
            const FVector Corners[4] = {
                {X0, Y0, WaterLevelCm}, {X1, Y0, WaterLevelCm}, {X1, Y1, WaterLevelCm}, {X0, Y1, WaterLevelCm}};
            const FVector2D CornerUVs[4] = {
                {CellMin.X, CellMax.Y}, {CellMax.X, CellMax.Y}, {CellMax.X, CellMin.Y}, {CellMin.X, CellMin.Y}};
            const int32 First = static_cast<int32>(Positions.size());
            for (int32 Index = 0; Index < 4; ++Index)
            {
                Positions.push_back(Corners[Index]);
                Normals.emplace_back(0.0, 0.0, 1.0);
                UVs.push_back(CornerUVs[Index]);
                // The first corners, at Y = -1500, get 0; the next rows of corners get 0.4 at -500
                // and 0.8 at 500, and from Y = 1000 on the weight stays at 1.
                const float Weight =
                    static_cast<float>(std::clamp((Corners[Index].Y - WaterStartY) / ShoreRampCm, 0.0, 1.0));
                Colors.emplace_back(Weight, Weight, Weight, 1.0f);
            }
            Triangles.insert(Triangles.end(), {First, First + 1, First + 2, First, First + 2, First + 3});
        }
    }
    Actor.Water->CreateMeshSection_LinearColor(0, Positions, Triangles, Normals, UVs, Colors, {}, false);
    UMaterialInterface* const WaterMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroWater.M_VertigyroWater");
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(WaterMaterial, &Actor);
    Instance->SetTextureParameterValue("Texture", MakeTexture(&Actor, "WaterAtlas", 256, WaterAtlasTexel));
    Instance->SetScalarParameterValue("WaveAmplitude", 28.0f);
    Actor.Water->SetMaterial(0, Instance);
}
} // namespace

IMPLEMENT_CLASS(ARenderTestLandscape);

// The classifiers overlap: a water texel of (35, 80, 155) passes here and in IsWaterColor, so a
// region's place in the image must tell the two apart. The sums are done in int, so adding 10 to a
// bright channel can't wrap.
bool IsSkyColor(const FColor& Color)
{
    return Color.B >= Color.R && Color.B + 10 >= Color.G && Color.B > 90;
}

bool IsTerrainColor(const FColor& Color)
{
    return Color.G > Color.B + 10 && Color.G + 10 >= Color.R;
}

bool IsWaterColor(const FColor& Color)
{
    return Color.B > Color.R + 20 && Color.B > Color.G;
}

// Roofs, walls and lots: anything but the green of open land.
bool IsBuiltColor(const FColor& Color)
{
    // Sky and water pass as well, so this says something only about a region that lies wholly on
    // the town.
    return !IsTerrainColor(Color);
}

FMinimalViewInfo BuildTerrainAndWaterScene(UWorld& World)
{
    ARenderTestLandscape* const Actor = World.SpawnActor<ARenderTestLandscape>();
    BuildTerrain(*Actor);
    BuildWater(*Actor);
    // The sun stands behind the camera's left shoulder, so no glint faces the camera.
    Actor->Sun->SetWorldRotation(FRotator(-45.0, 20.0, 0.0));
    Actor->Sun->SetIntensity(100000.0f);
    Actor->Fog->SetWorldLocation(FVector(0.0, 0.0, 0.0));

    FMinimalViewInfo View;
    // Looking along +X from Y = 0, with land at negative Y and water at positive Y, puts the
    // terrain in the left of the image and the lake in the right.
    View.Location = FVector(0.0, 0.0, 2500.0);
    View.Rotation = FRotator(-15.0, 0.0, 0.0);
    View.FOV = 90.0f;
    return View;
}

const std::vector<FRenderTestScene>& GetRenderTestScenes()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The numbers in a region are left, top, right, bottom and the least matching share. The
    // terrain and water regions leave out the middle, from 0.36 to 0.64 of the width, where the
    // shore runs.
    static const std::vector<FRenderTestScene> Scenes = {
        {"TerrainAndWater",
         FIntPoint(320, 180),
         &BuildTerrainAndWaterScene,
         {
             {"sky above the horizon", 0.05f, 0.02f, 0.95f, 0.16f, 0.98f, &IsSkyColor},
             {"terrain on the left", 0.04f, 0.62f, 0.36f, 0.96f, 0.9f, &IsTerrainColor},
             {"water on the right", 0.64f, 0.62f, 0.96f, 0.96f, 0.9f, &IsWaterColor},
         }},
        {"FixtureCity",
         FIntPoint(320, 180),
         &BuildFixtureCityScene,
         {
             {"sky above the horizon", 0.05f, 0.02f, 0.95f, 0.14f, 0.98f, &IsSkyColor},
             {"the sea beyond the coast", 0.05f, 0.32f, 0.45f, 0.44f, 0.9f, &IsWaterColor},
             {"the town's buildings in front", 0.45f, 0.70f, 0.95f, 0.95f, 0.7f, &IsBuiltColor},
         }},
    };
    return Scenes;
}
