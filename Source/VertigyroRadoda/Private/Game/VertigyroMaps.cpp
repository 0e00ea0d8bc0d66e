// The game's two maps and what each one holds.

#include "City/Actor/UrbanexCityActor.h"
#include "City/Environment/Sky/VertigyroCitySky.h"
#include "Game/MainMenu/VertigyroMainMenuGameMode.h"
#include "Game/VertigyroGameMode.h"
#include "Game/VertigyroMapPaths.h"
#include "World/DaySequence/CelestialVaultDaySequenceActor.h"
#include "World/MapRegistry.h"

namespace
{
// The menu map sets only a path and a game mode. It lists no placed actors, so everything shown
// there has to come from the game mode.
const FAutoRegisterMap MainMenuMap(
    []
    {
        FMapDefinition Map;
        Map.Path = VertigyroMapPaths::MainMenu;
        Map.GameMode = AVertigyroMainMenuGameMode::StaticClass();
        return Map;
    });

const FAutoRegisterMap CityRenderMap(
    []
    {
        FMapDefinition Map;
        Map.Path = VertigyroMapPaths::CityRender;
        Map.GameMode = AVertigyroGameMode::StaticClass();
        // The empty last member means this actor brings no extra setup function; the sky actor
        // below passes one in the same place.
        Map.PlacedActors.push_back({AUrbanexCityActor::StaticClass(), FTransform(), "UrbanexCityActor", {}});
        // The function's address is handed over here, not called.
        Map.PlacedActors.push_back({ACelestialVaultDaySequenceActor::StaticClass(), FTransform(), "DaySequenceActor",
                                    &AddVertigyroSkyComponents});
        return Map;
    });
} // namespace
