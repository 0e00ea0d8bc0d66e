/*
 * Looks a console variable up by name and sets it at the game-settings priority.
 */
#include "Profile/Settings/VertigyroConsoleVariableWrites.h"

#include "Core/Console/IConsoleManager.h"

void SetConsoleVariableInt(const char* Name, int32 Value)
{
    if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name))
    {
        Variable->Set(Value, VertigyroSettingsSetBy);
    }
}
