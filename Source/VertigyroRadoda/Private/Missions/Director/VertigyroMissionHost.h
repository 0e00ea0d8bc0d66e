#pragma once

#include "Core/CoreTypes.h"

struct FVertigyroMissionFlame;
struct FVertigyroMissionMessage;

// The only way the mission director acts on the world. Tiles are 0..127; values marked 16.16 are
// original fixed-point numbers. No operation reports errors: a failure is its neutral result
// (false, 0, 1 for a building size, 64, 64 for the player tiles). The slot order is fixed.
class IVertigyroMissionHost
{
public:
    virtual ~IVertigyroMissionHost() = default;

    virtual uint8 GetTileBuildingCode(int32 X, int32 Y) = 0;
    virtual int32 GetBuildingSize(int32 X, int32 Y) = 0; // footprint side in tiles
    virtual int32 GetRoofHeight(int32 X, int32 Y) = 0;   // 16.16 units above the terrain, 0 when none
    virtual bool GetPlayerViewTile(int32& OutX, int32& OutY) = 0;
    virtual bool GetPlayerPawnTile(int32& OutX, int32& OutY) = 0;
    virtual bool IsPlayerOnFoot() = 0;
    virtual bool IsHangarMenuOpen() = 0;
    virtual void OnBuildingFireStarted(int32 X, int32 Y, int32 EventId) = 0;
    virtual bool StartPlaneCrash(int32 EventId) = 0;
    virtual bool StartTrainCrash(int32 EventId) = 0;
    virtual bool StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX, int32& OutY) = 0;
    virtual bool StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY) = 0;
    virtual bool SpawnRobberCar(int32 EventId, int32 X, int32 Y, int32 Value) = 0;
    virtual bool ClaimJamVehicle(int32 EventId, int32& OutX, int32& OutY) = 0;
    virtual void ReleaseEventVehicles(int32 EventId) = 0;
    virtual bool PickCarFireVehicle(int32 EventId, int32& OutX, int32& OutY) = 0;
    virtual bool FindFreeTileNear(int32 X, int32 Y, int32& OutX, int32& OutY) = 0;
    // BehaviorClass -1 draws a random person class.
    virtual bool SpawnEventPerson(int32 Role, int32 BehaviorClass, int32 X, int32 Y, int32 EventId) = 0;
    virtual bool FindRiotCentre(int32 EventId, int32& InOutX, int32& InOutY) = 0;
    virtual void ReservedHook() = 0; // never called by the director
    virtual void OnFlameAdded(const FVertigyroMissionFlame& Flame, int32 FlameIndex) = 0;
    virtual void OnFlameRemoved(int32 FlameIndex) = 0;
    virtual void OnFlameClimbed(const FVertigyroMissionFlame& Flame, int32 FlameIndex) = 0;
    // Takes its debris draws from the director's generator.
    virtual void DemolishBuilding(int32 X, int32 Y, int32 BuildingSize) = 0;
    virtual void OnFlamePulse(const FVertigyroMissionFlame& Flame, int32 EventId) = 0;
    virtual void PostMessage(const FVertigyroMissionMessage& Message) = 0;
    virtual void QueueSound(int32 Slot, int32 Unused) = 0; // the second argument is ignored
    virtual void PlaySound(int32 Slot) = 0;
};
