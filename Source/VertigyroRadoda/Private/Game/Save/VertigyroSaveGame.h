#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/Name.h"
#include "Core/Time/DateTime.h"
#include "Profile/Career/VertigyroCareerRecords.h"
#include "Profile/Session/VertigyroSessionKind.h"
#include "Profile/Settings/VertigyroSettingsTypes.h"
#include "World/SaveGame.h"

#include <string>
#include <vector>

class FArchive;

// A helicopter of the city other than the player's.
struct FVertigyroParkedAircraftSave
{
    // Registry row, -1 for none.
    int32 TypeIndex = -1;
    FName Identity;
    // The helicopter's own state record.
    std::vector<uint8> RuntimeState;
};

// A saved career or user game. Every version of the format holds the same fields in this order;
// the version only says which records validation may expect.
class UVertigyroSaveGame : public USaveGame
{
    DECLARE_CLASS(UVertigyroSaveGame, USaveGame)

public:
    static constexpr const char* Magic = "VertigyroRadodaSave";
    static constexpr int32 LatestFormatVersion = 4;

    // A reader refuses more than these before allocating; each record's cap is its owner's.
    static constexpr int32 MaxStringBytes = 4 * 1024;
    static constexpr int32 MaxCityWeights = 64;
    static constexpr int32 MaxHelicopterDepreciation = 64;
    static constexpr int32 MaxCareerLogEntries = 256;
    static constexpr int32 MaxParkedAircraft = 64;
    static constexpr int32 MaxDemolishedBuildings = 16384;
    static constexpr int32 MaxMissionStateBytes = 4 * 1024 * 1024;
    static constexpr int32 MaxTrafficStateBytes = 32 * 1024 * 1024;
    static constexpr int32 MaxAmbientStateBytes = 4 * 1024 * 1024;
    static constexpr int32 MaxAircraftStateBytes = 1024 * 1024;
    static constexpr int32 MaxOnFootStateBytes = 4 * 1024;

    std::string FormatMagic = Magic;
    int32 FormatVersion = LatestFormatVersion;
    EVertigyroSessionKind Kind = EVertigyroSessionKind::None;
    std::string DisplayName;
    FDateTime SavedAtUtc;
    int32 CareerCityIndex = 0;
    // A user game's city file: its name with extension, no folder.
    std::string UserCityFileName;
    int32 Cash = 0;
    int32 Score = 0;
    float SessionElapsedSeconds = 0.0f;
    int32 CityDifficulty = 0;
    std::vector<float> CityWeights;
    int32 CityDayOrNight = 0;
    int32 CityPointsNeeded = 0;
    int32 CityMoneyEarned = 0;
    bool bHasTimeOfDayState = false;
    float TimeOfDayHours = 0.0f;
    EVertigyroTimeOfDayMode TimeOfDayMode = EVertigyroTimeOfDayMode::Dynamic;
    float StaticTimeOfDayHours = 12.0f;
    float DayRealMinutes = 7.0f;
    float NightRealMinutes = 3.0f;
    int32 OwnedHelicopterMask = 0;
    std::vector<int32> HelicopterDepreciation;
    std::vector<FVertigyroCareerLogEntry> CareerLog;
    bool bHasAircraftState = false;
    int32 ActiveHelicopterTypeIndex = 4;
    int32 CareerEquipmentMask = 0;
    int32 CareerTearGasRounds = 0;
    int32 SelectedToolIndex = 0;
    float FuelFraction = 1.0f;
    float DamageFraction = 0.0f;
    bool bHasRuntimeWorldState = false;
    std::vector<uint8> MissionRuntimeState;
    std::vector<uint8> TrafficRuntimeState;
    std::vector<uint8> AmbientVehicleRuntimeState;
    std::vector<uint8> AircraftRuntimeState;
    FName ActiveAircraftIdentity;
    std::vector<FVertigyroParkedAircraftSave> ParkedAircraft;
    std::vector<FIntPoint> DemolishedBuildingOrigins;
    bool bPlayerWasInHelicopter = false;
    bool bHasOnFootTransform = false;
    FTransform OnFootTransform = FTransform::Identity;
    std::vector<uint8> OnFootRuntimeState;

    // A load that breaks a cap, finds an enum out of range or bytes after the last field sets the
    // archive's error.
    void Serialize(FArchive& Ar) override;
};
