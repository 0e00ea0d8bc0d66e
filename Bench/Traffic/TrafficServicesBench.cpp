// The traffic's services for missions and people on the fixture city once its own spawning has
// filled it with 160 vehicles and 280 pedestrians (topped up where its caps stop it short; then the
// traffic stands still): 30 of the people
// belong to an event and crowd round one point, 20 of them riot, five cars burn, one is a robber
// car, and the helicopter flies over the town at 15 m/s, 20 m up, touching nobody. Each query is one
// benchmark; both airframe contacts together are one frame. Targets: a pedestrian query under 5 us,
// both contacts under 10 us, holding the event's 30 persons under 10 us, and no allocation after
// each call's first ("allocations" counts those of the timed calls). The event people's benchmarks
// search a spawn spot for 20 persons of one event at the focus tile (the agent's own spawn and figure
// are the spawning benchmarks'), and find the roof post of the widest building, first and cached.
// Targets: the search under 200 us a person, the roof post under 300 us first and 0.1 us cached,
// the roof height of 17 samples under 1 us.

#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Core/Math/MathUtility.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include "Support/CountingAllocator.h"

#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Traffic/TrafficSmokeRun.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures single calls of the traffic actor against one populated town that all the benchmarks
// share. The town's constructor runs the simulation until it is full, stops the traffic's tick and
// then assigns the roles the queries look for: event crowd, rioters, burning cars, robber car,
// helicopter and roof tile. Each benchmark hands a small lambda to Measure, which builds the town
// if needed, makes one untimed call and then times the rest. Nothing steps the simulation after
// the set-up, but the calls work on the live town, so a change one of them makes stays for those
// that follow.
constexpr float FrameSeconds = 1.0f / 60.0f;
// 3,600 frames of 1/60 s: the filling gives up after one simulated minute, even if the lists are
// still short.
constexpr int32 MaxFillFrames = 60 * 60;
constexpr int32 EventId = 1;
constexpr int32 EventPersons = 30;
// The rioters are the first of the event's persons, so this must not exceed EventPersons; with 30
// and 20, ten of the crowd are no rioters.
constexpr int32 Rioters = 20;
constexpr int32 BurningCars = 5;
constexpr int32 SearchedPersons = 20;

// The filled city, built once for every benchmark of the program.
struct FServicesCity
{
    FServicesCity()
    {
        // Seeded before the run is created, so that draws from this generator during the set-up
        // and the filling start from the same state in every program run.
        FMath::RandInit(7);
        FTrafficSmokeRunOptions Options;
        // Both ambient limits are raised to the size of the whole list, so that they do not end
        // the filling below the number the loop waits for.
        Options.AmbientPedestrianCap = Options.MaxPedestrianAgents;
        Options.AmbientScanCap = Options.MaxPedestrianAgents;
        Run = std::make_unique<FTrafficSmokeRun>(Options);
        // After a failed set-up the pointers stay null. Measure looks at Error before it makes any
        // call, so no benchmark reaches them.
        if (!Run->GetSetupError().empty())
        {
            Error = Run->GetSetupError();
            return;
        }
        Traffic = Run->Traffic;
        // Goes on while either list is short: full roads alone do not end it if pedestrians are
        // still missing.
        for (int32 Fill = 0; Fill < MaxFillFrames &&
                             (Run->CountVehicles() < Options.MaxVehicleAgents ||
                              static_cast<int32>(Traffic->PedestrianAgents.size()) < Options.MaxPedestrianAgents);
             ++Fill)
        {
            Run->Step(FrameSeconds);
        }
        // From here on the lists must hold still, because the roles below are given by position in
        // them and every benchmark should meet the same town.
        Traffic->SetActorTickEnabled(false);
        Focus = Run->Pawn->GetActorLocation();
        // The focus lies 20 m below the pawn. The helicopter is later spawned the same 20 m above
        // the focus, which is the pawn's position again.
        Focus.Z -= 2000.0;
        // The spawning's caps can stop short of the list's size: the rest stand in the town.
        for (int32 Index = static_cast<int32>(Traffic->PedestrianAgents.size()); Index < Options.MaxPedestrianAgents;
             ++Index)
        {
            // Rows of 20, 3 m apart, starting 30 m back on both axes. Index 45 is column 5 of row
            // 2, so it stands at -1500, -2400 from the focus.
            const FVector Place = Focus + FVector(300.0 * (Index % 20) - 3000.0, 300.0 * (Index / 20) - 3000.0, 0.0);
            AVertigyroGroundAgent* const Extra =
                Run->World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform(Place));
            Extra->SetOwner(Traffic);
            Extra->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
            Extra->Person.Attributes[VertigyroBehaviorAttribute::Present] = 1;
            Traffic->PedestrianAgents.emplace_back(Extra);
        }
        int32 Index = 0;
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : Traffic->PedestrianAgents)
        {
            AVertigyroGroundAgent* const Person = Weak.Get();
            // Index advances only for a live person, so a dead entry in the list does not use up
            // one of the event's places.
            if (!Person || Index >= EventPersons)
            {
                continue;
            }
            Person->MissionEventId = EventId;
            // Six to a row, 10 cm by 12 cm apart. The last one, index 29, stands at 50, 48, about
            // 69 cm from the focus, so the whole crowd is well inside the 400 that the event
            // queries pass.
            Person->SetActorLocation(Focus + FVector(10.0 * (Index % 6), 12.0 * (Index / 6), 0.0));
            if (Index < Rioters)
            {
                Person->Person.Attributes[VertigyroBehaviorAttribute::PersonState] = EVertigyroPersonState::Rioter;
                // Runs from 0 to 9 and starts again, so each value is held by two of the 20
                // rioters.
                Person->Person.Attributes[VertigyroBehaviorAttribute::Agitation] = static_cast<int16>(Index % 10);
            }
            ++Index;
        }
        int32 Burning = 0;
        for (const TWeakObjectPtr<AVertigyroGroundAgent>& Weak : Traffic->VehicleAgents)
        {
            if (Weak.IsValid() && Burning < BurningCars)
            {
                FVertigyroVehicleTrafficState& State = Traffic->FindOrAddVehicleState(Weak.Get());
                State.bBurning = 1;
                State.bJamClaimed = 1;
                // The claims get the ids 2 to 6, one for each burning car, and so never share the
                // id 1 of the crowd's event.
                State.ClaimEventId = EventId + 1 + Burning++;
            }
        }
        if (!Traffic->VehicleAgents.empty())
        {
            // Taken from the end of the list, while the burning cars come from its start, so with
            // more than five live vehicles the robber's car is not one of those on fire.
            AVertigyroGroundAgent* const Robber = Traffic->VehicleAgents.back().Get();
            Robber->RoleEventId = EventId;
            Traffic->RobberCars = {Robber};
        }
        Helicopter = HelicopterFlightWorld::SpawnFlightPawn(Run->World, Focus + FVector(0.0, 0.0, 2000.0));
        Helicopter->FlightVelocityCmPerSec = FVector(1500.0, 0.0, 0.0);
        int32 WidestSide = 0;
        // Only a strictly wider footprint replaces the tile, so the first of several equally wide
        // buildings is kept. Without any footprint above 0 the tile stays at -1, -1.
        for (const FVertigyroTrafficNode& Node : Traffic->PedestrianNodes)
        {
            if (Node.FootprintSide > WidestSide)
            {
                WidestSide = Node.FootprintSide;
                RoofTile = FIntPoint(Node.TileX, Node.TileY);
            }
        }
        PeopleCount = static_cast<int32>(Traffic->PedestrianAgents.size());
        VehicleCount = Run->CountVehicles();
    }

    std::unique_ptr<FTrafficSmokeRun> Run;
    std::string Error;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    FVector Focus = FVector::ZeroVector;
    FIntPoint RoofTile{-1, -1};
    int32 PeopleCount = 0;
    int32 VehicleCount = 0;
};

FServicesCity& GetCity()
{
    // Kept to the end of the program: the world is not torn down between benchmarks.
    static FServicesCity* const City = new FServicesCity();
    return *City;
}

// The call before the loop lets caches and reused buffers fill, and the allocation count is read
// only after it. The answers are summed and handed to DoNotOptimize so that the calls cannot be
// dropped as unused. Each timed call also includes the small cost of going through std::function.
void Measure(benchmark::State& State, const std::function<int64(FServicesCity&)>& Call)
{
    FServicesCity& City = GetCity();
    if (!City.Error.empty())
    {
        State.SkipWithError(City.Error.c_str());
        return;
    }
    int64 Answer = Call(City);
    const int64 Before = GAllocationCount.load();
    for (auto _ : State)
    {
        Answer += Call(City);
    }
    benchmark::DoNotOptimize(Answer);
    State.counters["allocations"] = static_cast<double>(GAllocationCount.load() - Before);
    State.counters["pedestrians"] = City.PeopleCount;
    State.counters["vehicles"] = City.VehicleCount;
}

void BM_FindNearestFreeEventAgent(benchmark::State& State)
{
    Measure(State, [](FServicesCity& City)
            { return City.Traffic->FindNearestFreeEventAgent(EventId, City.Focus, 400.0f, 420.0f) != nullptr; });
}

void BM_FindNearestFreePersonWithRole(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                return City.Traffic->FindNearestFreePersonWithRole(City.Focus, EVertigyroPersonState::HospitalWorker,
                                                                   900.0f, true) != nullptr;
            });
}

void BM_FindAgentCarriedBy(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City) {
                return City.Traffic->FindAgentCarriedBy(City.Helicopter, -1, EVertigyroMissionPassengerKind::Medevac) !=
                       nullptr;
            });
}

// The string lives outside the lambda, so storage it gained in the untimed call can be used again
// by the timed ones.
void BM_DescribeRiotCrowd(benchmark::State& State)
{
    std::string Text;
    Measure(State,
            [&Text](FServicesCity& City)
            {
                int32 Standing = 0;
                City.Traffic->DescribeRiotCrowd(EventId, Text, Standing);
                return Standing;
            });
}

void BM_CountAmbientPedestrians(benchmark::State& State)
{
    Measure(State, [](FServicesCity& City) { return City.Traffic->CountAmbientPedestrians(); });
}

void BM_CollectEventAgentsInRadius(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                return City.Traffic->CollectEventAgentsInRadius(EventId, City.Focus, City.Focus, EventPersons, 400.0f,
                                                                420.0f, 0.45f, 125.0f);
            });
}

// The two results are added so that one timed call covers both checks. With the helicopter 20 m
// above the crowd neither should find a contact, which leaves the people unchanged for the next
// pass.
void BM_AirframeContacts(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                return City.Traffic->ReactPeopleTouchingAirframe(City.Helicopter) +
                       City.Traffic->KnockDownPeopleHitByAirframe(City.Helicopter);
            });
}

void BM_CollectBurningVehicles(benchmark::State& State)
{
    std::vector<FVertigyroBurningVehicle> Burning;
    Measure(State,
            [&Burning](FServicesCity& City)
            {
                // Clearing keeps the vector's capacity, so the list grown in the untimed call is
                // reused and the returned size is that of this call alone.
                Burning.clear();
                City.Traffic->CollectBurningVehicles(Burning);
                return static_cast<int64>(Burning.size());
            });
}

void BM_ExtinguishVehiclesNearNothing(benchmark::State& State)
{
    std::vector<int32> Events;
    Measure(State,
            [&Events](FServicesCity& City)
            {
                Events.clear();
                // The point is 10 km above the town and the radius passed is 600, so no car is in
                // reach. The fires therefore survive every pass, and the other benchmarks still
                // find them.
                City.Traffic->ExtinguishVehiclesNear(City.Focus + FVector(0.0, 0.0, 1.0e6), 600.0f, Events);
                return static_cast<int64>(Events.size());
            });
}

void BM_GetRobberCarInfo(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                FVector Location;
                int32 Counter = 0;
                bool bOut = false;
                // Asks for the event id that the set-up gave the robber's car, so there is a car
                // to find whenever the town has vehicles.
                return City.Traffic->GetRobberCarInfo(EventId, Location, Counter, bOut);
            });
}

void BM_FindEventSpawnPointNearTile(benchmark::State& State)
{
    int32 Person = 0;
    Measure(State,
            [&Person](FServicesCity& City)
            {
                int32 X = 0;
                int32 Y = 0;
                FVector Point;
                City.Traffic->WorldToTile(City.Focus, X, Y);
                // Steps before the search, so the untimed call asks for person 1 and the timed
                // ones go on with 2, 3 and so on to 19, then 0. The time is thus a mean over all
                // 20 persons.
                Person = (Person + 1) % SearchedPersons;
                return City.Traffic->FindEventSpawnPointNearTile(X, Y, Person, Point);
            });
}

void BM_FindBuildingRoofPostFirst(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                // Drops the tile's stored entry so that each pass has to search afresh. The erase
                // is inside the timed call and counts towards its time.
                City.Traffic->RoofPostPoints.erase(City.RoofTile);
                FVector Post;
                float HalfWidth = 0.0f;
                return City.Traffic->FindBuildingRoofPost(City.RoofTile.X, City.RoofTile.Y, Post, HalfWidth);
            });
}

// Needs no other benchmark to have run before it: Measure's untimed call asks for the same tile
// first, so the timed calls find the answer stored.
void BM_FindBuildingRoofPostCached(benchmark::State& State)
{
    Measure(State,
            [](FServicesCity& City)
            {
                FVector Post;
                float HalfWidth = 0.0f;
                return City.Traffic->FindBuildingRoofPost(City.RoofTile.X, City.RoofTile.Y, Post, HalfWidth);
            });
}

void BM_EstimateRoofHeight(benchmark::State& State)
{
    // Fourteen of the 17 samples lie within 2 of 1200; 1350, 1500 and 400 stand far off, so the
    // estimate has outliers on both sides to deal with.
    const std::vector<double> Samples = {1200, 1200, 1201, 1199, 1350, 1200, 1198, 400, 1200,
                                         1202, 1200, 1200, 1500, 1199, 1200, 1201, 1200};
    Measure(State,
            [&Samples](FServicesCity&)
            {
                double Height = 0.0;
                AVertigyroTrafficSystemActor::EstimateRoofHeight(Samples, 20.0f, 600.0f, Height);
                return static_cast<int64>(Height);
            });
}
} // namespace

// No iteration count is fixed here, so the library picks one for each benchmark and may run a
// function several times to find it. Measure then repeats its untimed call each time, but the town
// is built only once.
BENCHMARK(BM_FindNearestFreeEventAgent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearestFreePersonWithRole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAgentCarriedBy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DescribeRiotCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountAmbientPedestrians)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectEventAgentsInRadius)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AirframeContacts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectBurningVehicles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtinguishVehiclesNearNothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetRobberCarInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindEventSpawnPointNearTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBuildingRoofPostFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBuildingRoofPostCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateRoofHeight)->Unit(benchmark::kMicrosecond);
