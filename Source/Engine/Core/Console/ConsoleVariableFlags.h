#pragma once

#include "Core/CoreTypes.h"

// Behaviour flags of a console object, and in the top byte the source of the variable's current
// value. Sources rank in declaration order: a set from a lower-ranked source than the one that set
// the current value is ignored (a device profile cannot undo what the player typed).
enum EConsoleVariableFlags : uint32
{
    ECVF_Default = 0x0,
    // A cheat; in shipping builds the console may not change it.
    ECVF_Cheat = 0x1,
    // Code may change it, the console may not.
    ECVF_ReadOnly = 0x4,

    ECVF_SetByMask = 0xff000000,
    ECVF_SetByConstructor = 0x00000000,
    ECVF_SetByScalability = 0x01000000,
    ECVF_SetByGameSetting = 0x02000000,
    ECVF_SetByProjectSetting = 0x03000000,
    ECVF_SetBySystemSettingsIni = 0x04000000,
    ECVF_SetByDeviceProfile = 0x05000000,
    ECVF_SetByConsoleVariablesIni = 0x06000000,
    ECVF_SetByCommandline = 0x07000000,
    ECVF_SetByCode = 0x08000000,
    ECVF_SetByConsole = 0x09000000,
};

constexpr EConsoleVariableFlags operator|(EConsoleVariableFlags A, EConsoleVariableFlags B)
{
    return static_cast<EConsoleVariableFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}

constexpr EConsoleVariableFlags operator&(EConsoleVariableFlags A, EConsoleVariableFlags B)
{
    return static_cast<EConsoleVariableFlags>(static_cast<uint32>(A) & static_cast<uint32>(B));
}

constexpr EConsoleVariableFlags operator~(EConsoleVariableFlags A)
{
    return static_cast<EConsoleVariableFlags>(~static_cast<uint32>(A));
}

// "Constructor", "Console" ...: the name of the SetBy part of the flags.
const char* GetConsoleVariableSetByName(EConsoleVariableFlags Flags);
