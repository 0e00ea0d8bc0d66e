/*
 * Lights building fires, burns them upwards, spreads them to neighbouring tiles and puts them out.
 * A burning building holds one record in BuildingFires that counts its flames, and each flame in
 * Flames points back to that record by index. IgniteBuilding fills a record with flames through
 * AddFlame, so the record must be allocated first. TickFlames ages the flames and DouseFiresAt
 * weakens them; both end a flame through ExtinguishFire, which lets ReleaseFireCell free the
 * record after the last one. Event counters and rewards change only through notices, and the
 * random draws come in a fixed order.
 */
#include "Missions/Director/VertigyroMissionArithmetic.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace
{
namespace Notice = EVertigyroMissionNotice;

constexpr int32 One = 1 << 16; // 1.0 in 16.16
constexpr int32 TileUnits = 64 * One;
constexpr int32 DefaultStoreyHeight = 32 * One;
constexpr int32 PulsePeriod = One / 2;
constexpr int32 DousingWarmth = 3 * One; // wet flames burn longer
// Zero cannot serve as a modulus, so a place must be compared with this value before any remainder
// is taken.
constexpr int32 NoCondition = 0;

// Timers and heights may come from a saved game: their 16.16 sums wrap instead of overflowing.
int32 WrapAdd(int32 A, int32 B)
{
    return static_cast<int32>(static_cast<uint32>(A) + static_cast<uint32>(B));
}

// One place a flame may take on a building: offsets in whole original units, the face, and the
// modulus a draw must be a multiple of (NoCondition: always placed, without a draw).
struct FFlamePlace
{
    int32 OffsetX;
    int32 OffsetZ;
    int32 Face;
    int32 Modulus;
};

// Face follows the side of the building: 2 at positive Z, 4 at negative Z, 8 at positive X and 16
// at negative X, and the larger tables keep to this. A modulus of 10 lights the place on one draw
// in ten. This table costs seven draws per ignition, so adding or reordering rows shifts every
// later random result.
constexpr FFlamePlace SizeTwoPlaces[] = {
    {-32, 48, 2, NoCondition}, {32, 48, 2, 10}, {-32, -48, 4, 5},  {32, -48, 4, 10},
    {-48, 32, 16, 7},          {48, 32, 8, 10}, {-48, -32, 16, 6}, {48, -32, 8, 10},
};
constexpr FFlamePlace SizeThreePlaces[] = {
    {80, 64, 8, NoCondition}, {80, 0, 8, 10},     {80, -64, 8, 3}, {-80, 64, 16, 10},
    {-80, 0, 16, 4},          {-80, -64, 16, 10}, {64, 80, 2, 10}, {0, 80, 2, 8},
    {-64, 80, 2, 10},         {64, -80, 4, 9},    {0, -80, 4, 3},  {-64, -80, 4, NoCondition},
};
constexpr FFlamePlace SizeFourPlaces[] = {
    {112, 96, 8, NoCondition},
    {112, 32, 8, 3},
    {112, -32, 8, NoCondition},
    {112, -96, 8, 5},
    {-112, 96, 16, 10},
    {-112, 32, 16, 7},
    {-112, -32, 16, NoCondition},
    {-112, -96, 16, 7},
    {96, 112, 2, 8},
    {32, 112, 2, 10},
    {-32, 112, 2, 10},
    {-96, 112, 2, 4},
    {96, -112, 4, 10},
    {32, -112, 4, 6},
    {-32, -112, 4, 3},
    {-96, -112, 4, NoCondition},
};
constexpr FFlamePlace OneTilePlaces[] = {{0, -16, 0, 10}, {0, 16, 0, NoCondition}};

// Sizes outside 2 to 4, zero and negative ones included, get the one-tile places. Every table has
// at least one unconditional place, so bad luck in the draws alone cannot leave a building without
// flames.
std::span<const FFlamePlace> FlamePlacesForSize(int32 Size)
{
    switch (Size)
    {
    case 2:
        return SizeTwoPlaces;
    case 3:
        return SizeThreePlaces;
    case 4:
        return SizeFourPlaces;
    default:
        return OneTilePlaces;
    }
}

// The director's frame: tile y runs along X, tile x against Z.
int64 FrameX(int32 TileY, int32 OffsetX)
{
    // The tile is widened before the multiplication because TileUnits is 4194304: from tile 512
    // on, the product no longer fits in 32 bits.
    return static_cast<int64>(TileY) * TileUnits + OffsetX;
}

int64 FrameZ(int32 TileX, int32 OffsetZ)
{
    return static_cast<int64>(OffsetZ) - static_cast<int64>(TileX) * TileUnits;
}
} // namespace

bool FVertigyroMissionDirector::IsBurnableBuildingCode(int32 Code)
{
    return IsEventTileCode(Code);
}

// Returns a pointer into BuildingFires, or null when the flame's index lies outside the array, so
// callers test the result before using it.
FVertigyroBuildingFire* FVertigyroMissionDirector::FindBuildingFireOf(const FVertigyroMissionFlame& Flame)
{
    const int32 Index = Flame.BuildingFireIndex;
    return Index >= 0 && Index < static_cast<int32>(BuildingFires.size()) ? &BuildingFires[Index] : nullptr;
}

// Takes the first free record and marks it active at once with no flames counted; returns -1 when
// all are in use. A caller that then fails to light a flame must reset the record itself, because
// ReleaseFireCell only frees a record when one of its flames goes out.
int32 FVertigyroMissionDirector::AllocateBuildingFire(int32 X, int32 Y)
{
    for (int32 Index = 0; Index < static_cast<int32>(BuildingFires.size()); ++Index)
    {
        if (!BuildingFires[Index].bActive)
        {
            BuildingFires[Index] = {true, X, Y, 0, false};
            return Index;
        }
    }
    return -1;
}

// Returns true once at least one flame is burning. On failure the record is left as allocated, and
// cleaning it up is the caller's job. bInitial marks the event's first fire: its flames bring no
// spread penalty and its size sets the event's bonuses.
bool FVertigyroMissionDirector::IgniteBuilding(int32 BuildingFireIndex, int32 X, int32 Y, int32 EventId, bool bInitial)
{
    // Both refusals come before the first draw, so a tile that is already burning or cannot burn
    // leaves the random sequence untouched.
    for (const FVertigyroMissionFlame& Flame : Flames)
    {
        if (Flame.bActive && Flame.TileX == X && Flame.TileY == Y)
        {
            return false;
        }
    }
    if (!IsBurnableBuildingCode(Host != nullptr ? Host->GetTileBuildingCode(X, Y) : 0))
    {
        return false;
    }

    const int32 Size = Host != nullptr ? Host->GetBuildingSize(X, Y) : 1;
    int32 Placed = 0;
    for (const FFlamePlace& Place : FlamePlacesForSize(Size))
    {
        // A conditional place takes its draw even when no flame can be added.
        const bool bChosen = Place.Modulus == NoCondition || DrawRandom() % Place.Modulus == 0;
        if (bChosen &&
            AddFlame(BuildingFireIndex, X, Y, Place.OffsetX * One, Place.OffsetZ * One, Place.Face, EventId, bInitial))
        {
            ++Placed;
        }
    }
    // Since an unconditional place was tried, getting here means AddFlame refused: no free flame
    // slot, a bad record index or a size below 1. No notice has been sent yet, so the event's
    // counters are unchanged.
    if (Placed == 0)
    {
        return false;
    }

    HandleNotice(Notice::BuildingIgnited, EventId, 1, bInitial);
    if (bInitial)
    {
        if (FVertigyroMissionEvent* Event = FindEvent(EventId))
        {
            // Only the first building sets the bonuses; a later spread leaves them alone. A size
            // of 3 gives three times the per-size amounts, which AwardEvent pays when the area is
            // saved.
            Event->BonusCash = HoldToInt32(static_cast<int64>(Size) * Tuning.FireBonusCashPerSize);
            Event->BonusPoints = HoldToInt32(static_cast<int64>(Size) * Tuning.FireBonusPointsPerSize);
        }
    }
    if (Host != nullptr)
    {
        Host->OnBuildingFireStarted(X, Y, EventId);
    }
    return true;
}

// Adds a further fire to an event that already exists. It passes bInitial as false, so the new
// flames are rated as spread and the event's bonuses stay as they were.
bool FVertigyroMissionDirector::IgniteBuildingForEvent(int32 X, int32 Y, int32 EventId)
{
    if (Host == nullptr || !IsBurnableBuildingCode(Host->GetTileBuildingCode(X, Y)) || FindEventIndex(EventId) < 0)
    {
        return false;
    }
    const int32 Record = AllocateBuildingFire(X, Y);
    if (Record < 0)
    {
        return false;
    }
    if (!IgniteBuilding(Record, X, Y, EventId, false))
    {
        // Without this reset the slot would stay active with no flames and could not be allocated
        // again.
        BuildingFires[Record] = FVertigyroBuildingFire();
        return false;
    }
    return true;
}

bool FVertigyroMissionDirector::AddFlame(int32 BuildingFireIndex, int32 X, int32 Y, int32 OffsetX, int32 OffsetZ,
                                         int32 Face, int32 EventId, bool bNoReward)
{
    int32 FlameIndex = 0;
    while (FlameIndex < static_cast<int32>(Flames.size()) && Flames[FlameIndex].bActive)
    {
        ++FlameIndex;
    }
    // All refusals come before the first write, so a failed call leaves the slot, the counters and
    // the host as they were.
    if (FlameIndex >= static_cast<int32>(Flames.size()) || BuildingFireIndex < 0 ||
        BuildingFireIndex >= static_cast<int32>(BuildingFires.size()))
    {
        return false;
    }
    const int32 Size = Host != nullptr ? Host->GetBuildingSize(X, Y) : 1;
    if (Size < 1)
    {
        return false;
    }
    const int32 Roof = Host != nullptr ? Host->GetRoofHeight(X, Y) : 0;

    FVertigyroMissionFlame& Flame = Flames[FlameIndex];
    Flame.bActive = true;
    Flame.Face = Face;
    Flame.OffsetX = OffsetX;
    Flame.OffsetZ = OffsetZ;
    Flame.Height = 0;
    Flame.TileX = X;
    Flame.TileY = Y;
    Flame.bHasHeight = Roof > 0 ? 1 : 0;
    Flame.EventId = EventId;
    Flame.BuildingFireIndex = BuildingFireIndex;
    // The roof height is shared out over as many storeys as the building is tiles wide. A roof of
    // 96.0 on size 3 gives storeys of 32.0 with two left to climb, so the flame burns at 0, 32 and
    // 64. With no roof height bHasHeight stays 0 and the flame does not climb.
    Flame.StoreyHeight = Size > 1 ? Roof / Size : DefaultStoreyHeight;
    Flame.StoreysLeft = Size - 1;
    // Higher tiers make flames harder to douse and quicker to burn: tier 3 adds 60 to the base
    // strength and takes 40.0 off the burn time. TickFlames repeats both formulas when a flame
    // climbs, so they must be changed together.
    Flame.Strength = Tuning.FlameStrengthBase + 20 * Tier;
    Flame.PulseTimer = PulsePeriod;
    Flame.BurnTimer = Tuning.FlameBurnSeconds - 20 * One * (Tier - 1);

    HandleNotice(Notice::FlameStarted, EventId, 1, bNoReward);
    ++ActiveFlameCount;
    // Pairs with the decrement in ReleaseFireCell; the building is released when this count gets
    // back to zero.
    AddHeld(BuildingFires[BuildingFireIndex].FlameCount, 1);
    if (Host != nullptr)
    {
        Host->OnFlameAdded(Flame, FlameIndex);
    }
    return true;
}

void FVertigyroMissionDirector::TickFlames()
{
    if (ActiveFlameCount < 1)
    {
        return;
    }
    // A rooftop rescue can start once a flame has less than this left to burn, for example 100.0
    // at tier 2.
    const int32 RooftopBurnTime = (5 * Tier + 15) * 4 * One;
    const int32 SpreadInterval = Tuning.SpreadIntervalSeconds - 4 * One * (Tier - 1);
    // The draw succeeds once in this many tries. A base of 30 gives one in 30 at tier 1 and one in
    // 10 at tier 3; the floor of 1 keeps the remainder below from dividing by zero.
    const int32 SpreadChance = std::max(Tuning.SpreadChanceBase + 10 - 10 * Tier, 1);

    // Flames lit during the pass at a later index burn in the same pass, as in the original.
    for (int32 Index = 0; Index < static_cast<int32>(Flames.size()); ++Index)
    {
        FVertigyroMissionFlame& Flame = Flames[Index];
        if (!Flame.bActive)
        {
            continue;
        }

        FVertigyroBuildingFire* Building = FindBuildingFireOf(Flame);
        // The flag is set only when CreateEvent succeeds, so a refused event is tried again on
        // later passes, while a building gets at most one rooftop event per fire.
        if (Building != nullptr && !Building->bRooftopEventStarted && Tier > 1 && Flame.BurnTimer < RooftopBurnTime &&
            Host != nullptr && HasRooftopProperty(Host->GetTileBuildingCode(Flame.TileX, Flame.TileY)))
        {
            if (CreateEvent(Flame.TileX, Flame.TileY, EVertigyroMissionEventType::RooftopRescue) != -1)
            {
                Building->bRooftopEventStarted = true;
            }
        }

        Flame.BurnTimer = WrapAdd(Flame.BurnTimer, -SmoothedDeltaTime);
        if (Flame.BurnTimer < 1)
        {
            if (Flame.StoreysLeft <= 0)
            {
                ExtinguishFire(Index, false);
            }
            else if (Flame.bHasHeight != 0)
            {
                Flame.Height = WrapAdd(Flame.Height, Flame.StoreyHeight);
                --Flame.StoreysLeft;
                // Each climb restores full strength, so water already spent on the flame no longer
                // counts.
                Flame.Strength = Tuning.FlameStrengthBase + 20 * Tier;
                Flame.BurnTimer = Tuning.FlameBurnSeconds - 20 * One * (Tier - 1);
                if (Host != nullptr)
                {
                    Host->OnFlameClimbed(Flame, Index);
                }
            }
            else
            {
                // The timer stays expired, so the next pass burns the flame out unless dousing has
                // given it more time first.
                Flame.StoreysLeft = 0;
            }
            continue;
        }

        Flame.PulseTimer = WrapAdd(Flame.PulseTimer, -SmoothedDeltaTime);
        if (Flame.PulseTimer < 1)
        {
            Flame.PulseTimer = PulsePeriod;
            if (Host != nullptr)
            {
                Host->OnFlamePulse(Flame, Flame.EventId);
            }
        }

        // One clock for the whole city, fed by every burning flame: larger fires spread more often.
        SpreadAccumulator = WrapAdd(SpreadAccumulator, SmoothedDeltaTime);
        // With ten flames burning, an interval of 20.0 is passed after little more than 2.0 of
        // frame time.
        if (SpreadAccumulator <= SpreadInterval)
        {
            continue;
        }
        // The clock restarts whether or not the draw succeeds, and any time beyond the interval is
        // dropped.
        SpreadAccumulator = 0;
        if (DrawRandom() % SpreadChance != 0)
        {
            continue;
        }
        static constexpr int32 Directions[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // The direction is drawn before the event is tested, so a flame without an event uses up
        // the same draws although it does not spread.
        const int32 Direction = DrawRandom() % 4;
        if (Flame.EventId == -1)
        {
            continue;
        }
        const int32 NeighbourX = WrapAdd(Flame.TileX, Directions[Direction][0]);
        const int32 NeighbourY = WrapAdd(Flame.TileY, Directions[Direction][1]);
        bool bNeighbourBurning = false;
        for (const FVertigyroMissionFlame& Other : Flames)
        {
            const FVertigyroBuildingFire* OtherBuilding = Other.bActive ? FindBuildingFireOf(Other) : nullptr;
            if (OtherBuilding != nullptr && OtherBuilding->TileX == NeighbourX && OtherBuilding->TileY == NeighbourY)
            {
                bNeighbourBurning = true;
                break;
            }
        }
        if (bNeighbourBurning)
        {
            continue;
        }
        const int32 Record = AllocateBuildingFire(NeighbourX, NeighbourY);
        if (Record >= 0 && !IgniteBuilding(Record, NeighbourX, NeighbourY, Flame.EventId, false))
        {
            // A neighbour that cannot burn is refused by IgniteBuilding, and the record goes back
            // to the pool.
            BuildingFires[Record] = FVertigyroBuildingFire();
        }
    }
}

// Returns how many flames the water hit, counting those it has just put out. Reach is a square
// around the point, tested on X and Z separately; flame height plays no part.
int32 FVertigyroMissionDirector::DouseFiresAt(int32 TileX, int32 TileY, int32 OffsetX, int32 OffsetZ, int32 Amount)
{
    if (ActiveFlameCount < 1)
    {
        return 0;
    }
    // Higher tiers shrink the reach by 8 units each: a base of 32 units leaves 16 at tier 3.
    const int64 Radius = static_cast<int64>(Tuning.DouseRadiusUnits) - 8 * static_cast<int64>(One) * (Tier - 1);
    // The factor drops by 3 for each tier above the first. A base of 10 at tier 3 gives 4, so an
    // amount of 5 takes off 20. The floor at zero keeps water from strengthening a flame.
    const int64 Decrement = std::max<int64>(static_cast<int64>(Amount) * (Tuning.DouseFactorBase - 3 * Tier + 3), 0);
    const int64 PointX = FrameX(TileY, OffsetX);
    const int64 PointZ = FrameZ(TileX, OffsetZ);

    int32 Wetted = 0;
    for (int32 Index = 0; Index < static_cast<int32>(Flames.size()); ++Index)
    {
        FVertigyroMissionFlame& Flame = Flames[Index];
        if (!Flame.bActive)
        {
            continue;
        }
        const int64 DistanceX = std::llabs(PointX - FrameX(Flame.TileY, Flame.OffsetX));
        const int64 DistanceZ = std::llabs(PointZ - FrameZ(Flame.TileX, Flame.OffsetZ));
        // The extra burn time reaches a full tile whatever the radius is, so near misses also
        // delay the flame's next climb or burnout.
        if (DistanceX < TileUnits && DistanceZ < TileUnits)
        {
            Flame.BurnTimer = WrapAdd(Flame.BurnTimer, DousingWarmth);
        }
        if (DistanceX < Radius && DistanceZ < Radius)
        {
            Flame.Strength = HoldToInt32(static_cast<int64>(Flame.Strength) - Decrement);
            ++Wetted;
            // A flame at exactly zero still burns. From a strength of 120 with 20 off per hit, the
            // sixth hit leaves 0 and the seventh puts it out.
            if (Flame.Strength < 0)
            {
                ExtinguishFire(Index, true);
            }
        }
    }
    return Wetted;
}

void FVertigyroMissionDirector::ExtinguishFire(int32 FlameIndex, bool bByWater)
{
    if (FlameIndex < 0 || FlameIndex >= static_cast<int32>(Flames.size()) || !Flames[FlameIndex].bActive)
    {
        return;
    }
    FVertigyroMissionFlame& Flame = Flames[FlameIndex];
    // Cleared first so that ReleaseFireCell, when it looks for another flame of the event, cannot
    // pick this one. The slot's other fields stay readable for the rest of the call.
    Flame.bActive = false;
    --ActiveFlameCount;
    HandleNotice(bByWater ? Notice::FlameDoused : Notice::FlameBurnedOut, Flame.EventId, 1, false);

    const FVertigyroBuildingFire* Building = FindBuildingFireOf(Flame);
    // Must be read before ReleaseFireCell, which resets the record when the last flame goes.
    const bool bLastFlame = Building != nullptr && Building->FlameCount <= 1;
    ReleaseFireCell(FlameIndex, bByWater ? Notice::AreaSaved : Notice::AreaDestroyed);
    if (Host == nullptr)
    {
        return;
    }
    Host->OnFlameRemoved(FlameIndex);
    // The last flame alone decides the building's fate: it is demolished if that flame burned out,
    // even when the others were doused.
    if (bLastFlame && !bByWater)
    {
        Host->DemolishBuilding(Flame.TileX, Flame.TileY, Host->GetBuildingSize(Flame.TileX, Flame.TileY));
    }
}

void FVertigyroMissionDirector::ReleaseFireCell(int32 FlameIndex, int32 NoticeCode)
{
    if (FlameIndex < 0 || FlameIndex >= static_cast<int32>(Flames.size()))
    {
        return;
    }
    const FVertigyroMissionFlame& Flame = Flames[FlameIndex];
    FVertigyroBuildingFire* Building = FindBuildingFireOf(Flame);
    if (Building == nullptr)
    {
        return;
    }
    AddHeld(Building->FlameCount, -1);
    if (Building->FlameCount > 0)
    {
        return;
    }
    *Building = FVertigyroBuildingFire();
    HandleNotice(NoticeCode, Flame.EventId, 1, false);

    const FVertigyroMissionEvent* Event = FindEvent(Flame.EventId);
    // The marker moves only if it stood on the tile that has just been freed; an event marked
    // elsewhere keeps its place.
    if (Event == nullptr || Event->TileX != Flame.TileX || Event->TileY != Flame.TileY)
    {
        return;
    }
    // The event's marker moves on to its next burning flame, if any is left.
    for (const FVertigyroMissionFlame& Other : Flames)
    {
        if (Other.bActive && Other.EventId == Flame.EventId)
        {
            FVertigyroMissionNotice Move;
            Move.Code = Notice::SetTile;
            Move.EventId = Flame.EventId;
            Move.X = Other.TileX;
            Move.Y = Other.TileY;
            // Sent as a full record because HandleNotice has no way to pass the tile.
            ApplyNotice(Move);
            return;
        }
    }
}
