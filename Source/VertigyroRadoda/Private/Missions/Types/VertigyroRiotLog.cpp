#include "Missions/Types/VertigyroRiotLog.h"

#include "Core/Console/IConsoleManager.h"

bool IsRiotLogEnabled()
{
    // The console variable while it is registered; on without it.
    const IConsoleVariable* const Variable = IConsoleManager::Get().FindConsoleVariable("Vertigyro.Riot.Log");
    return !Variable || Variable->GetBool();
}

bool IsRiotAgitationLogEnabled()
{
    return true;
}
