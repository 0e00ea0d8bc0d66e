#include "Fixtures/Traffic/HelipadTraffic.h"

#include "OriginalData/City/CityFile.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/World.h"

namespace
{
void FillHelipadGrids(AVertigyroTrafficSystemActor& Traffic, FIntPoint Site, float PadHeight)
{
    Traffic.HangarSiteTile = Site;
    Traffic.TileHeights.assign(CityTileCount, PadHeight);
}
} // namespace

// Without a city the traffic's own rebuild at play start empties its grids, so the pads are laid
// again after it: the placement under test runs on the following frames.
class AHelipadFixtureTraffic : public AVertigyroTrafficSystemActor
{
    DECLARE_CLASS(AHelipadFixtureTraffic, AVertigyroTrafficSystemActor)

public:
    FIntPoint Site{60, 60};
    float PadHeight = 100.0f;

    void BeginPlay() override
    {
        Super::BeginPlay();
        FillHelipadGrids(*this, Site, PadHeight);
    }
};

IMPLEMENT_CLASS(AHelipadFixtureTraffic);

AVertigyroTrafficSystemActor* SpawnHelipadTraffic(UWorld* World, FIntPoint Site, float PadHeight)
{
    AHelipadFixtureTraffic* const Traffic = World->SpawnActor<AHelipadFixtureTraffic>();
    Traffic->bUseActiveCityActor = false;
    Traffic->Site = Site;
    Traffic->PadHeight = PadHeight;
    FillHelipadGrids(*Traffic, Site, PadHeight);
    return Traffic;
}
