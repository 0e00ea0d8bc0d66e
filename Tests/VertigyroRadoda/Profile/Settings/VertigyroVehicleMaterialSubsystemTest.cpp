/*
 * Checks that the vehicle material subsystem keeps one metallic value in step in three places: its
 * own field, the shared dynamic material instance and the user settings file. The tests put a
 * settings file in place before they build the world, because the subsystem takes its starting
 * value from there. GetVehicleMaterial then makes the shared instance, which later calls reuse.
 */
#include "Profile/Settings/VertigyroVehicleMaterialSubsystem.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"

#include <gtest/gtest.h>

namespace
{
const char* const VehicleMaterialPath = "/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor";
}

TEST(VertigyroVehicleMaterialSubsystem, ReadsAndWritesTheMetallicValueLimited)
{
    const FScopedUserSettingsFile File("[Vertigyro.VehicleMaterial]\nMetallic=0.3\n");
    const FTestWorld World;
    UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(World->SpawnActor<AActor>());
    ASSERT_NE(Materials, nullptr);
    EXPECT_FLOAT_EQ(Materials->Metallic, 0.3f);

    UMaterialInstanceDynamic* Shared =
        Materials->GetVehicleMaterial(LoadObject<UMaterialInterface>(nullptr, VehicleMaterialPath));
    ASSERT_NE(Shared, nullptr);
    EXPECT_FLOAT_EQ(Shared->K2_GetScalarParameterValue("Metallic"), 0.3f);
    // 1.5 is limited to 1.0, and this one call must reach the field, the instance handed out
    // earlier and the file on disk.
    Materials->SetMetallic(1.5f);
    EXPECT_EQ(Materials->Metallic, 1.0f);
    EXPECT_EQ(Shared->K2_GetScalarParameterValue("Metallic"), 1.0f);
    // A fresh config cache has nothing loaded, so the value it finds must come from the file.
    FConfigCacheIni Reread;
    float Saved = 0.0f;
    EXPECT_TRUE(Reread.GetFloat("Vertigyro.VehicleMaterial", "Metallic", Saved, File.Path()));
    EXPECT_EQ(Saved, 1.0f);
}

TEST(VertigyroVehicleMaterialSubsystem, OnlyTheFirstBaseMaterialIsShared)
{
    // NaN compares false with both limits, so a plain range check would not catch it; 0.84 has to
    // take its place.
    const FScopedUserSettingsFile File("[Vertigyro.VehicleMaterial]\nMetallic=nan\n");
    const FTestWorld World;
    UVertigyroVehicleMaterialSubsystem* Materials = GetVehicleMaterialSubsystem(World->SpawnActor<AActor>());
    EXPECT_FLOAT_EQ(Materials->Metallic, 0.84f);
    UMaterialInterface* First = LoadObject<UMaterialInterface>(nullptr, VehicleMaterialPath);
    UMaterialInterface* Second = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::BasicShapeMaterial);
    // Asking with null comes first: it must not use up the place of the first base material.
    EXPECT_EQ(Materials->GetVehicleMaterial(nullptr), nullptr);
    UMaterialInstanceDynamic* Shared = Materials->GetVehicleMaterial(First);
    ASSERT_NE(Shared, nullptr);
    EXPECT_EQ(Materials->GetVehicleMaterial(Second), nullptr);
    EXPECT_EQ(Materials->GetVehicleMaterial(First), Shared);
    EXPECT_EQ(Materials->VehicleBaseMaterial, First);
}
