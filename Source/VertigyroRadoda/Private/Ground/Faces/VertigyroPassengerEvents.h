#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "World/Subsystems/WorldSubsystem.h"

class UObject;

// The mission event whose passenger left the carrier before the mission was served.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnVertigyroPassengerOwed, int32);

// What people report of their passengers to the floors above them, one per world; the mission
// system listens while it plays.
class UVertigyroPassengerEvents : public UWorldSubsystem
{
    DECLARE_CLASS(UVertigyroPassengerEvents, UWorldSubsystem)

public:
    // Null without object, world or subsystem.
    static UVertigyroPassengerEvents* Get(const UObject* WorldContextObject);

    FOnVertigyroPassengerOwed OnPassengerOwed;
};
