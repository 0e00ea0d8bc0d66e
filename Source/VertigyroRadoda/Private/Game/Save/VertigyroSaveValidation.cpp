/*
 * Checks a loaded save before its contents are used. Identity comes first, with marker, version
 * and kind, because the later fields mean nothing in a file of another format. Small predicates
 * judge one record each, while ValidateSaveGame decides when a record is required and which
 * message goes with it. The save is only read here and never released, so it still belongs to the
 * caller after a refusal.
 */
#include "Game/Save/VertigyroSaveValidation.h"

#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Text.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/VertigyroSessionSubsystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both ends count as inside, so 24.0 passes for hours from 0 to 24. NaN and the infinities fail.
bool InRange(float Value, float Low, float High)
{
    return std::isfinite(Value) && Value >= Low && Value <= High;
}

// Helicopter types are rows counted from 0, so with 5 types the last valid index is 4.
bool IsHelicopterRow(int32 TypeIndex)
{
    return TypeIndex >= 0 && TypeIndex < GetHelicopterTypeCount();
}

// One NaN or infinity among the ten numbers is enough to fail the transform.
bool IsFinite(const FTransform& Transform)
{
    const double Components[] = {Transform.Rotation.X,    Transform.Rotation.Y,    Transform.Rotation.Z,
                                 Transform.Rotation.W,    Transform.Translation.X, Transform.Translation.Y,
                                 Transform.Translation.Z, Transform.Scale3D.X,     Transform.Scale3D.Y,
                                 Transform.Scale3D.Z};
    return std::all_of(std::begin(Components), std::end(Components), [](double Value) { return std::isfinite(Value); });
}

bool HasValidTimeOfDay(const UVertigyroSaveGame& Save)
{
    // As an unsigned byte the mode needs only an upper bound: 0 and 1 pass, 2 and above fail.
    const uint8 Mode = static_cast<uint8>(Save.TimeOfDayMode);
    return Save.bHasTimeOfDayState && InRange(Save.TimeOfDayHours, 0.0f, 24.0f) &&
           InRange(Save.StaticTimeOfDayHours, 0.0f, 24.0f) && Mode <= 1 && InRange(Save.DayRealMinutes, 0.5f, 30.0f) &&
           InRange(Save.NightRealMinutes, 0.5f, 30.0f);
}

bool HasValidAircraft(const UVertigyroSaveGame& Save)
{
    // A save without aircraft state passes, and its aircraft fields are then not looked at. With
    // the state, the tool index runs from 0 to 6 and both fractions from 0 to 1, ends included.
    return !Save.bHasAircraftState || (IsHelicopterRow(Save.ActiveHelicopterTypeIndex) && Save.SelectedToolIndex >= 0 &&
                                       Save.SelectedToolIndex <= 6 && InRange(Save.FuelFraction, 0.0f, 1.0f) &&
                                       InRange(Save.DamageFraction, 0.0f, 1.0f));
}

bool HasValidLiveWorld(const UVertigyroSaveGame& Save)
{
    // The runtime states are only tested for being there; what they contain is checked by their
    // owners before the second stage of the restore.
    if (!Save.bHasAircraftState || Save.MissionRuntimeState.empty() || Save.TrafficRuntimeState.empty() ||
        Save.AmbientVehicleRuntimeState.empty() || Save.AircraftRuntimeState.empty())
    {
        return false;
    }
    // A player saved inside a helicopter needs nothing more. One saved on foot also needs a finite
    // position and a state of their own.
    return Save.bPlayerWasInHelicopter ||
           (Save.bHasOnFootTransform && IsFinite(Save.OnFootTransform) && !Save.OnFootRuntimeState.empty());
}

// Returns false so that a check can set its message and leave in one statement.
bool Fail(std::string& OutError, std::string Message)
{
    OutError = std::move(Message);
    return false;
}
} // namespace

bool ValidateSaveGame(const UVertigyroSaveGame* Save, uint8 ExpectedKind, std::string& OutError)
{
    OutError.clear();
    if (!Save)
    {
        return Fail(OutError,
                    NSLOCTEXT("VertigyroSave", "Unreadable", "The saved-game file could not be read.").ToString());
    }
    if (!EqualsIgnoreCase(Save->FormatMagic, UVertigyroSaveGame::Magic))
    {
        return Fail(OutError, NSLOCTEXT("VertigyroSave", "NotOurs", "This is not a Vertigyro Radoda save.").ToString());
    }
    // Versions from 1 up to the latest known are accepted; with a latest of 4, a save of version 5
    // is refused and the message names both numbers.
    if (Save->FormatVersion < 1 || Save->FormatVersion > UVertigyroSaveGame::LatestFormatVersion)
    {
        return Fail(OutError, Printf("Save version %d is not supported by this build (latest: %d).",
                                     Save->FormatVersion, UVertigyroSaveGame::LatestFormatVersion));
    }
    const uint8 Kind = static_cast<uint8>(Save->Kind);
    // The kind must be a known one even when ExpectedKind is 0, since a byte read from a file can
    // hold a value that the session does not handle.
    const bool bKnownKind = Save->Kind == EVertigyroSessionKind::Career || Save->Kind == EVertigyroSessionKind::User;
    if (!bKnownKind || (ExpectedKind != 0 && Kind != ExpectedKind))
    {
        return Fail(OutError,
                    ExpectedKind == static_cast<uint8>(EVertigyroSessionKind::Career)
                        ? NSLOCTEXT("VertigyroSave", "NotCareer", "That file is not a career save.").ToString()
                        : NSLOCTEXT("VertigyroSave", "NotUser", "That file is not a user-game save.").ToString());
    }
    if (Save->DisplayName.empty())
    {
        return Fail(OutError, NSLOCTEXT("VertigyroSave", "NoName", "The save has no name.").ToString());
    }
    // This holds for user games too: their career city index is not used to pick the city but must
    // still be in range.
    if (Save->CareerCityIndex < 0 || Save->CareerCityIndex > UVertigyroSessionSubsystem::LastCareerCityIndex)
    {
        return Fail(OutError,
                    NSLOCTEXT("VertigyroSave", "BadCity", "The save contains an invalid career city.").ToString());
    }
    // Only an empty name is refused here. Whether the file exists is found out by LoadGame, which
    // has its own message for it.
    if (Save->Kind == EVertigyroSessionKind::User && Save->UserCityFileName.empty())
    {
        return Fail(OutError,
                    NSLOCTEXT("VertigyroSave", "NoCityFile", "The user-game save does not identify its Urbanex file.")
                        .ToString());
    }
    // Exactly seven weights are expected, and each may be any finite number, zero and negatives
    // included.
    if (Save->CityWeights.size() != 7 ||
        !std::all_of(Save->CityWeights.begin(), Save->CityWeights.end(), [](float W) { return std::isfinite(W); }))
    {
        return Fail(OutError,
                    NSLOCTEXT("VertigyroSave", "BadCitySettings", "The save contains an invalid city-settings record.")
                        .ToString());
    }
    if (Save->CityDifficulty < 0 || Save->CityDifficulty > 3)
    {
        return Fail(
            OutError,
            NSLOCTEXT("VertigyroSave", "BadDifficulty", "The save contains an invalid city difficulty.").ToString());
    }
    // The time of day and the live world are checked whenever present, so an older version cannot
    // bring in records that applying them would trust.
    if ((Save->FormatVersion >= 3 || Save->bHasTimeOfDayState) && !HasValidTimeOfDay(*Save))
    {
        return Fail(
            OutError,
            NSLOCTEXT("VertigyroSave", "BadTimeOfDay", "The save contains an invalid time-of-day record.").ToString());
    }
    // Zero is a valid balance and a valid score. The elapsed time is tested only for being finite.
    if (Save->Cash < 0 || Save->Score < 0 || !std::isfinite(Save->SessionElapsedSeconds))
    {
        return Fail(OutError,
                    NSLOCTEXT("VertigyroSave", "BadBalance", "The save contains an invalid career balance or score.")
                        .ToString());
    }
    if (!HasValidAircraft(*Save))
    {
        return Fail(
            OutError,
            NSLOCTEXT("VertigyroSave", "BadAircraft", "The save contains an invalid aircraft record.").ToString());
    }
    // An empty list passes, but one bad entry refuses the whole save; the entry is not skipped.
    for (const FVertigyroParkedAircraftSave& Parked : Save->ParkedAircraft)
    {
        if (!IsHelicopterRow(Parked.TypeIndex) || Parked.RuntimeState.empty())
        {
            return Fail(
                OutError,
                NSLOCTEXT("VertigyroSave", "BadParked", "The save contains an invalid parked aircraft.").ToString());
        }
    }
    // This asks for more than the aircraft check above: a save with no aircraft state gets past
    // that one, but is refused here once it claims a live world.
    if (Save->bHasRuntimeWorldState && !HasValidLiveWorld(*Save))
    {
        return Fail(
            OutError,
            NSLOCTEXT("VertigyroSave", "BadLiveWorld", "The save contains an invalid live-world record.").ToString());
    }
    return true;
}
