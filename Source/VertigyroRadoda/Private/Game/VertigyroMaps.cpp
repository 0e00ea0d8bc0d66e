// The game's two maps. The engine opens /Game/MainMenu at start; the front end travels to
// /Game/CityRender once a game is chosen.

#include "City/Actor/UrbanexCityActor.h"
#include "City/Environment/VertigyroCitySky.h"
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroMainMenuGameMode.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/MapRegistry.h"

namespace
{
const FAutoRegisterMap MainMenuMap(
    []
    {
        FMapDefinition Map;
        Map.Path = "/Game/MainMenu";
        Map.GameMode = AVertigyroMainMenuGameMode::StaticClass();
        return Map;
    });

const FAutoRegisterMap CityRenderMap(
    []
    {
        FMapDefinition Map;
        Map.Path = "/Game/CityRender";
        Map.GameMode = AVertigyroGameMode::StaticClass();
        Map.PlacedActors.push_back({AUrbanexCityActor::StaticClass(), FTransform(), "UrbanexCityActor", {}});
        Map.PlacedActors.push_back({ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                                    &AddVertigyroSkyComponents});
        return Map;
    });
} // namespace
