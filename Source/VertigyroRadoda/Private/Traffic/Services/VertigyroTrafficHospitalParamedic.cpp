// The paramedic a hospital keeps on its roof for the medevac hand-overs.
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "OriginalData/City/CityFile.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Traffic/Services/VertigyroServicePeople.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

#include <algorithm>
#include <optional>

namespace
{
namespace Attribute = VertigyroBehaviorAttribute;
using VertigyroServicePeople::IsFree;
using VertigyroServicePeople::IsGone;

constexpr uint8 HospitalCode = 209;
constexpr int32 ParamedicBehaviorClass = 12;
} // namespace

// Returns the first match in list order, not the nearest. The distance is planar, so a paramedic
// up on the roof counts the same as one at street level.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::FindIdleParamedic(const FVector& Centre, double RadiusCm) const
{
    for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : PedestrianAgents)
    {
        AVertigyroGroundAgent* const Person = Weak.Get();
        if (!IsGone(Person) && Person->InitialPersonState == EVertigyroPersonState::HospitalWorker &&
            Person->MissionEventId == -1 && IsFree(*Person) && Person->Person.Attributes[Attribute::Present] != 0 &&
            FVector::DistSquared2D(Person->GetActorLocation(), Centre) <= RadiusCm * RadiusCm)
        {
            return Person;
        }
    }
    return nullptr;
}

// Puts a paramedic on post at a hospital tile, reusing an idle one nearby before spawning. Returns
// null for a tile off the map or with another building, while the respawn delay runs, or when the
// spawn fails.
AVertigyroGroundAgent* AVertigyroTrafficSystemActor::SpawnHospitalParamedic(int32 TileX, int32 TileY)
{
    const UWorld* const World = GetWorld();
    FVector Hospital;
    if (!World || TileX < 0 || TileY < 0 || TileX >= CityTilesPerSide || TileY >= CityTilesPerSide ||
        GetTileBuildingCode(TileX, TileY) != HospitalCode || !TileToWorld(TileX, TileY, Hospital))
    {
        return nullptr;
    }
    // The reach grows with the building: size 3 gives three tile lengths, and a size below 1
    // counts as 1 so the radius never shrinks to nothing.
    const double SearchRadius = static_cast<double>(std::max(GetBuildingSizeAt(TileX, TileY), 1)) * EffectiveTileSize;
    FVector RoofPoint;
    float RoofHalfWidth = 0.0f;
    const bool bRoofPost = FindBuildingRoofPost(TileX, TileY, RoofPoint, RoofHalfWidth);
    const FIntPoint Tile(TileX, TileY);
    const double Now = World->GetTimeSeconds();
    const auto Post = [&](AVertigyroGroundAgent* Paramedic)
    {
        if (bRoofPost)
        {
            Paramedic->SetHospitalPost(RoofPoint, RoofHalfWidth);
        }
        else
        {
            Paramedic->SetHospitalPostFlag(true);
        }
        // Stamped for a reused paramedic too, so the delay counts from the last time one was
        // posted here, not from the last spawn.
        HospitalParamedicTimes[Tile] = Now;
        return Paramedic;
    };

    if (AVertigyroGroundAgent* const Idle = FindIdleParamedic(Hospital, SearchRadius))
    {
        return Post(Idle);
    }
    const auto Last = HospitalParamedicTimes.find(Tile);
    const double Delay = std::max(HospitalParamedicRespawnDelaySeconds, 0.0f);
    // With a delay of 30 and a last post at 100, a call at 120 is refused and one at 130 goes
    // through. A negative difference, from a clock that now reads earlier than the stamp, doesn't
    // block the spawn.
    if (Last != HospitalParamedicTimes.end() && Now - Last->second >= 0.0 && Now - Last->second < Delay)
    {
        return nullptr;
    }
    if (!SpawnPedestrianAtTile(TileX, TileY, ParamedicBehaviorClass, EVertigyroPersonState::HospitalWorker, -1, -1,
                               std::nullopt, true, true))
    {
        return nullptr;
    }
    // The spawn result serves only as success or failure, so the newcomer is found by the same
    // search, which had found nobody a moment ago. If it still finds nobody, no time is stamped
    // and the next call may spawn again.
    AVertigyroGroundAgent* const Spawned = FindIdleParamedic(Hospital, SearchRadius);
    return Spawned ? Post(Spawned) : nullptr;
}
