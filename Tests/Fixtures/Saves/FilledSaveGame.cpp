/*
 * Fills one new save object from fixed literals, so that a test can write it, read it back and
 * compare. Only the city's index and file name depend on Kind; the rest is the same for each kind.
 * Values of like type mostly differ from their neighbours, which makes swapped fields visible.
 */
#include "Fixtures/Saves/FilledSaveGame.h"

#include "Game/Save/VertigyroSaveGame.h"
#include "Object/ObjectGlobals.h"

UVertigyroSaveGame* MakeFilledSaveGame(EVertigyroSessionKind Kind)
{
    UVertigyroSaveGame* const Save = NewObject<UVertigyroSaveGame>();
    Save->Kind = Kind;
    Save->DisplayName = "Harbour Run";
    Save->SavedAtUtc = FDateTime(2026, 3, 14, 15, 9, 26);
    // A career save names its city by index and a user save by file; each leaves the other's field
    // empty, and another kind would leave both so.
    Save->CareerCityIndex = Kind == EVertigyroSessionKind::Career ? 12 : 0;
    Save->UserCityFileName = Kind == EVertigyroSessionKind::User ? "Bay Side.ux2" : "";
    Save->Cash = 125000;
    Save->Score = 4321;
    Save->SessionElapsedSeconds = 987.5f;
    Save->CityDifficulty = 2;
    Save->CityWeights = {1.0f, 0.5f, 0.25f, 2.0f, 0.0f, 3.5f, 1.5f};
    Save->CityDayOrNight = 1;
    Save->CityPointsNeeded = 5000;
    Save->CityMoneyEarned = 70000;
    Save->bHasTimeOfDayState = true;
    // This and the other fractions here are exact in binary, so they can be compared for equality
    // after a round trip.
    Save->TimeOfDayHours = 18.25f;
    Save->TimeOfDayMode = EVertigyroTimeOfDayMode::Static;
    Save->StaticTimeOfDayHours = 6.5f;
    Save->DayRealMinutes = 9.0f;
    Save->NightRealMinutes = 2.0f;
    // Sets bits 0, 2 and 4; the active type index below is 2.
    Save->OwnedHelicopterMask = 0x15;
    Save->HelicopterDepreciation = {0, 3, 0, 7, 1};
    Save->CareerLog = {{"Entered the city.", 0, 0.0f, EVertigyroCareerLogKind::EnteredCity},
                       {"Bought a helicopter.", 4, 120.5f, EVertigyroCareerLogKind::Purchase}};
    Save->bHasAircraftState = true;
    Save->ActiveHelicopterTypeIndex = 2;
    Save->CareerEquipmentMask = 0x6;
    Save->CareerTearGasRounds = 8;
    Save->SelectedToolIndex = 3;
    Save->FuelFraction = 0.75f;
    Save->DamageFraction = 0.125f;
    Save->bHasRuntimeWorldState = true;
    // The bytes of the runtime states run from 1 to 16 without a repeat, through the parked
    // aircraft and the on-foot state, so bytes that land in the wrong array show.
    Save->MissionRuntimeState = {1, 2, 3};
    Save->TrafficRuntimeState = {4, 5};
    Save->AmbientVehicleRuntimeState = {6};
    Save->AircraftRuntimeState = {7, 8, 9, 10};
    Save->ActiveAircraftIdentity = FName("PlayerHeli");
    Save->ParkedAircraft = {{1, FName("Parked_1"), {11, 12}}, {3, FName("Parked_2"), {13}}};
    Save->DemolishedBuildingOrigins = {FIntPoint(4, 9), FIntPoint(120, 7)};
    Save->bPlayerWasInHelicopter = false;
    Save->bHasOnFootTransform = true;
    Save->OnFootTransform = FTransform(FQuat::Identity, FVector(100.0, -250.0, 30.0), FVector(1.0, 1.0, 1.0));
    Save->OnFootRuntimeState = {14, 15, 16};
    return Save;
}
