#pragma once

// Station sites laid on a rebuilt city's road tiles, and their units sent out, for the benchmarks
// that want units driving and working in the town.
#include "Traffic/Dispatch/VertigyroUnitRules.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

// SitesPerKind sites of each kind on road tiles spread over the road graph, each kind's units sent
// to the road tiles half the graph away; the police chase a lit road tile. The units sent.
inline int32 SendStationUnitsOut(AVertigyroTrafficSystemActor& Traffic, int32 SitesPerKind)
{
    const std::vector<FVertigyroTrafficNode>& Nodes = Traffic.RoadNodes;
    const int32 NodeCount = static_cast<int32>(Nodes.size());
    const int32 SiteCount = SitesPerKind * StationKindCount;
    if (NodeCount < 2 * SiteCount)
    {
        return 0;
    }
    const auto NodeOf = [&](int32 Site) -> const FVertigyroTrafficNode& { return Nodes[Site * NodeCount / SiteCount]; };
    const FVertigyroTrafficNode& Lit = Nodes[NodeCount / 3];
    Traffic.SpotlightTile = FIntPoint(Lit.TileX, Lit.TileY);
    for (int32 Site = 0; Site < SiteCount; ++Site)
    {
        const FVertigyroTrafficNode& Home = NodeOf(Site);
        FVertigyroStationSite Station;
        Station.Kind = static_cast<uint8>(Site % StationKindCount);
        Station.CentreX = Station.RoadTileX = Home.TileX;
        Station.CentreY = Station.RoadTileY = Home.TileY;
        Traffic.StationSites[Station.Kind].push_back(Station);
    }
    int32 Sent = 0;
    for (int32 Site = 0; Site < SiteCount; ++Site)
    {
        const uint8 Kind = static_cast<uint8>(Site % StationKindCount);
        const FVertigyroTrafficNode& Target = Nodes[(Site * NodeCount / SiteCount + NodeCount / 2) % NodeCount];
        const bool bChase = Kind == static_cast<uint8>(EVertigyroStationKind::Police);
        Sent += Traffic.DispatchStationUnit(Kind, Target.TileX, Target.TileY, bChase) ==
                        static_cast<int32>(EVertigyroDispatchResult::Sent)
                    ? 1
                    : 0;
    }
    return Sent;
}
