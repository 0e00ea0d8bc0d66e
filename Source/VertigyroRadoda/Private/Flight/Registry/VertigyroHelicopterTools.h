#pragma once

#include "Core/CoreTypes.h"

#include <string_view>

// The helicopter's tools and megaphone messages by number, and how a tool came to the pilot.

enum class EVertigyroHelicopterTool : uint8
{
    WaterBucket = 0,
    WaterCannon = 1,
    Megaphone = 2,
    RescueHarness = 3,
    TearGas = 4,
    VuvedeMissile = 5,
    VuvedeMachineGun = 6,
    // Also the stored value for "no tool".
    Count = 7,
};

enum class EVertigyroToolAvailability : uint8
{
    Career = 0,
    DebugGrant = 1,
    Model = 2,
    Unavailable = 3,
};

enum class EVertigyroMegaphoneMessage : uint8
{
    ReportTraffic = 0,
    StopCriminal = 1,
    Evacuate = 2,
    Disperse = 3,
    Greet = 4,
    Count = 5,
};

// Numbers past the last tool (a saved byte, a console argument) name the last tool.
std::string_view GetToolDisplayName(uint8 ToolNumber);
// Numbers past the last message name the last message.
std::string_view GetMegaphoneMessageName(uint8 MessageNumber);
