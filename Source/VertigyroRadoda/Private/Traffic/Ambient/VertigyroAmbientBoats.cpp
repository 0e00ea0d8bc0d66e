#include "Core/Math/MathUtility.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/VertigyroAmbientVehiclesActor.h"

#include <algorithm>

void AVertigyroAmbientVehiclesActor::RandomizeBoatSpeed(FVertigyroAmbientBoat& Boat)
{
    float Units = static_cast<float>(10 + DrawBelow(8));
    if (Boat.Type == AmbientRescueBoatType)
    {
        const IVertigyroAmbientMissions* const Missions = FindMissionSystem();
        const int32 Tier = Missions ? Missions->GetCityTier() : 1;
        Units /= static_cast<float>(std::max(1, 5 - Tier));
    }
    Boat.BaseSpeed = Units * GetOriginalUnitCm();
    Boat.Speed = Boat.BaseSpeed;
}
