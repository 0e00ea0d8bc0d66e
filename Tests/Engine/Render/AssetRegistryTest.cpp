/*
 * Checks how asset paths turn into objects: which paths load, which give null, and when an object
 * is made. The first two tests load assets that are there from the start, by exact path and then
 * by wrong or loosely written ones. The last registers its own asset with a factory that counts
 * its calls, and follows it through loading, destruction and removal. The registry is shared by
 * the whole process, so that test takes its entry out again before it ends.
 */
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/Package.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "Render/Mesh/StaticMesh.h"

#include <gtest/gtest.h>

// Loads each path twice and then checks what the material's users depend on: a shader, the named
// scalar parameters and, where one is due, a texture parameter.
TEST(AssetRegistryTest, EveryAssetTheGameNamesLoadsAsItsClass)
{
    const struct
    {
        const char* Path;
        const UClass* Class;
        // Names the material must know; empty where there are none to check, and unused for assets
        // that aren't materials.
        std::vector<const char*> ScalarParameters;
    } Cases[] = {
        {"/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor",
         UMaterial::StaticClass(),
         {"Metallic", "EmissiveNits"}},
        {"/Game/Materials/M_VertigyroLitTexture.M_VertigyroLitTexture", UMaterial::StaticClass(), {}},
        {"/Game/Materials/M_VertigyroRotorDisc.M_VertigyroRotorDisc", UMaterial::StaticClass(), {"DiscOpacity"}},
        {"/Game/Materials/M_VertigyroSpriteTexture.M_VertigyroSpriteTexture",
         UMaterial::StaticClass(),
         {"EmissiveNits"}},
        {"/Game/Materials/M_VertigyroLitSpriteTexture.M_VertigyroLitSpriteTexture",
         UMaterial::StaticClass(),
         {"CardNormalUpBias"}},
        {"/Game/Materials/M_VertigyroParticleFX.M_VertigyroParticleFX", UMaterial::StaticClass(), {"EmissiveNits"}},
        {"/Game/Materials/M_VertigyroWater.M_VertigyroWater",
         UMaterial::StaticClass(),
         {"WaveAmplitude", "WaveLength", "WaveSpeed", "WaterTextureFramesPerSecond"}},
        {"/Game/Materials/M_VertigyroTerrain.M_VertigyroTerrain",
         UMaterial::StaticClass(),
         {"NoiseAmpFine", "NoiseScaleFine", "NoiseAmpMed", "NoiseScaleMed", "NoiseAmpLarge", "NoiseScaleLarge",
          "NoiseAmpXLarge", "NoiseScaleXLarge"}},
        {"/Engine/EngineDebugMaterials/VertexColorMaterial.VertexColorMaterial", UMaterial::StaticClass(), {}},
        {"/Engine/EngineDebugMaterials/BlackUnlitMaterial.BlackUnlitMaterial", UMaterial::StaticClass(), {}},
        {"/Game/Materials/MPC_VertigyroDayNight.MPC_VertigyroDayNight",
         UMaterialParameterCollection::StaticClass(),
         {}},
        {"/Engine/BasicShapes/Cube.Cube", UStaticMesh::StaticClass(), {}},
        {"/Engine/BasicShapes/Cylinder.Cylinder", UStaticMesh::StaticClass(), {}},
    };
    for (const auto& Case : Cases)
    {
        UObject* const Asset = StaticLoadObject(Case.Class, nullptr, Case.Path);
        // Ends the test at the first asset that fails to load, since the checks below use the
        // pointer.
        ASSERT_NE(Asset, nullptr) << Case.Path;
        EXPECT_EQ(Asset->GetPathName(), Case.Path);
        EXPECT_EQ(StaticLoadObject(Case.Class, nullptr, Case.Path), Asset) << "loaded once";
        // Null for the meshes and the parameter collection, which skip the material checks.
        if (const UMaterial* const Material = Cast<UMaterial>(Asset))
        {
            EXPECT_FALSE(Material->ShaderName.empty()) << Case.Path;
            float Value = 0.0f;
            for (const char* const Parameter : Case.ScalarParameters)
            {
                EXPECT_TRUE(Material->GetScalarParameterValue(Parameter, Value)) << Case.Path << " " << Parameter;
            }
            // Works both ways: M_VertigyroLitTexture has "Texture" in its path and must have the
            // parameter, while M_VertigyroRotorDisc matches no condition and must not. The three
            // shader names cover textured materials whose paths don't say so.
            const bool bTextured = std::string_view(Case.Path).find("Texture") != std::string_view::npos ||
                                   Material->ShaderName == "Water" || Material->ShaderName == "Terrain" ||
                                   Material->ShaderName == "ParticleFX";
            EXPECT_EQ(Material->FindTextureParameter("Texture") != nullptr, bTextured) << Case.Path;
        }
    }
    // Indexes 2 and 10 are positions in the table above, so a case inserted before either of them
    // means changing these numbers.
    const UMaterial* const RotorDisc = LoadObject<UMaterial>(nullptr, Cases[2].Path);
    FLinearColor DiscColor;
    EXPECT_TRUE(RotorDisc->GetVectorParameterValue("DiscColor", DiscColor));
    EXPECT_EQ(LoadObject<UMaterialParameterCollection>(nullptr, Cases[10].Path)->ScalarParameters.size(), 31u);
}

TEST(AssetRegistryTest, UnknownPathsAndWrongClassesLoadAsNull)
{
    const char* const Cube = "/Engine/BasicShapes/Cube.Cube";
    // Covers an unknown package, a known package with the wrong object name, an empty path, a
    // missing leading slash, a folder alone and a name that is just a dot.
    for (const char* const Path : {"/Game/Materials/M_Missing.M_Missing", "/Game/Materials/M_VertigyroWater.Other", "",
                                   "Game/Materials/M_VertigyroWater", "/Game/Materials/", "/Game/."})
    {
        EXPECT_EQ(StaticLoadObject(UObject::StaticClass(), nullptr, Path), nullptr) << Path;
    }
    // The cube exists but is no material, so the class asked for decides and the result is null,
    // not an object of another type.
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, Cube), nullptr);
    UStaticMesh* const Mesh = LoadObject<UStaticMesh>(nullptr, Cube);
    ASSERT_NE(Mesh, nullptr);
    // The next three spellings must all give the object already loaded: other letter case, no
    // object name after the dot, and the quoted form with the class in front.
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/engine/basicshapes/CUBE.cube"), Mesh);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"), Mesh);
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "StaticMesh'/Engine/BasicShapes/Cube.Cube'"), Mesh);
    EXPECT_EQ(Cast<UPackage>(Mesh->GetOuter())->GetName(), "/Engine/BasicShapes/Cube");
    // The cube is 100 units wide and centred on the origin; six faces of two triangles make the 12
    // below.
    EXPECT_TRUE(Mesh->GetBoundingBox().Equals(FBox(FVector(-50), FVector(50)), 1e-4));
    EXPECT_EQ(Mesh->GetNumTriangles(0), 12);
    EXPECT_NE(Mesh->GetMaterial(0), nullptr);
}

// Follows one path from unknown to registered, loaded, destroyed, remade and unregistered; each
// step relies on the state the one before it left.
TEST(AssetRegistryTest, RegisteredAssetsAreMadeOnDemandAndRemadeAfterDestruction)
{
    FAssetRegistry& Registry = FAssetRegistry::Get();
    const char* const Path = "/Game/Generated/CityAtlas/MI_CityPage_3.MI_CityPage_3";
    EXPECT_FALSE(FPackageName::DoesPackageExist("/Game/Generated/CityAtlas/MI_CityPage_3"));
    int32 Made = 0;
    // The factory holds a reference to the local Made, so the entry must be gone from the registry
    // before this function returns.
    ASSERT_TRUE(Registry.RegisterAsset(Path, UMaterial::StaticClass(),
                                       [&Made](UObject* Package, std::string_view Name)
                                       {
                                           ++Made;
                                           return NewObject<UMaterial>(Package, Name);
                                       }));
    EXPECT_FALSE(Registry.RegisterAsset("no-slash", UMaterial::StaticClass(),
                                        [](UObject*, std::string_view) { return static_cast<UObject*>(nullptr); }));
    // Asking whether the package exists ignores letter case and must not run the factory, which
    // the count of 0 confirms.
    EXPECT_TRUE(FPackageName::DoesPackageExist("/Game/Generated/CityAtlas/mi_citypage_3"));
    EXPECT_EQ(Made, 0) << "nothing is made before the first load";

    // Asks for the base class although the asset was registered as UMaterial, so a derived class
    // must be accepted.
    UMaterialInterface* const First = LoadObject<UMaterialInterface>(nullptr, Path);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, Path), First);
    EXPECT_EQ(Made, 1);
    // Destroying the object leaves the registration in place, so the next load runs the factory
    // again and Made goes from 1 to 2.
    First->ConditionalBeginDestroy();
    EXPECT_NE(LoadObject<UMaterialInterface>(nullptr, Path), nullptr);
    EXPECT_EQ(Made, 2);

    Registry.UnregisterAsset(Path);
    // The remade object hasn't been destroyed here, yet its path must stop loading once the
    // registration is gone.
    EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, Path), nullptr);
    EXPECT_FALSE(FPackageName::DoesPackageExist("/Game/Generated/CityAtlas/MI_CityPage_3"));
    // Clears away the package that held the generated materials, if it is still there, so that
    // later tests don't find it by name.
    if (UObject* const Package = FindObjectFast<UPackage>(nullptr, "/Game/Generated/CityAtlas/MI_CityPage_3"))
    {
        Package->ConditionalBeginDestroy();
    }
    PurgeDestroyedObjects();
}
