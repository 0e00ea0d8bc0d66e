/*
 * Lays out a square of buildings by arithmetic on the tile coordinates, then sets it alight
 * through the director's own allocate, ignite and add-flame calls. Buildings have to be ignited
 * before the flame table is filled, because flames are added only to fire records that are already
 * active.
 */
#include "Fixtures/Cities/BurningCity.h"

#include "Core/Serialization/MemoryWriter.h"
#include "Fixtures/Missions/MissionDirectorTestEvents.h"

#include <algorithm>
#include <string>

FBurningCity::FBurningCity(int32 Tier, uint32 Seed, int32 MaxBuildingSize, bool bQuiet)
{
    Host.bQuiet = bQuiet;
    Host.Director = &Director;
    Director.Init(&Host, Seed);
    Director.Tier = Tier;
    for (int32 Y = FirstTile; Y < FirstTile + Side; ++Y)
    {
        for (int32 X = FirstTile; X < FirstTile + Side; ++X)
        {
            // With a maximum of 4, tile (40, 40) gives 120 % 4 = 0 and so size 1, and (41, 40)
            // gives size 2. A maximum below 1 counts as 1, which keeps the remainder defined.
            const int32 Size = 1 + (X + 2 * Y) % std::max(MaxBuildingSize, 1);
            const int32 Roof = (3 * X + Y) % 5 == 0 ? 0 : Size * (40 << 16);
            Host.SetBuilding(X, Y, BuildingCode, Size, Roof);
        }
    }
}

FVertigyroMissionEvent& FBurningCity::AddFireEvent(int32 Id)
{
    return AddTestEvent(Director, Id, EVertigyroMissionEventType::BuildingFire);
}

int32 FBurningCity::IgniteBuildings(int32 Count, const std::vector<int32>& EventIds)
{
    int32 Burning = 0;
    for (int32 Tile = 0; Tile < Side * Side && Burning < Count && !EventIds.empty(); ++Tile)
    {
        const int32 X = FirstTile + Tile % Side;
        const int32 Y = FirstTile + Tile / Side;
        if ((X + Y) % 2 != 0)
        {
            continue; // every other tile, so that each fire has somewhere to spread
        }
        const int32 Record = Director.AllocateBuildingFire(X, Y);
        if (Record < 0)
        {
            break;
        }
        // The event follows the number burning, not the tile, so a building that fails to catch
        // does not use up an event's turn. With three ids, the fourth fire takes the first id
        // again.
        if (Director.IgniteBuilding(Record, X, Y, EventIds[Burning % EventIds.size()], true))
        {
            ++Burning;
        }
        else
        {
            Director.BuildingFires[Record] = FVertigyroBuildingFire();
        }
    }
    return Burning;
}

void FBurningCity::FillFlameTable()
{
    ::FillFlameTable(Director);
}

void FillFlameTable(FVertigyroMissionDirector& Director)
{
    std::vector<int32> Burning;
    for (int32 Index = 0; Index < static_cast<int32>(Director.BuildingFires.size()); ++Index)
    {
        if (Director.BuildingFires[Index].bActive)
        {
            Burning.push_back(Index);
        }
    }
    for (int32 Turn = 0; !Burning.empty() && Director.ActiveFlameCount < FVertigyroMissionDirector::FlameTableSize;
         ++Turn)
    {
        const int32 Record = Burning[Turn % Burning.size()];
        const FVertigyroBuildingFire& Building = Director.BuildingFires[Record];
        // 13 shares no factor with 96, so 96 turns in a row give 96 different offsets between -48
        // and 47: -48, -35, -22 and so on.
        const int32 Offset = ((Turn * 13) % 96 - 48) << 16;
        // The new flame joins the event of the building's first active flame, or gets -1 if there
        // is none.
        int32 EventId = -1;
        for (const FVertigyroMissionFlame& Flame : Director.Flames)
        {
            if (Flame.bActive && Flame.BuildingFireIndex == Record)
            {
                EventId = Flame.EventId;
                break;
            }
        }
        // A refused flame ends the loop, which could otherwise run on without the count growing.
        if (!Director.AddFlame(Record, Building.TileX, Building.TileY, Offset, -Offset, 8, EventId, true))
        {
            break;
        }
    }
}

void FBurningCity::SetEveryTableAblaze(int32 EventCount)
{
    std::vector<int32> EventIds;
    for (int32 Id = 0; Id < EventCount; ++Id)
    {
        AddFireEvent(Id).Name = "Building Fire #" + std::to_string(Id);
        EventIds.push_back(Id);
    }
    IgniteBuildings(FVertigyroMissionDirector::BuildingFireTableSize, EventIds);
    FillFlameTable();
}

std::vector<uint8> FBurningCity::SaveBlock()
{
    std::vector<uint8> Bytes;
    FMemoryWriter Writer(Bytes);
    Director.Serialize(Writer);
    return Bytes;
}
