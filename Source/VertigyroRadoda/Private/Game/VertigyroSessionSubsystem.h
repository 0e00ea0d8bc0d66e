#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Session/VertigyroSessionCity.h"
#include "Profile/Session/VertigyroSessionKind.h"
#include "World/Subsystems/GameInstanceSubsystem.h"

#include <string>
#include <vector>

class UGameInstance;

// Which game the player is playing, kept by the game instance while the engine travels between
// the front end and the city map. It only keeps its fields consistent; callers decide when a
// session is playable (a non-empty city file that exists).
class UVertigyroSessionSubsystem : public UGameInstanceSubsystem, public IVertigyroSessionCity
{
    DECLARE_CLASS(UVertigyroSessionSubsystem, UGameInstanceSubsystem)

    static constexpr int32 LastCareerCityIndex = 29;

    // Set by the front end each time it starts; while false it plays the intro.
    bool bIntroPlayed = false;
    EVertigyroSessionKind Kind = EVertigyroSessionKind::None;
    // 0..29, meaningful for a career.
    int32 CareerCityIndex = 0;
    // Full path of the city file the city map rebuilds from; may be empty in any kind.
    std::string CityFilePath;
    // The career city whose level was just completed, -1 for none.
    int32 CompletedCareerCityIndex = -1;
    // The front end is to open on career select with the successors of CompletedCareerCityIndex.
    bool bReturnToCareerSelect = false;

    // Null without a game instance.
    static UVertigyroSessionSubsystem* Get(const UGameInstance* GameInstance);

    // Kind None, city 0, no city file; the intro flag and the hand-back to career select stay.
    void ResetSession();
    // The index clamped to 0..29; the city file is "city%d.ux2" in the career folder of the
    // original cities folder (not tested for existence), or empty without an install.
    void StartCareer(int32 CityIndex);
    // The path is kept exactly as given.
    void StartUserGame(const std::string& CityFilePathIn);

    EVertigyroSessionKind GetSessionKind() const override { return Kind; }
    int32 GetSessionCareerCityIndex() const override { return CareerCityIndex; }
    const std::string& GetSessionCityFilePath() const override { return CityFilePath; }
};

// The "cities" folder of the original install, or "" when no install has one.
std::string GetOriginalCitiesFolder();

// The "*.ux2" files directly in the cities folder (never the career subfolder) as full paths,
// sorted by name ignoring letter case. The front end indexes into this list, so its order matters.
std::vector<std::string> ListUserCityFiles();
