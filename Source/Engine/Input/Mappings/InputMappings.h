#pragma once

// The mapping records of the input settings, as Input.ini holds them:
//   ActionMappings=(ActionName="Jump",bShift=False,bCtrl=False,bAlt=False,bCmd=False,Key=SpaceBar)
//   AxisMappings=(AxisName="MoveForward",Scale=1.000000,Key=W)
//   AxisConfig=(AxisKeyName="MouseX",AxisProperties=(DeadZone=0.000000,Sensitivity=0.070000,Exponent=1.000000,bInvert=False))

#include "Core/Strings/Name.h"
#include "Input/Keys/Keys.h"

struct FInputActionKeyMapping
{
    FName ActionName;
    FKey Key;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    bool bCmd = false;

    FInputActionKeyMapping() = default;
    FInputActionKeyMapping(FName InActionName, FKey InKey, bool bInShift = false, bool bInCtrl = false,
                           bool bInAlt = false, bool bInCmd = false)
        : ActionName(InActionName), Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
    {
    }

    bool operator==(const FInputActionKeyMapping& Other) const
    {
        return ActionName == Other.ActionName && Key == Other.Key && bShift == Other.bShift && bCtrl == Other.bCtrl &&
               bAlt == Other.bAlt && bCmd == Other.bCmd;
    }
    // By name, then key (both ignoring case): the order the settings are saved in.
    bool operator<(const FInputActionKeyMapping& Other) const
    {
        const int32 ByName = ActionName.Compare(Other.ActionName);
        return ByName != 0 ? ByName < 0 : Key < Other.Key;
    }
};

struct FInputAxisKeyMapping
{
    FName AxisName;
    FKey Key;
    float Scale = 1.0f;

    FInputAxisKeyMapping() = default;
    FInputAxisKeyMapping(FName InAxisName, FKey InKey, float InScale = 1.0f)
        : AxisName(InAxisName), Key(InKey), Scale(InScale)
    {
    }

    bool operator==(const FInputAxisKeyMapping& Other) const
    {
        return AxisName == Other.AxisName && Key == Other.Key && Scale == Other.Scale;
    }
    bool operator<(const FInputAxisKeyMapping& Other) const
    {
        const int32 ByName = AxisName.Compare(Other.AxisName);
        return ByName != 0 ? ByName < 0 : Key < Other.Key;
    }
};

// How an analog key's raw value becomes its value: dead zone, then sensitivity, exponent, invert.
struct FInputAxisProperties
{
    // Part of the range around zero that reads as zero; the rest is stretched back to 0..1.
    float DeadZone = 0.2f;
    float Sensitivity = 1.0f;
    float Exponent = 1.0f;
    bool bInvert = false;
};

struct FInputAxisConfigEntry
{
    FName AxisKeyName;
    FInputAxisProperties AxisProperties;
};
