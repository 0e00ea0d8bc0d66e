/*
 * Builds the generated fixture city as a scene for render tests: a city actor, a sun and fog go
 * into the given world, and the camera view to draw them from is returned. The city's files are
 * written once per process and shared by later calls.
 */
#include "Engine/Platform/RenderTestScenes.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Fixtures/FixtureCityGenerator.h"
#include "Fixtures/TemporaryFolder.h"
#include "Render/Fog/ExponentialHeightFogComponent.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "World/World.h"

#include <cstdlib>

namespace
{
class AFixtureCitySky : public AActor
{
    DECLARE_CLASS(AFixtureCitySky, AActor)
    AFixtureCitySky()
    {
        Sun = CreateDefaultSubobject<UDirectionalLightComponent>("Sun");
        RootComponent = Sun;
        Fog = CreateDefaultSubobject<UExponentialHeightFogComponent>("Fog");
        Fog->SetupAttachment(Sun);
    }
    UDirectionalLightComponent* Sun = nullptr;
    UExponentialHeightFogComponent* Fog = nullptr;
};

// The data root outlives every world that reads it.
const std::string& FixtureCityRoot()
{
    // The statics are initialised on the first call, in this order, and each of the later two
    // needs the one before it.
    static const FTemporaryFolder Folder;
    static const std::string Root = Folder.File("Original");
    static const std::string CityPath = WriteFixtureCity(Root);
    if (CityPath.empty())
    {
        // An empty path means the city was not written. The function returns a reference and has
        // no way to report that, so the process ends.
        std::abort();
    }
    return Root;
}
} // namespace

IMPLEMENT_CLASS(AFixtureCitySky);

FMinimalViewInfo BuildFixtureCityScene(UWorld& World)
{
    const std::string& Root = FixtureCityRoot();
    AUrbanexCityActor* const City =
        World.SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
    // The spawn is deferred so that both paths are set before FinishSpawning completes the actor.
    City->OriginalGameRoot.Path = Root;
    City->CityFile.FilePath = Root + "/" + FixtureCity::CityFileRelativePath;
    City->FinishSpawning(FTransform());

    AFixtureCitySky* const Sky = World.SpawnActor<AFixtureCitySky>();
    Sky->Sun->SetWorldRotation(FRotator(-50.0, 30.0, 0.0));
    Sky->Sun->SetIntensity(100000.0f);

    // High over the town's north-west, looking south over the river towards the coast and the sea.
    FMinimalViewInfo View;
    View.Location = FVector(-8000.0, 20000.0, 16000.0);
    // Yaw -70 gives a direction of about (0.34, -0.94), mostly along negative Y, and pitch -25
    // tips the view down from its height of 160 metres.
    View.Rotation = FRotator(-25.0, -70.0, 0.0);
    View.FOV = 90.0f;
    return View;
}
