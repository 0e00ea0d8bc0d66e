/*
 * Checks the parts that turn a day sequence into the city's sky, and the window switch of the
 * city's material. Components are attached to the sequence actor of a test world: one sets how
 * fast the hours pass, one blends the fog between day and night, and two write a value into the
 * moon and star materials. Each is also tried where it has nothing to work on and must then leave
 * things alone. The last tests check that the city map places such a sequence with all four
 * components, and that only the city's own material shows windows.
 */
#include "City/Environment/CityWindowMaterial.h"
#include "City/Environment/Sky/VertigyroMoonDiscComponent.h"
#include "City/Environment/Sky/VertigyroStarsComponent.h"
#include "City/Environment/VertigyroDayNightFogComponent.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Sky/MoonDiscComponent.h"
#include "Render/Sky/StarFieldComponent.h"
#include "VertigyroRadoda/City/Environment/DayNightTestWorld.h"
#include "World/MapRegistry.h"

#include <gtest/gtest.h>

TEST(VertigyroDayNightLengthComponent, DurationsAndRatesOfTheDefaultDay)
{
    FDayNightTestWorld Test;
    UVertigyroDayNightLengthComponent& Length = *Test.Length;
    // The evening change of speed (18:00 to 19:00) lies inside the night, so the day keeps 7 minutes.
    EXPECT_NEAR(Length.EffectiveDayMinutes, 7.0f, 1e-4f);
    // At the full night rate twelve hours would take 7 * 3 / 7 = 3 minutes. The hours of changing
    // speed run slower than that, which adds about a quarter of a minute.
    EXPECT_NEAR(Length.EffectiveNightMinutes, 3.26f, 0.01f);
    // 0.7142857 is 5/7 and 1.6666667 is 5/3, so night hours pass 7/3 times as fast as day hours.
    EXPECT_FLOAT_EQ(Length.PlayRateAt(12.0f), 0.7142857f);
    EXPECT_FLOAT_EQ(Length.PlayRateAt(0.0f), 1.6666667f);
    // Half past six in the evening is the middle of the change to night speed, and half past five
    // in the morning the middle of the change back.
    EXPECT_FLOAT_EQ(Length.NightSpeedAlphaAt(18.5f), 0.5f);
    EXPECT_FLOAT_EQ(Length.NightSpeedAlphaAt(5.5f), 0.5f);
    // The sequence runs at the day rate at noon.
    EXPECT_FLOAT_EQ(Test.Sequence->GetPlayRate(), 0.7142857f);
    EXPECT_FLOAT_EQ(Length.AppliedPlayRate, 0.7142857f);

    // Any cycle length gives the same real minutes.
    Test.Sequence->TimePerCycle = FDaySequenceTime{0, 37, 0};
    // A new cycle length is only taken into account when the durations are worked out again. The
    // rate makes up for the longer cycle, so the day still lasts 7 minutes.
    Length.RefreshEffectiveDurations();
    EXPECT_NEAR(Length.EffectiveDayMinutes, 7.0f, 1e-4f);

    Length.DayRealMinutes = 0.0f;
    // A day of zero minutes cannot give a rate, so the sequence falls back to its normal speed of
    // 1.
    EXPECT_FLOAT_EQ(Length.PlayRateAt(12.0f), 1.0f);
    // The integration ignores bEnabled; the applied rate does not.
    Length.bEnabled = false;
    Length.RefreshEffectiveDurations();
    // DayRealMinutes is still 0 here, so this also shows that the durations stay usable with that
    // setting.
    EXPECT_GT(Length.EffectiveDayMinutes, 0.0f);
    Length.RefreshPlayRate();
    // Switched off, the component sets the rate back to 1 and does not leave the last one in
    // place.
    EXPECT_FLOAT_EQ(Test.Sequence->GetPlayRate(), 1.0f);
}

TEST(VertigyroDayNightFogComponent, BlendsTheSequenceFogByTheNightAlpha)
{
    FDayNightTestWorld Test;
    UVertigyroDayNightFogComponent* const Fog = NewObject<UVertigyroDayNightFogComponent>(Test.Sequence, "DayNightFog");
    Fog->RegisterComponent();
    // Called directly with an hour, so the blend is tested apart from the clock. 18.5 is the
    // middle of the evening change.
    Fog->ApplyFogForTimeOfDay(18.5f);
    EXPECT_FLOAT_EQ(Fog->CurrentNightAlpha, 0.5f);
    EXPECT_FLOAT_EQ(Test.Sequence->ExponentialHeightFogComponent->FogDensity, 0.175f);
    // A reference to the component's own colour, so the checks see what was written to the fog and
    // not a copy taken earlier.
    const FLinearColor& Luminance = Test.Sequence->ExponentialHeightFogComponent->FogInscatteringLuminance;
    EXPECT_FLOAT_EQ(Luminance.R, 0.009f);
    EXPECT_FLOAT_EQ(Luminance.G, 0.009f);
    EXPECT_FLOAT_EQ(Luminance.B, 0.01f);
    EXPECT_FLOAT_EQ(Luminance.A, 1.0f);

    // The tick follows the sequence's own hour.
    Test.Settings->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Test.Settings->StaticTimeOfDayHours = 2.0f;
    // Nobody calls ApplyFogForTimeOfDay here. The fixed hour has to travel from the settings to
    // the sequence, and the fog component must pick it up from there.
    Test.World.Tick(2);
    EXPECT_FLOAT_EQ(Fog->CurrentTimeOfDay, 2.0f);
    // Two in the morning is full night, so this is the night density. The 0.175 at half past six
    // lay on the way to it.
    EXPECT_FLOAT_EQ(Test.Sequence->ExponentialHeightFogComponent->FogDensity, 0.25f);

    // On an actor without fog, or switched off, nothing happens.
    AActor* const Plain = Test.World->SpawnActor<AActor>();
    UVertigyroDayNightFogComponent* const Stray = NewObject<UVertigyroDayNightFogComponent>(Plain, "StrayFog");
    Stray->RegisterComponent();
    Stray->ApplyFogForTimeOfDay(20.0f);
    // 20:00 is night and would have given an alpha above 0, so the 0 shows that the call stopped
    // before working anything out.
    EXPECT_FLOAT_EQ(Stray->CurrentNightAlpha, 0.0f);
    Fog->bEnabled = false;
    Fog->ApplyFogForTimeOfDay(12.0f);
    // Noon would have thinned the fog. The density of the night before shows that a switched-off
    // component writes nothing.
    EXPECT_FLOAT_EQ(Test.Sequence->ExponentialHeightFogComponent->FogDensity, 0.25f);
}

TEST(VertigyroCelestialComponents, WriteTheirValueIntoTheVaultMaterials)
{
    FDayNightTestWorld Test;
    UVertigyroMoonDiscComponent* const Moon = NewObject<UVertigyroMoonDiscComponent>(Test.Sequence, "Moon");
    UVertigyroStarsComponent* const Stars = NewObject<UVertigyroStarsComponent>(Test.Sequence, "Stars");
    // Both values are set before registering, because registering is what writes them into the
    // materials.
    Moon->Brightness = 500.0f;
    Stars->MagnitudeOffset = 1.5f;
    Moon->RegisterComponent();
    Stars->RegisterComponent();
    EXPECT_FLOAT_EQ(Moon->AppliedBrightness, 500.0f);
    EXPECT_FLOAT_EQ(Stars->AppliedMagnitudeOffset, 1.5f);
    // The casts only succeed if the vault's materials are dynamic instances, which are needed to
    // give a parameter its own value at run time.
    const auto* const MoonMaterial = Cast<UMaterialInstanceDynamic>(Test.Sequence->MoonComponent->GetMaterial(0));
    const auto* const StarMaterial = Cast<UMaterialInstanceDynamic>(Test.Sequence->StarsComponent->GetMaterial(0));
    ASSERT_NE(MoonMaterial, nullptr);
    ASSERT_NE(StarMaterial, nullptr);
    // Reads the value back from the material, since AppliedBrightness only tells what the
    // component believes it wrote.
    EXPECT_FLOAT_EQ(MoonMaterial->K2_GetScalarParameterValue(FName("Brightness")), 500.0f);
    EXPECT_FLOAT_EQ(StarMaterial->K2_GetScalarParameterValue(FName("MagnitudeOffset")), 1.5f);

    // A moon material without "Brightness" is left alone.
    UVertigyroMoonDiscComponent* const Other = NewObject<UVertigyroMoonDiscComponent>(Test.Sequence, "OtherMoon");
    // Swaps the material before the second moon registers, so that one finds no parameter to
    // write. Its AppliedBrightness then stays at 0.
    Test.Sequence->MoonComponent->SetMaterial(
        0, LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::BasicShapeMaterial));
    Other->RegisterComponent();
    EXPECT_FLOAT_EQ(Other->AppliedBrightness, 0.0f);

    // On a plain day sequence there is no vault to dress.
    ADaySequenceActor* const Plain = Test.World->SpawnActor<ADaySequenceActor>();
    // A plain day sequence has no star field, so registering must get through without one and
    // report nothing applied.
    UVertigyroStarsComponent* const Stray = NewObject<UVertigyroStarsComponent>(Plain, "StrayStars");
    Stray->RegisterComponent();
    EXPECT_FLOAT_EQ(Stray->AppliedMagnitudeOffset, 0.0f);
}

TEST(VertigyroCitySky, TheCityMapPlacesADressedCelestialVault)
{
    // Looks at the map's definition and spawns nothing yet, so a missing map or vault is reported
    // before the component checks.
    const FMapDefinition* const CityMap = FMapRegistry::Get().Find("/Game/CityRender");
    ASSERT_NE(CityMap, nullptr);
    const FMapPlacedActor* Vault = nullptr;
    for (const FMapPlacedActor& Placed : CityMap->PlacedActors)
    {
        // Compares the exact class, so a derived one would not count. If the map placed several
        // vaults, the last would be used.
        Vault = Placed.Class == ACelestialVaultDaySequenceActor::StaticClass() ? &Placed : Vault;
    }
    ASSERT_NE(Vault, nullptr);

    FTestWorld World(false);
    // Spawns from the map's own entry, including its setup, so the components found below come
    // from the map and not from the test.
    AActor* const Actor = World->SpawnPlacedActor(Vault->Class, Vault->Transform, Vault->Name, Vault->Setup);
    ASSERT_NE(Actor, nullptr);
    for (const UClass* const Class :
         {UVertigyroDayNightFogComponent::StaticClass(), UVertigyroDayNightLengthComponent::StaticClass(),
          UVertigyroMoonDiscComponent::StaticClass(), UVertigyroStarsComponent::StaticClass()})
    {
        const UActorComponent* const Component = Actor->FindComponentByClass(Class);
        ASSERT_NE(Component, nullptr) << Class->GetName();
        EXPECT_TRUE(Component->IsRegistered()) << Class->GetName();
    }
}

TEST(CityWindowMaterial, TheCityDrawsItsFlatFacesWithWindows)
{
    UMaterialInterface* const Base =
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VertigyroLitVertexColor.M_VertigyroLitVertexColor");
    ASSERT_NE(Base, nullptr);
    // Starts at a value the material should not have, so a parameter that was found but not filled
    // in cannot pass for 0.
    float Default = -1.0f;
    ASSERT_TRUE(Base->GetScalarParameterValue(FName("CityWindows"), Default));
    EXPECT_EQ(Default, 0.0f) << "vehicles share the material and have no windows";

    UObject* const Outer = NewObject<UObject>(nullptr, "WindowOuter");
    // The shared material must keep its 0 for the vehicles, so the city gets a material of its own
    // with the switch at 1.
    UMaterialInterface* const Windows = MakeCityWindowMaterial(Base, Outer);
    float Value = 0.0f;
    ASSERT_TRUE(Windows->GetScalarParameterValue(FName("CityWindows"), Value));
    EXPECT_EQ(Value, 1.0f);
    // A material without the switch is handed back as it is.
    UMaterialInterface* const Plain = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::BasicShapeMaterial);
    EXPECT_EQ(MakeCityWindowMaterial(Plain, Outer), Plain);
    // Null comes back as null, so a caller whose base material failed to load gets no half-made
    // one.
    EXPECT_EQ(MakeCityWindowMaterial(nullptr, Outer), nullptr);
    // Outer was made without an owner of its own, so the test takes it down itself, after the last
    // use of the materials made under it.
    Outer->ConditionalBeginDestroy();
}
