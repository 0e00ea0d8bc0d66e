/*
 * Drives the flashing lights by hand: a test hands the component a list of lights, calls
 * TickLights with a chosen time and reads back the mesh cards and the visible point lights. The
 * camera starts at the origin looking along +X, so a light's X is its distance ahead. Times are
 * passed in directly and the world is not ticked, which keeps the blink phase under the test's
 * control. Low power mode outlives a test, so the fixture's destructor switches it off.
 */
#include "City/Lights/VertigyroFlashingLightsComponent.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include "LightsTestView.h"

#include <gtest/gtest.h>

namespace
{
FVertigyroFlashingLight MakeLight(const FVector& Location, uint8 PaletteIndex)
{
    FVertigyroFlashingLight Light;
    Light.Location = Location;
    Light.PaletteIndex = PaletteIndex;
    Light.Color = FLinearColor(1.0f, 0.5f, 0.25f, 1.0f);
    Light.bCastPointLight = true;
    return Light;
}

class VertigyroFlashingLightsComponentTest : public testing::Test
{
protected:
    // View is a member, so its world, player and camera already stand when this body runs and
    // registers the component.
    VertigyroFlashingLightsComponentTest()
    {
        AActor* const Owner = View.World->SpawnActor<AActor>();
        Lights = NewObject<UVertigyroFlashingLightsComponent>(Owner);
        Owner->SetRootComponent(Lights);
        Lights->RegisterComponent();
    }
    ~VertigyroFlashingLightsComponentTest() override { SetLowPowerMode(false); }

    void SetLights(std::vector<FVertigyroFlashingLight> NewLights) { Lights->SetLights(std::move(NewLights)); }

    // A card has four vertices, so 8 vertices count as 2 cards. A missing mesh component or a
    // missing section 0 counts as no cards.
    int32 CountCards() const
    {
        const FProcMeshSection* Section =
            Lights->MeshComponent ? Lights->MeshComponent->GetProcMeshSection(0) : nullptr;
        return Section ? static_cast<int32>(Section->ProcVertexBuffer.size()) / 4 : 0;
    }

    // Looks at visibility and not at the size of the array, since an entry may be null or hidden.
    int32 CountVisiblePointLights() const
    {
        int32 Count = 0;
        for (const UPointLightComponent* Light : Lights->PointLights)
        {
            Count += Light && Light->IsVisible() ? 1 : 0;
        }
        return Count;
    }

    // Width of the first card, corner 0 to corner 1.
    double FirstCardWidth() const
    {
        // Call this only after a tick that drew at least one card, since neither the mesh
        // component nor the section is checked.
        const FProcMeshSection* Section = Lights->MeshComponent->GetProcMeshSection(0);
        return FVector::Dist(Section->ProcVertexBuffer[0].Position, Section->ProcVertexBuffer[1].Position);
    }

    FLightsTestView View;
    UVertigyroFlashingLightsComponent* Lights = nullptr;
};
} // namespace

// The table walks one whole cycle: eight steps of 0.05 s make 0.4 s, after which light 0 is lit
// again. The steps at 0.30 and 0.35 are dark because none of the six indices has its turn then.
TEST_F(VertigyroFlashingLightsComponentTest, PaletteIndicesBlinkInTurnThroughTheEightPhases)
{
    // Light k stands at y = 100 k, so the drawn card tells which one is lit.
    const uint8 Indices[] = {246, 249, 250, 251, 252, 7};
    std::vector<FVertigyroFlashingLight> All;
    for (int32 K = 0; K < 6; ++K)
    {
        All.push_back(MakeLight(FVector(1000.0, 100.0 * K, 0.0), Indices[K]));
    }
    SetLights(All);
    struct FCase
    {
        double Time;
        int32 Lit; // -1: dark
    };
    const FCase Cases[] = {{0.00, 0}, {0.05, 1},  {0.10, 2},  {0.15, 3}, {0.20, 4},
                           {0.25, 5}, {0.30, -1}, {0.35, -1}, {0.40, 0}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Time);
        // A hair past the step, so 0.05 in floating point is not read as 0.0499.
        Lights->TickLights(Case.Time + 1e-6);
        if (Case.Lit < 0)
        {
            EXPECT_EQ(CountCards(), 0);
            EXPECT_EQ(CountVisiblePointLights(), 0);
            // A dark step has no card, so there are no vertices to read below.
            continue;
        }
        ASSERT_EQ(CountCards(), 1);
        const FProcMeshSection* Section = Lights->MeshComponent->GetProcMeshSection(0);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the card. At
        // 0.15 s that is y = 300, which names light 3.
        const double CenterY =
            0.5 * (Section->ProcVertexBuffer[0].Position.Y + Section->ProcVertexBuffer[2].Position.Y);
        EXPECT_NEAR(CenterY, 100.0 * Case.Lit, 0.01);
        EXPECT_EQ(CountVisiblePointLights(), 1);
    }
}

TEST_F(VertigyroFlashingLightsComponentTest, LightsBehindOrAtTheCameraGetNothing)
{
    SetLights({MakeLight(FVector(-500.0, 0.0, 0.0), 246), MakeLight(FVector(0.5, 0.0, 0.0), 246),
               MakeLight(FVector(300.0, 0.0, 0.0), 246)});
    Lights->TickLights(0.0);
    EXPECT_EQ(CountCards(), 1);
    EXPECT_EQ(CountVisiblePointLights(), 1);
    ASSERT_FALSE(Lights->PointLights.empty());
    // The light at 300 is the last of the three in the list yet takes point light 0, so lights
    // that are passed over use up no place.
    EXPECT_NEAR(Lights->PointLights[0]->GetComponentLocation().X, 300.0, 1e-6);
}

TEST_F(VertigyroFlashingLightsComponentTest, PointLightLimitKeepsTheNearest)
{
    std::vector<FVertigyroFlashingLight> Five;
    for (const double X : {500.0, 200.0, 400.0, 100.0, 300.0})
    {
        Five.push_back(MakeLight(FVector(X, 0.0, 0.0), 246));
    }
    SetLights(Five);
    Lights->TickLights(0.0);
    EXPECT_EQ(CountVisiblePointLights(), 5);

    // The list is handed over again after the limit changes, because the next tick has the same
    // time and view as the one before. The limit cuts point lights only: all five cards stay, and
    // the lit three are those at 100, 200 and 300.
    Lights->MaxPointLights = 3;
    SetLights(Five);
    Lights->TickLights(0.0);
    EXPECT_EQ(CountCards(), 5);
    ASSERT_EQ(CountVisiblePointLights(), 3);
    for (const UPointLightComponent* Light : Lights->PointLights)
    {
        if (Light->IsVisible())
        {
            EXPECT_LE(Light->GetComponentLocation().X, 300.0);
        }
    }
}

TEST_F(VertigyroFlashingLightsComponentTest, LowPowerOrNoPointLightsKeepsTheCardsBlinking)
{
    SetLights({MakeLight(FVector(300.0, 0.0, 0.0), 246)});
    Lights->TickLights(0.0);
    ASSERT_EQ(CountVisiblePointLights(), 1);

    SetLowPowerMode(true);
    SetLights({MakeLight(FVector(300.0, 0.0, 0.0), 246)});
    Lights->TickLights(0.0);
    EXPECT_EQ(CountCards(), 1);
    EXPECT_EQ(CountVisiblePointLights(), 0);

    SetLowPowerMode(false);
    Lights->bCastPointLights = false;
    Lights->TickLights(0.4);
    EXPECT_EQ(CountCards(), 1);
    EXPECT_EQ(CountVisiblePointLights(), 0);
}

TEST_F(VertigyroFlashingLightsComponentTest, RebuildsOnlyForANewPhaseOrAMovedView)
{
    SetLights({MakeLight(FVector(300.0, 0.0, 0.0), 246)});
    // The ticks at 0.001, 0.02 and 0.03 all fall in the first 0.05 s step, so the phase gives no
    // cause for a rebuild.
    Lights->TickLights(0.001);
    const int32 First = Lights->GetRebuildCount();
    Lights->TickLights(0.02);
    View.MoveCamera(FVector(20.0, -20.0, 10.0), FRotator(0.4, -0.4, 0.0));
    Lights->TickLights(0.03);
    EXPECT_EQ(Lights->GetRebuildCount(), First);

    // This place is as far from the origin as the last one, since the root of 400 + 400 + 100 is
    // 30. The last one changed no axis by more than 20 and counted as still; this one changes a
    // single axis by 30 and counts as a move.
    View.MoveCamera(FVector(30.0, 0.0, 0.0), FRotator::ZeroRotator);
    Lights->TickLights(0.03);
    EXPECT_EQ(Lights->GetRebuildCount(), First + 1);
    // The view stays put and 0.06 lies in the second step, so this rebuild comes from the phase
    // alone.
    Lights->TickLights(0.06);
    EXPECT_EQ(Lights->GetRebuildCount(), First + 2);
}

TEST_F(VertigyroFlashingLightsComponentTest, CardsStayAtLeastOnePixelWide)
{
    SetLights({MakeLight(FVector(10000.0, 0.0, 0.0), 246)});
    Lights->TickLights(0.0);
    // 2 x 10000 x tan(45 degrees) / 1920.
    EXPECT_NEAR(FirstCardWidth(), 10.4167, 0.001);

    // At a distance of 10 a pixel is only about 0.01 wide, so the one-pixel minimum plays no part
    // and the card shows its own width times the scale: 2 x 4.949052 = 9.898104.
    Lights->CardSizeScale = 2.0f;
    SetLights({MakeLight(FVector(10.0, 0.0, 0.0), 246)});
    Lights->TickLights(0.0);
    EXPECT_NEAR(FirstCardWidth(), 2.0 * 4.949052, 1e-4);
}

TEST_F(VertigyroFlashingLightsComponentTest, OddIntensityScalesInTheSettingsFileCountAsZero)
{
    FConfigCacheIni Cache;
    // The config pointer and the file name are globals, so both are kept here and put back at the
    // end.
    FConfigCacheIni* const PreviousConfig = GConfig;
    const std::string PreviousFile = GGameUserSettingsIni;
    GConfig = &Cache;
    GGameUserSettingsIni = "TestUserSettings.ini";
    struct FCase
    {
        const char* Text;
        float Expected;
    };
    const FCase Cases[] = {{"0.5", 0.5f}, {"-1", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"bright", 0.0f}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        Cache.SetString("Vertigyro.FlashingLights", "IntensityScale", Case.Text, GGameUserSettingsIni);
        Lights->UnregisterComponent();
        // A fresh value before each registering shows that the setting was really read. Otherwise
        // the 0 left by "-1" would let the cases after it pass.
        Lights->PointLightIntensityScale = 0.02f;
        Lights->RegisterComponent();
        EXPECT_EQ(Lights->PointLightIntensityScale, Case.Expected);
    }
    // Cache dies with this test, so the global must not go on pointing at it. The loop uses
    // EXPECT, which does not return early, so a failed case still gets here.
    GConfig = PreviousConfig;
    GGameUserSettingsIni = PreviousFile;
}
