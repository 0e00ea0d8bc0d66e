/*
 * Checks where a material parameter's value comes from and whose copy a write changes. The
 * instance tests write overrides into dynamic instances and read them back through a lookup that
 * climbs from an instance through its parents to the base material, which decides what names
 * exist. The collection test writes into one world's block, directly and through the static
 * library, and reads a second world's block for comparison. The first test destroys objects
 * midway, so its later checks depend on the earlier steps.
 */
#include "Render/Materials/Material.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Materials/KismetMaterialLibrary.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Materials/MaterialParameterCollectionInstance.h"
#include "Render/Texture/Texture2D.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* WaterPath = "/Game/Materials/M_VertigyroWater.M_VertigyroWater";
constexpr const char* DayNightPath = "/Game/Materials/MPC_VertigyroDayNight.MPC_VertigyroDayNight";

// Only names declared here can be read back through an instance of this material. The texture
// parameter is declared with a null default, so a non-null read must come from an override.
UMaterial* MakeMaterial(FRootObjectScope& Scope)
{
    UMaterial* const Material = Scope.Make<UMaterial>();
    Material->ScalarParameters = {{"Opacity", 0.25f}, {"EmissiveNits", 3.0f}};
    Material->VectorParameters = {{"Tint", FLinearColor::Red}};
    Material->TextureParameters = {{"Texture", nullptr}};
    return Material;
}
} // namespace

TEST(MaterialInstanceDynamicTest, OverridesWinAndEverythingElseFallsBackToTheParent)
{
    FRootObjectScope Scope;
    UMaterial* const Base = MakeMaterial(Scope);
    UTexture2D* const Texture = Scope.Keep(UTexture2D::CreateTransient(2, 2));
    // Base is passed as parent and as outer, so this instance needs no Scope.Keep, unlike Child
    // below, which is created with a null outer.
    UMaterialInstanceDynamic* const Instance = UMaterialInstanceDynamic::Create(Base, Base, "Water");
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetOuter(), Base);
    EXPECT_EQ(Instance->GetMaterial(), Base);

    Instance->SetScalarParameterValue("opacity", 0.75f);
    Instance->SetVectorParameterValue("Tint", FLinearColor::Blue);
    Instance->SetTextureParameterValue("Texture", Texture);
    Instance->SetScalarParameterValue("Undeclared", 9.0f);
    EXPECT_EQ(Instance->K2_GetScalarParameterValue("Opacity"), 0.75f) << "names ignore case";
    EXPECT_EQ(Instance->K2_GetScalarParameterValue("EmissiveNits"), 3.0f);
    EXPECT_EQ(Instance->K2_GetVectorParameterValue("Tint"), FLinearColor::Blue);
    EXPECT_EQ(Instance->K2_GetTextureParameterValue("Texture"), Texture);
    // The sentinel shows that a failed lookup leaves the output argument untouched.
    float Value = -1.0f;
    EXPECT_FALSE(Instance->GetScalarParameterValue("Undeclared", Value));
    EXPECT_FALSE(Instance->GetScalarParameterValue("Tint", Value)) << "a vector is not a scalar";
    EXPECT_EQ(Value, -1.0f);
    // The one entry is the opacity override: the undeclared write left nothing behind, and
    // EmissiveNits was read from the base.
    EXPECT_EQ(Instance->GetScalarParameterValues().size(), 1u);

    // An instance of the instance sees its parent's overrides under its own.
    UMaterialInstanceDynamic* const Child = Scope.Keep(UMaterialInstanceDynamic::Create(Instance, nullptr));
    Child->SetScalarParameterValue("EmissiveNits", 40.0f);
    // Child has no Opacity of its own, so the lookup stops one step up at 0.75 and never reaches
    // the base's 0.25.
    EXPECT_EQ(Child->K2_GetScalarParameterValue("Opacity"), 0.75f);
    EXPECT_EQ(Child->K2_GetScalarParameterValue("EmissiveNits"), 40.0f);

    // The override is still set when the texture is destroyed, so the read itself has to notice
    // the destruction.
    Texture->ConditionalBeginDestroy();
    EXPECT_EQ(Instance->K2_GetTextureParameterValue("Texture"), nullptr) << "a destroyed texture reads as none";
    Instance->ClearParameterValues();
    // Child reads through its parent each time and keeps no copy: with the middle override gone,
    // the same call now reaches the base's 0.25.
    EXPECT_EQ(Child->K2_GetScalarParameterValue("Opacity"), 0.25f);

    // The base owns the first instance, so destroying it leaves the child without a parent.
    Base->ConditionalBeginDestroy();
    EXPECT_EQ(Child->GetParent(), nullptr);
    EXPECT_EQ(Child->GetMaterial(), nullptr);
    // Child still carries its own override of 40, but an override counts only while a base
    // material declares the name.
    EXPECT_EQ(Child->K2_GetScalarParameterValue("EmissiveNits"), 0.0f) << "no base material, no parameters";
    EXPECT_EQ(UMaterialInstanceDynamic::Create(nullptr, nullptr), nullptr);
}

TEST(MaterialInstanceDynamicTest, BuiltInWaterMaterialCarriesItsDefaults)
{
    FRootObjectScope Scope;
    UMaterialInterface* const Water = LoadObject<UMaterialInterface>(nullptr, WaterPath);
    ASSERT_NE(Water, nullptr);
    UMaterialInstanceDynamic* const Instance = Scope.Keep(UMaterialInstanceDynamic::Create(Water, nullptr));
    Instance->SetScalarParameterValue("WaveAmplitude", 0.0f);
    EXPECT_EQ(Instance->K2_GetScalarParameterValue("WaveAmplitude"), 0.0f);
    EXPECT_EQ(Instance->K2_GetScalarParameterValue("WaveLength"), 1100.0f);
    EXPECT_EQ(Instance->K2_GetScalarParameterValue("WaterTextureFramesPerSecond"), 4.0f);
    float Unchanged = 0.0f;
    ASSERT_TRUE(Water->GetScalarParameterValue("WaveAmplitude", Unchanged));
    EXPECT_EQ(Unchanged, 28.0f) << "an instance never writes into the shared asset";
}

TEST(MaterialParameterCollectionTest, EachWorldHasItsOwnValues)
{
    UMaterialParameterCollection* const DayNight = LoadObject<UMaterialParameterCollection>(nullptr, DayNightPath);
    ASSERT_NE(DayNight, nullptr);
    FTestWorld First;
    FTestWorld Second;
    UMaterialParameterCollectionInstance* const FirstValues = GetParameterCollectionInstance(First.World, DayNight);
    ASSERT_NE(FirstValues, nullptr);
    EXPECT_EQ(GetParameterCollectionInstance(First.World, DayNight), FirstValues);
    EXPECT_NE(GetParameterCollectionInstance(Second.World, DayNight), FirstValues);
    EXPECT_EQ(GetParameterCollectionInstance(nullptr, DayNight), nullptr);
    EXPECT_EQ(GetParameterCollectionInstance(First.World, nullptr), nullptr);

    // Counted from here: the game's day-and-night subsystem writes into every world's block.
    const uint32 RevisionBefore = FirstValues->GetRevision();
    EXPECT_TRUE(FirstValues->SetScalarParameterValue("NightBlend", 0.75f));
    EXPECT_FALSE(FirstValues->SetScalarParameterValue("NoSuchParameter", 1.0f));
    // Goes through the library instead of the block; the reads below find both writes, so the two
    // routes reach the same storage.
    UKismetMaterialLibrary::SetScalarParameterValue(First.World, DayNight, "LowPower", 1.0f);
    EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(First.World, DayNight, "NightBlend"), 0.75f);
    EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(First.World, DayNight, "LowPower"), 1.0f);
    EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(Second.World, DayNight, "NightBlend"), 0.0f);
    EXPECT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(Second.World, DayNight, "WindowGlowNits"), 25.0f);
    // NightBlend and LowPower each add one; the refused NoSuchParameter write adds nothing.
    EXPECT_EQ(FirstValues->GetRevision(), RevisionBefore + 2u);
}
