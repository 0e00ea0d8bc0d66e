/*
 * Turns the source part of a variable's flags into a fixed name for console output and log
 * messages.
 */
#include "Core/Console/ConsoleVariableFlags.h"

const char* GetConsoleVariableSetByName(EConsoleVariableFlags Flags)
{
    // Masking drops the behaviour bits first: 0x09000001, a cheat set by the console, becomes
    // 0x09000000 and gives "Console".
    switch (Flags & ECVF_SetByMask)
    {
    case ECVF_SetByConstructor:
        return "Constructor";
    case ECVF_SetByScalability:
        return "Scalability";
    case ECVF_SetByGameSetting:
        return "GameSetting";
    case ECVF_SetByProjectSetting:
        return "ProjectSetting";
    case ECVF_SetBySystemSettingsIni:
        return "SystemSettingsIni";
    case ECVF_SetByDeviceProfile:
        return "DeviceProfile";
    case ECVF_SetByConsoleVariablesIni:
        return "ConsoleVariablesIni";
    case ECVF_SetByCommandline:
        return "Commandline";
    case ECVF_SetByCode:
        return "Code";
    case ECVF_SetByConsole:
        return "Console";
    default:
        return "Unknown";
    }
}
