#pragma once

#include "Core/CoreTypes.h"

// The director's fixed tuning. Never changed and not saved; 16.16 values are given as their exact
// raw integers where the original engine held them that way.
struct FVertigyroMissionTuning
{
    int32 MaxEventsBase = 2;                   // most running events = tier + this
    int32 ScheduleIntervalSeconds = 380 << 16; // 16.16, countdown after an event starts
    int32 FreeSlotSpeedupSeconds = 13107;      // 16.16 (0.2), extra countdown per tick and free slot
    int32 UfoCash = 2000;
    int32 UfoPoints = 1000;
    int32 RescueTimeSeconds = 600 << 16; // 16.16, boat and train rescues; the nag period is an eighth
    int32 RiotCash = 725;
    int32 RiotPoints = 505;
    int32 RescueCash = 200;
    int32 RescuePoints = 100;
    int32 RescuedCash = 50;
    int32 TransportCash = 100;
    int32 TransportPoints = 50;
    int32 TransportedCash = 20;
    int32 PickedUpCash = 10;
    int32 MedevacCash = 200;
    int32 MedevacPoints = 100;
    int32 MedevacedCash = 30;
    int32 FireBonusCashPerSize = 150;
    int32 FireBonusPointsPerSize = 100;
    int32 FireSpreadCash = 0;
    int32 FireSpreadPoints = 50;
    int32 CarFireCash = 100;
    int32 CarFirePoints = 50; // also the penalty of a burned vehicle
    int32 DebrisCash = 50;
    int32 DebrisPoints = 50;
    int32 FlameSpreadPenalty = 20;
    int32 FlameDousedCash = 50;
    int32 AreaSavedCash = 150;
    int32 DebrisDousedCash = 20;
    int32 VehicleDousedCash = 30;
    int32 CarUnjammedCash = 0;
    int32 CrimeCash = 500;
    int32 CrimePoints = 300;
    int32 SpeederCash = 200;
    int32 SpeederPoints = 100;
    int32 WaitingForPoliceCash = 5;
    int32 TrafficJamCash = 100;
    int32 TrafficJamPoints = 50;
    int32 DeathPenalty = 0;
    int32 FlameStrengthBase = 2444492;
    int32 DouseFactorBase = 21;
    int32 FlameBurnSeconds = 12471500;     // 16.16, about 190.3
    int32 SpreadIntervalSeconds = 2274099; // 16.16, about 34.7
    int32 SpreadChanceBase = 224;
    int32 DouseRadiusUnits = 2877030; // 16.16, about 43.9

    bool operator==(const FVertigyroMissionTuning&) const = default;
};
