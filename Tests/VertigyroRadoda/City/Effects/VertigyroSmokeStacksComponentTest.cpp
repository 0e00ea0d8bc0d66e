/*
 * Checks the smoke drawn above chimneys and the lights that go with it. SetSmokeMarkers creates
 * the point lights for markers at the top of an object, and UpdateSmokeCards then sets their
 * brightness from the night and draws the cards. Lights work without a palette, while cards need
 * both a palette and markers. The tests run in a day-and-night world, so they can choose how dark
 * it is.
 */
#include "City/Effects/VertigyroSmokeStacksComponent.h"

#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include "../Environment/DayNightTestWorld.h"
#include "EffectTestPalette.h"

#include <gtest/gtest.h>

namespace
{
// The marker stands 1000 cm along x from the origin, which is where Update puts the camera, so the
// two never coincide.
FVertigyroSmokeMarker MakeMarker(double Z, bool bTop, uint8 BurstKind = 1)
{
    FVertigyroSmokeMarker Marker;
    Marker.Location = FVector(1000.0, 0.0, Z);
    Marker.BurstKind = BurstKind;
    Marker.bTopOfObject = bTop;
    return Marker;
}

class VertigyroSmokeStacksComponentTest : public testing::Test
{
protected:
    VertigyroSmokeStacksComponentTest()
    {
        AActor* const Owner = Test.World->SpawnActor<AActor>();
        Smoke = NewObject<UVertigyroSmokeStacksComponent>(Owner);
        Owner->SetRootComponent(Smoke);
        Smoke->RegisterComponent();
    }
    // Low power mode is a global setting that outlives the fixture. Resetting it here keeps a test
    // that stops halfway from darkening the lights of the tests after it.
    ~VertigyroSmokeStacksComponentTest() override { SetLowPowerMode(false); }

    void SetMarkers(std::vector<FVertigyroSmokeMarker> Markers) { Smoke->SetSmokeMarkers(std::move(Markers)); }

    void Update(double Time = 1.0) { Smoke->UpdateSmokeCards(Time, FVector::ZeroVector); }

    int32 CountVisibleLights() const
    {
        int32 Count = 0;
        for (const UPointLightComponent* Light : Smoke->PointLights)
        {
            // Hidden lights stay in the list, so its size alone does not tell how many are lit.
            Count += Light->IsVisible() ? 1 : 0;
        }
        return Count;
    }

    FDayNightTestWorld Test;
    UVertigyroSmokeStacksComponent* Smoke = nullptr;
};
} // namespace

TEST_F(VertigyroSmokeStacksComponentTest, OnlyTopMarkersGetLightsTintedByTheirBurst)
{
    SetMarkers({MakeMarker(10.0, false), MakeMarker(40.0, true), MakeMarker(40.0, false)});
    // Of two markers at the same place only the one flagged as top gets a light, so the flag
    // decides and not the height.
    ASSERT_EQ(Smoke->PointLights.size(), 1u);
    EXPECT_EQ(Smoke->PointLights[0]->GetRelativeLocation(), FVector(1000.0, 0.0, 40.0));
    const FColor Default = Smoke->PointLights[0]->LightColor;
    // Without a palette there is no burst colour to take, so the light keeps this warm default.
    EXPECT_EQ(Default, FColor(255, 196, 140, 255));

    std::string Error;
    // A null material is accepted here: the palette alone is enough to tint the lights.
    ASSERT_TRUE(Smoke->InitializeFromPalette(MakeIndexPalette(), nullptr, Error)) << Error;
    Smoke->PointLightAttenuationRadiusCm = 50.0f;
    // Lights are made anew with each set of markers. The count stays at 1, and the new palette and
    // radius only show after this call.
    SetMarkers({MakeMarker(40.0, true)});
    ASSERT_EQ(Smoke->PointLights.size(), 1u);
    EXPECT_NE(Smoke->PointLights[0]->LightColor, Default);
    // The radius has a lower bound: 50 was asked for and 100 is applied.
    EXPECT_FLOAT_EQ(Smoke->PointLights[0]->AttenuationRadius, 100.0f);

    Smoke->bCastPointLights = false;
    SetMarkers({MakeMarker(40.0, true)});
    EXPECT_TRUE(Smoke->PointLights.empty());
}

TEST_F(VertigyroSmokeStacksComponentTest, LightsFollowTheNightWithADaytimeShare)
{
    SetMarkers({MakeMarker(40.0, true)});
    Test.SetNightAlpha(0.5f);
    Update();
    // At half night the light has 2300, which includes the share it keeps by day.
    EXPECT_NEAR(Smoke->PointLights[0]->Intensity, 2300.0f, 0.5f);
    const float Applied = Smoke->GetLastLightScale();
    // A night change of 1/1024 is too small to be passed on, so the applied scale must be exactly
    // the old one and not merely close.
    Test.SetNightAlpha(0.5f + 1.0f / 1024.0f);
    Update();
    EXPECT_EQ(Smoke->GetLastLightScale(), Applied);
    EXPECT_EQ(CountVisibleLights(), 1);

    SetLowPowerMode(true);
    // Switching the mode does not touch the lights by itself; the next update hides them, and a
    // later one shows them again.
    Update();
    EXPECT_EQ(CountVisibleLights(), 0);
    SetLowPowerMode(false);
    Update();
    EXPECT_EQ(CountVisibleLights(), 1);
    Smoke->bEnabled = false;
    Update();
    EXPECT_EQ(CountVisibleLights(), 0);
}

TEST_F(VertigyroSmokeStacksComponentTest, CardsNeedAPaletteAndMarkers)
{
    SetMarkers({MakeMarker(40.0, true), MakeMarker(0.0, false, 3)});
    std::string Error;
    // The palette is refused, and the update that follows must not create a mesh although markers
    // are set.
    EXPECT_FALSE(Smoke->InitializeFromPalette(MakeIndexPalette(255), LoadEffectTestMaterial(), Error));
    EXPECT_EQ(Error, "Shared VYR3D palette is missing or incomplete.");
    Update();
    EXPECT_EQ(Smoke->MeshComponent, nullptr);

    ASSERT_TRUE(Smoke->InitializeFromPalette(MakeIndexPalette(), LoadEffectTestMaterial(), Error));
    // Once set up, a further call succeeds without replacing anything, so the first material stays
    // in use.
    EXPECT_TRUE(Smoke->InitializeFromPalette(MakeIndexPalette(), LoadEffectTestMaterial(true), Error));
    EXPECT_EQ(Smoke->CardMaterial, LoadEffectTestMaterial());
    ASSERT_NE(Smoke->CardMaterialInstance, nullptr);
    // The cards take their pictures from the atlas built out of the palette, so the instance must
    // point to that texture.
    EXPECT_EQ(Smoke->CardMaterialInstance->K2_GetTextureParameterValue("Texture"),
              static_cast<UTexture*>(Smoke->SelectorAtlas));

    Update();
    ASSERT_NE(Smoke->MeshComponent, nullptr);
    ASSERT_EQ(Smoke->MeshComponent->GetNumSections(), 1);
    EXPECT_FALSE(Smoke->MeshComponent->GetProcMeshSection(0)->ProcVertexBuffer.empty());
    EXPECT_EQ(Smoke->MeshComponent->GetMaterial(0), Smoke->CardMaterialInstance);

    Smoke->bEnabled = false;
    Update();
    // Switching off clears the cards already drawn at the next update. Palette and markers are
    // kept, so switching on again needs no new setup.
    EXPECT_EQ(Smoke->MeshComponent->GetNumSections(), 0);
    Smoke->bEnabled = true;
    Update();
    ASSERT_EQ(Smoke->MeshComponent->GetNumSections(), 1);
    // The city stops updating once it hands over no markers: the old smoke goes at once.
    SetMarkers({});
    // Checked before any update, because SetSmokeMarkers itself has to clear the mesh.
    EXPECT_EQ(Smoke->MeshComponent->GetNumSections(), 0);
    Update();
    EXPECT_EQ(Smoke->MeshComponent->GetNumSections(), 0);
}
