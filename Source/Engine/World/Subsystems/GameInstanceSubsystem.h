#pragma once

#include "World/Subsystems/Subsystem.h"

class UGameInstance;

// A subsystem made with the game instance: it survives every map travel and goes with the game.
class UGameInstanceSubsystem : public USubsystem
{
    DECLARE_CLASS(UGameInstanceSubsystem, USubsystem)

    UGameInstance* GetGameInstance() const;
};
