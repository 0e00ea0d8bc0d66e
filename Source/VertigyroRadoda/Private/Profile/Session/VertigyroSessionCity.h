#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Session/VertigyroSessionKind.h"

#include <string>

// Which city the session plays, for the floors below the game flow that file things per city
// (the replay's clips); the game instance's session subsystem implements it.
class IVertigyroSessionCity
{
public:
    virtual ~IVertigyroSessionCity() = default;
    virtual EVertigyroSessionKind GetSessionKind() const = 0;
    virtual int32 GetSessionCareerCityIndex() const = 0;
    virtual const std::string& GetSessionCityFilePath() const = 0;
};
