/*
 * Classifies building codes by fixed numeric ranges and by a four-bit mask of the sides a road
 * piece joins. The straight and bend tests both read that mask, so a changed table entry also
 * changes which nodes vehicles slow for. The other tests compare ranges directly, and those ranges
 * overlap, so one code can pass several of them.
 */
#include "Traffic/Grid/TrafficRoadCodes.h"

namespace
{
bool InRange(uint8 Code, int32 First, int32 Last)
{
    return Code >= First && Code <= Last;
}
} // namespace

bool IsTrafficRoadCode(uint8 BuildingCode)
{
    return InRange(BuildingCode, 29, 43) || InRange(BuildingCode, 63, 70) || InRange(BuildingCode, 73, 89) ||
           InRange(BuildingCode, 93, 107);
}

int32 GetRoadConnectionBits(uint8 BuildingCode)
{
    switch (BuildingCode)
    {
    case 29:
    case 32:
    case 34:
    case 64:
    case 66:
    case 67:
    case 69:
        return RoadBitRight | RoadBitLeft;
    case 30:
    case 31:
    case 33:
    case 63:
    case 65:
    case 68:
    case 70:
        return RoadBitUp | RoadBitDown;
    case 35:
        // 12, 6, 3 and 9 each join two neighbouring sides, as 12 is down (4) plus left (8). 13,
        // 14, 7 and 11 join three, lacking right, up, left and down in turn.
        return 12;
    case 36:
        return 6;
    case 37:
        return 3;
    case 38:
        return 9;
    case 39:
        return 13;
    case 40:
        return 14;
    case 41:
        return 7;
    case 42:
        return 11;
    default:
        return 15;
    }
}

bool IsStraightRoadCode(uint8 BuildingCode)
{
    const int32 Bits = GetRoadConnectionBits(BuildingCode);
    return Bits == 5 || Bits == 10;
}

bool IsBendRoadCode(uint8 BuildingCode)
{
    // The two-bit values that are not a straight line (5, 10); lane points ask this per node.
    const int32 Bits = GetRoadConnectionBits(BuildingCode);
    return Bits == 3 || Bits == 6 || Bits == 9 || Bits == 12;
}

bool IsTunnelPortalCode(uint8 BuildingCode)
{
    return InRange(BuildingCode, 63, 66);
}

bool IsElevatedRoadMeshCode(uint8 BuildingCode)
{
    return InRange(BuildingCode, 31, 34) || InRange(BuildingCode, 93, 107);
}

bool IsStationRoadCode(uint8 BuildingCode)
{
    return InRange(BuildingCode, 29, 43) || InRange(BuildingCode, 63, 70) || InRange(BuildingCode, 81, 89);
}
