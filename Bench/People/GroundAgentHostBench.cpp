// The behaviour host's selection and goto on the fixture city after its traffic rebuild: 280
// pedestrians on the pavements, each selecting the nearest ambient person (class 14) and taking
// one goto step toward it, tracing off; the scan SELECT makes of the pedestrian list; and the trace
// filter check that a traced line asks.
// The goto step is timed without its pace; the pace itself is timed apart: one try in the facing
// direction (every test of the try made, the bump included), and eight tries each ending in a bump
// (an earlier try stops at its bump, the last makes every test). Each reports the time per call
// and the allocations of the timed calls.
// Reactions: a megaphone message sent to all 280 people, and one person boarding the helicopter
// and leaving it again.

#include "Support/CountingAllocator.h"

#include "City/Actor/UrbanexCityActor.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Ground/Behavior/VertigyroBehaviorInterpreter.h"
#include "Ground/VertigyroBehaviorTrace.h"
#include "OriginalData/People/PeopleDf.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Profile/People/VertigyroReactionEvent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/FixtureCityActor.h"
#include "Fixtures/Cities/FixtureCityGenerator.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// IsReady demands exactly this many people, and the per-call counters multiply the iterations by
// it, so the loops over People and the reported times agree only while everyone was placed.
constexpr int32 PedestrianCount = 280;
constexpr int32 AmbientClass = 14;
// From a road's centre line to the pavement beside the next tile's building.
constexpr double PavementOffsetCm = 165.0;

// A person whose pace stays out of the timing.
class APacelessAgent : public AVertigyroGroundAgent
{
    DECLARE_CLASS(APacelessAgent, AVertigyroGroundAgent)

public:
    // Reports a pace as made while moving nobody, so the goto benchmark pays only for the goto
    // itself. RunPaces gets past this override by naming the base class in its call.
    bool AnimateStep(FVertigyroPersonBehavior&) override { return true; }
};
IMPLEMENT_CLASS(APacelessAgent);

// The one crowd that the city benchmarks share. Whatever a benchmark changes on a person stays
// there for the next one, so each must either set what it depends on or put back what it touched.
class FPeopleCity
{
public:
    FPeopleCity()
    {
        const std::string Root = Folder.File("Original");
        City = SpawnRebuiltCityActor(*World.World, WriteFixtureCity(Root), Root);
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->SourceCityActor = City;
        Traffic->RebuildSpawnData();
        World->BeginPlay();
        // Play has begun by now, so the list is emptied first: the scans timed below then meet
        // only the people added here, and their length is known. Only the list is emptied; nothing
        // is destroyed here.
        Traffic->PedestrianAgents.clear();
        std::vector<int32> LinkedNodes;
        for (int32 Node = 0; Node < static_cast<int32>(Traffic->RoadNodes.size()); ++Node)
        {
            // The placing loop takes Links.front() of its node, which is undefined on an empty
            // list, so nodes without links are left out.
            if (!Traffic->RoadNodes[Node].Links.empty())
            {
                LinkedNodes.push_back(Node);
            }
        }
        // The empty check also guards the remainder and the division by LinkedNodes.size() below.
        // With no linked node nobody is placed, and IsReady then turns every benchmark on this
        // city away.
        for (int32 Index = 0; Index < PedestrianCount && !LinkedNodes.empty(); ++Index)
        {
            const FVertigyroTrafficNode& From = Traffic->RoadNodes[LinkedNodes[Index % LinkedNodes.size()]];
            const FVertigyroTrafficNode& To = Traffic->RoadNodes[From.Links.front()];
            const FVector Along = (To.WorldPosition - From.WorldPosition).GetSafeNormal2D();
            // Sides alternate by person, not by node. With 100 linked nodes, persons 0, 100 and
            // 200 share node 0 and also the same side; with 99, persons 0, 99 and 198 fall on
            // alternate sides.
            const double Side = Index % 2 == 0 ? PavementOffsetCm : -PavementOffsetCm;
            // The division is whole, so each further round over the nodes stands 50 units further
            // back from the node. With 100 nodes, persons 0, 100 and 200 get 0, -50 and -100,
            // which keeps people of the same node and side from standing in one spot.
            const double Behind = -50.0 * static_cast<double>(Index / LinkedNodes.size());
            // (-Y, X) is the road direction turned a quarter. For a road along (1, 0) it is (0,
            // 1), so the person stands 165 to one side of the centre line, or to the other when
            // Side is negative.
            const FVector Place = From.WorldPosition + FVector(-Along.Y, Along.X, 0.0) * Side + Along * Behind;
            FActorSpawnParameters Parameters;
            Parameters.Owner = Traffic;
            APacelessAgent* const Person = World->SpawnActor<APacelessAgent>(
                APacelessAgent::StaticClass(), Place + FVector(0.0, 0.0, 40.0), FRotator::ZeroRotator, Parameters);
            // Figures and animation are switched off before ConfigureAgent, because that call is
            // where an agent gets its look.
            Person->bUseOriginalFigures = false;
            Person->bEnableJankyAnimation = false;
            Person->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
            // The benchmarks call the steps they time themselves; a person ticking as well would
            // move and think outside the measurement.
            Person->SetActorTickEnabled(false);
            Person->SnapToGroundImmediate();
            // The reset goes first, so that it cannot undo the Present attribute and the running
            // flag set after it.
            ResetPersonForState(Person->Person, EVertigyroPersonState::Ambient);
            Person->Person.Attributes[VertigyroBehaviorAttribute::Present] = 1;
            Person->bBehaviorRunning = true;
            // Traffic's list is the one the scans search, while People is the one the benchmarks
            // walk through. Both must hold the same persons.
            Traffic->PedestrianAgents.push_back(Person);
            People.push_back(Person);
        }
    }

    bool IsReady() const { return City && City->LastLoadError.empty() && People.size() == PedestrianCount; }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the world
    // whose city was loaded from its files.
    FTemporaryFolder Folder;
    FTestWorld World{false};
    AUrbanexCityActor* City = nullptr;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
    std::vector<APacelessAgent*> People;
};

FPeopleCity& GetCity()
{
    // Built on the first call and kept until the program ends. The benchmarks ask for it before
    // their timed loop, so the building is never part of a result.
    static FPeopleCity City;
    return City;
}

void BM_SelectNearestAmbientPerson(benchmark::State& State)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    int64 Allocations = 0;
    int64 Found = 0;
    for (auto _ : State)
    {
        // The count is read once around a whole pass, not around each person, so the two reads
        // weigh little against 280 calls.
        const int64 Before = GAllocationCount.load();
        for (APacelessAgent* const Person : City.People)
        {
            int32 Distance = 0;
            Found += Person->SelectNearestObject(Person->Person, AmbientClass, Distance) ? 1 : 0;
        }
        Allocations += GAllocationCount.load() - Before;
    }
    State.SetItemsProcessed(State.iterations() * PedestrianCount);
    // The rate divides the calls by the time and the inversion turns that over, so the value is in
    // seconds per call: 280 calls in 140 microseconds give 5e-7, which is 500 ns.
    State.counters["ns_per_select"] = benchmark::Counter(static_cast<double>(State.iterations() * PedestrianCount),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The average number of people per pass who found someone; 280 means that everyone did.
    State.counters["found"] = static_cast<double>(Found) / static_cast<double>(State.iterations());
    State.counters["allocations"] = static_cast<double>(Allocations);
}

// The scan over the pedestrian list that SELECT's person classes make.
void BM_FindNearestAgentWithCodes(benchmark::State& State)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    for (auto _ : State)
    {
        for (APacelessAgent* const Person : City.People)
        {
            // The result is not used otherwise, and without this the compiler could drop the scan.
            benchmark::DoNotOptimize(
                City.Traffic->FindNearestAgentWithCodes(Person, -2, EVertigyroPersonState::Ambient));
        }
    }
    State.counters["ns_per_scan"] = benchmark::Counter(static_cast<double>(State.iterations() * PedestrianCount),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GotoStepWithoutPace(benchmark::State& State)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    int64 Allocations = 0;
    for (auto _ : State)
    {
        // A goto step works on the person's selected object, so everyone selects afresh before
        // each pass, with the clock stopped. The allocation count is read after this, which keeps
        // the selection out of that figure too.
        State.PauseTiming();
        for (APacelessAgent* const Person : City.People)
        {
            int32 Distance = 0;
            Person->SelectNearestObject(Person->Person, AmbientClass, Distance);
        }
        State.ResumeTiming();
        const int64 Before = GAllocationCount.load();
        for (APacelessAgent* const Person : City.People)
        {
            benchmark::DoNotOptimize(Person->GotoSelectedObject(Person->Person));
        }
        Allocations += GAllocationCount.load() - Before;
    }
    State.SetItemsProcessed(State.iterations() * PedestrianCount);
    State.counters["ns_per_goto_step"] = benchmark::Counter(static_cast<double>(State.iterations() * PedestrianCount),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["allocations"] = static_cast<double>(Allocations);
}

// The pace proper of each person, with the tries of attribute 21 and a bump radius factor.
void RunPaces(benchmark::State& State, int16 TriesAllDirections, float BumpRadiusFactor)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    for (APacelessAgent* const Person : City.People)
    {
        // Index 18 is the pace attribute. It, the tries and the radius factor are set on everyone
        // at each run, so neither pace benchmark depends on what the other left behind.
        Person->Person.Attributes[18] = 6;
        Person->Person.Attributes[VertigyroBehaviorAttribute::TriesAllDirections] = TriesAllDirections;
        Person->BumpRadiusFactor = BumpRadiusFactor;
    }
    int64 Allocations = 0;
    int64 Moved = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        for (APacelessAgent* const Person : City.People)
        {
            // The qualified name skips virtual dispatch. A plain call would reach the override in
            // APacelessAgent, time an empty function and count everyone as moved. Nobody is put
            // back between passes, so each pass starts where the last one ended.
            Moved += Person->AVertigyroGroundAgent::AnimateStep(Person->Person) ? 1 : 0;
        }
        Allocations += GAllocationCount.load() - Before;
    }
    State.SetItemsProcessed(State.iterations() * PedestrianCount);
    State.counters["ns_per_pace"] = benchmark::Counter(static_cast<double>(State.iterations() * PedestrianCount),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["moved"] = static_cast<double>(Moved) / static_cast<double>(State.iterations());
    State.counters["allocations"] = static_cast<double>(Allocations);
}

void BM_AnimateStepOneTry(benchmark::State& State)
{
    RunPaces(State, 0, 3.0f);
}

// A bump radius that always finds someone: every try is bumped.
void BM_AnimateStepEightTriesBumped(benchmark::State& State)
{
    RunPaces(State, 1, 1.0e6f);
}

void BM_TraceFilterCheck(benchmark::State& State)
{
    int64 Allocations = 0;
    int32 PersonState = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        benchmark::DoNotOptimize(IsPersonStateTraced(PersonState));
        Allocations += GAllocationCount.load() - Before;
        // Steps through the states and wraps before PersonStateCount, so the argument stays in
        // range and the time is an average over all states.
        PersonState = (PersonState + 1) % PersonStateCount;
    }
    State.counters["allocations"] = static_cast<double>(Allocations);
}
} // namespace

// Every person takes the megaphone's reaction; it already runs it after the first message.
void BM_MegaphoneReactionBroadcast(benchmark::State& State)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    // One set shared by all the people, with a single program that has only its Id filled in.
    auto Programs = std::make_shared<FBehaviorProgramSet>();
    (*Programs)[901].Id = 901;
    FVertigyroReactionEvent Event;
    Event.Mode = EVertigyroReactionMode::Megaphone;
    Event.Value = 3;
    for (APacelessAgent* const Person : City.People)
    {
        Person->ProgramMap = Programs;
        // This untimed message makes every timed one a repeat, so the cost of first starting the
        // reaction stays out.
        Person->ReactToEvent(Event);
    }
    int64 Allocations = 0;
    int64 Reacted = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        for (APacelessAgent* const Person : City.People)
        {
            Reacted += Person->ReactToEvent(Event) ? 1 : 0;
        }
        Allocations += GAllocationCount.load() - Before;
    }
    // The people go back to having no programs, frames or reaction. The frames go together with
    // the map, so nobody is left in the middle of a program that is gone, and a repeated run
    // starts from the same state.
    for (APacelessAgent* const Person : City.People)
    {
        Person->ProgramMap.reset();
        Person->Person.Frames.clear();
        Person->Person.CurrentReaction = -1;
    }
    State.counters["reacted"] = static_cast<double>(Reacted) / static_cast<double>(State.iterations());
    State.counters["allocations"] = static_cast<double>(Allocations);
}

// One person seated in the helicopter and set free again, without clearance checks.
void BM_HelicopterBoardingRoundTrip(benchmark::State& State)
{
    FPeopleCity& City = GetCity();
    if (!City.IsReady())
    {
        State.SkipWithError("the fixture city did not build");
        return;
    }
    APacelessAgent* const Person = City.People.front();
    AVertigyroHelicopterPawn* const Helicopter =
        HelicopterFlightWorld::SpawnFlightPawn(City.World, Person->GetActorLocation() + FVector(300.0, 0.0, 0.0));
    // Taken before the first boarding, since the person has to be returned to this spot at the
    // end.
    const FVector Home = Person->GetActorLocation();
    // One untimed round trip first, so that anything done only on a first boarding is not counted.
    Person->AttachToCarrier(Helicopter, 0, true, false);
    Person->DetachFromCarrier(false);
    int64 Allocations = 0;
    int64 Boarded = 0;
    for (auto _ : State)
    {
        const int64 Before = GAllocationCount.load();
        Boarded += Person->AttachToCarrier(Helicopter, 0, true, false) ? 1 : 0;
        // Each boarding is undone within the same pass, so the next one starts with a free person.
        Person->DetachFromCarrier(false);
        Allocations += GAllocationCount.load() - Before;
    }
    // Destroyed only after the last detach, when the person no longer rides in it. Each run spawns
    // its own helicopter, so without this they would pile up in the shared world.
    Helicopter->Destroy();
    Person->SetActorLocation(Home);
    Person->bMotionFrozen = false;
    Person->bBehaviorRunning = true;
    State.counters["boarded"] = static_cast<double>(Boarded) / static_cast<double>(State.iterations());
    State.counters["allocations"] = static_cast<double>(Allocations);
}

// Benchmarks run in the order they are registered unless told otherwise. Selection, scan and goto
// come before the paces, which can move people away from their starting places.
BENCHMARK(BM_SelectNearestAmbientPerson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearestAgentWithCodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GotoStepWithoutPace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateStepOneTry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateStepEightTriesBumped)->Unit(benchmark::kMicrosecond);
// No unit is given, so the library's default of nanoseconds applies, which suits a pass of one
// short call.
BENCHMARK(BM_TraceFilterCheck);
BENCHMARK(BM_MegaphoneReactionBroadcast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelicopterBoardingRoundTrip)->Unit(benchmark::kMicrosecond);
