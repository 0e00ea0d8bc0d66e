#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "World/GameFramework/Camera/CameraTypes.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class AVertigyroGroundAgent;
class AVertigyroTrafficSystemActor;
class UWorld;

// Something that must show in part of a rendered image.
struct FExpectedRegion
{
    const char* What;
    // Fractions of the image's width and height, from the top left.
    float Left;
    float Top;
    float Right;
    float Bottom;
    // Share of the region's pixels that must pass Matches.
    float MinMatchingFraction;
    std::function<bool(const FColor&)> Matches;
};

// A world the scene test builds, renders offscreen from a fixed camera and checks: every region's
// content, more than a handful of colours, the reference image <Name>.png under
// Tests/Engine/Platform/Golden (rewritten with VERTIGYRO_UPDATE_GOLDEN=1). The drawn image is kept in
// the artefact folder.
//
// Another scene is one more entry of GetRenderTestScenes: a name, a size, a Build that fills the
// world (spawning actors, making sections, lights and fog) and returns the camera, and the regions
// that hold for that camera. For the fixture city: Build writes the fixture city with
// Tests/Fixtures into a folder it keeps alive (a static FTemporaryFolder will do), points the city
// actor at it, spawns it and returns a camera above the city; the regions then say where its sky,
// ground and water are, with classifiers for the original art's colours.
struct FRenderTestScene
{
    std::string Name;
    FIntPoint Size;
    std::function<FMinimalViewInfo(UWorld& World)> Build;
    std::vector<FExpectedRegion> Regions;
};

const std::vector<FRenderTestScene>& GetRenderTestScenes();

// Test parameters print as their names.
inline void PrintTo(const FRenderTestScene& Scene, std::ostream* Stream)
{
    *Stream << Scene.Name;
}

// Classifiers of the terrain-and-water scene, shared with other tests.
bool IsSkyColor(const FColor& Color);
bool IsTerrainColor(const FColor& Color);
bool IsWaterColor(const FColor& Color);

// The terrain-and-water scene: grassy hills on the camera's left (negative Y), a lake on its
// right, a sun behind the camera, light height fog; the camera 25 m up, looking along +X and 15
// degrees down. Exposed for the benchmark.
FMinimalViewInfo BuildTerrainAndWaterScene(UWorld& World);

// The fixture scenes' sun, high in the south-west, with light height fog, for a city spawned
// elsewhere.
void SpawnFixtureCitySun(UWorld& World);
// The fixture city of Tests/Fixtures, rebuilt by the city actor with a sun overhead; the camera
// high over the town looking south towards the coast.
FMinimalViewInfo BuildFixtureCityScene(UWorld& World);
// Two pedestrians of a quiet traffic system (it spawns nobody) side by side on a free tile of the
// fixture city in the sun, 80 cm apart across the view, behaving by the golden programs; their
// ticks are off, so the test steps them. The camera looks at them from 1.7 m away.
struct FFixtureCityPeople
{
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroGroundAgent* Walker = nullptr;
    AVertigyroGroundAgent* Thrown = nullptr;
};
FMinimalViewInfo BuildFixtureCityPeopleScene(UWorld& World, FFixtureCityPeople& OutPeople);
// The fixture city at 22:00 under the city map's dressed day sequence (the time held by the
// settings' static mode). Build it before play begins, as a map places its actors, then begin
// play and tick once so the day-and-night values reach the world.
FMinimalViewInfo BuildFixtureCityNightScene(UWorld& World);
// The fixture city under the dressed day sequence at Hours (the settings' static time) with a quiet
// traffic system and one fire station by a town road; Target is a road tile six tiles along from
// it, which the camera looks at from about 25 m. Build before play begins; dispatch after.
struct FFixtureCityDispatch
{
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    FIntPoint Target{-1, -1};
};
FMinimalViewInfo BuildFixtureCityDispatchScene(UWorld& World, float Hours, FFixtureCityDispatch& OutDispatch);
