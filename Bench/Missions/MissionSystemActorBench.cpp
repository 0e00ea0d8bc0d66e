// The mission system actor's frame on the fixture city in city jobs at tier 4: 160 vehicle and 280
// pedestrian agents in the traffic's lists (spawned here, not by the traffic), 12 of the vehicles
// burning, one station unit out on each of the three rows near the listener, 30 events (building
// fires on the city's houses, shops and works), the flame table full (140) and drawn, 30 pending
// ignitions, six fire-truck jets and six flame-height samples a frame as the trucks and the
// helicopter take them. A minute at 1/60 s; the actor's Tick is timed alone and reported in
// microseconds (mean, 99th percentile, worst) without the flame renderer's UpdateFireCards, whose
// time is reported beside it, as are the jets and the samples, with the allocations of the frames
// that started no event and posted no message. The message log is drawn into a game viewport and kept at six lines;
// every 10 s one more message is posted outside the tick and timed with its refresh. Allocations are counted by
// replacing the global operator new.
// The passengers' frame: 10 passenger events (four transports, three medevacs, three rooftop rescues)
// at tier 4 among the same 280 pedestrians, one helicopter landed beside a transport's waiting fares
// (its boarding clock runs into the guidance) and one at a medevac's hospital with patients aboard
// (its hand-over record runs). The three passenger steps are timed one by one inside the actor's
// Tick, which is timed too, with the allocations of the frames that posted no message.
//
// The markers: 31 targets (the hangar and 30 events, half of them on one tile, so half the cards
// share one screen point) in a 1920 x 1080 viewport with the message log shown and six HUD
// rectangles the size of the helicopter's dashboard pieces, for a minute at 1/60 s. The markers
// step is timed apart (mean, 99th percentile, worst, in microseconds) beside the whole Tick, with
// the allocations of the steady frames and the cards built after the first frame. The pilot hovers
// still, or (Panning) circles the crowded point so that every card moves on screen every frame.

#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Hangar/VertigyroHangar.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Faces/VertigyroMissionHelicopter.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Traffic/Types/VertigyroStationSite.h"
#include "Traffic/Types/VertigyroStationUnit.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include "Fixtures/Cities/BurningCity.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/GameViewportScope.h"

#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

// Counts the messages, so frames that post one can be told apart.
class AVertigyroCountingMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AVertigyroCountingMissionSystem, AVertigyroMissionSystemActor)

public:
    int64 MessageCount = 0;
    // The flame renderer's time in the last Tick.
    double CardMicroseconds = 0.0;
    size_t CardsDrawn = 0;
    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        ++MessageCount;
        AVertigyroMissionSystemActor::PostMessage(Message);
    }
    void DrawFireCards(std::span<const FVertigyroFireCardRequest> Cards, double TimeSeconds,
                       const FVector& ViewLocation) override
    {
        const auto Start = std::chrono::steady_clock::now();
        AVertigyroMissionSystemActor::DrawFireCards(Cards, TimeSeconds, ViewLocation);
        CardMicroseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
        CardsDrawn = Cards.size();
    }
};
IMPLEMENT_CLASS(AVertigyroCountingMissionSystem);

// Times the three passenger steps of each Tick, and counts the messages.
class AVertigyroPassengerTimingMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AVertigyroPassengerTimingMissionSystem, AVertigyroMissionSystemActor)

public:
    int64 MessageCount = 0;
    double TransportMicroseconds = 0.0;
    double RescueMicroseconds = 0.0;
    double MedevacMicroseconds = 0.0;
    void PostMessage(const FVertigyroMissionMessage& Message) override
    {
        ++MessageCount;
        AVertigyroMissionSystemActor::PostMessage(Message);
    }
    void TickTransportPassengers(float DeltaSeconds) override
    {
        const auto Start = std::chrono::steady_clock::now();
        AVertigyroMissionSystemActor::TickTransportPassengers(DeltaSeconds);
        TransportMicroseconds = Since(Start);
    }
    void TickRescuePassengers(float DeltaSeconds) override
    {
        const auto Start = std::chrono::steady_clock::now();
        AVertigyroMissionSystemActor::TickRescuePassengers(DeltaSeconds);
        RescueMicroseconds = Since(Start);
    }
    void TickMedevacHandoffs(float DeltaSeconds) override
    {
        const auto Start = std::chrono::steady_clock::now();
        AVertigyroMissionSystemActor::TickMedevacHandoffs(DeltaSeconds);
        MedevacMicroseconds = Since(Start);
    }

private:
    static double Since(std::chrono::steady_clock::time_point Start)
    {
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
    }
};
IMPLEMENT_CLASS(AVertigyroPassengerTimingMissionSystem);

// Stays where it is put: landed, settled, and flown by nobody.
class AVertigyroParkedPassengerCraft : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AVertigyroParkedPassengerCraft, AVertigyroHelicopterPawn)

public:
    void Tick(float) override {}
};
IMPLEMENT_CLASS(AVertigyroParkedPassengerCraft);

// Times the markers step of the Tick.
class AVertigyroTimedMarkersMissionSystem : public AVertigyroMissionSystemActor
{
    DECLARE_CLASS(AVertigyroTimedMarkersMissionSystem, AVertigyroMissionSystemActor)

public:
    double MarkerMicroseconds = 0.0;
    void UpdateMarkerOverlay(float DeltaSeconds) override
    {
        const auto Start = std::chrono::steady_clock::now();
        AVertigyroMissionSystemActor::UpdateMarkerOverlay(DeltaSeconds);
        MarkerMicroseconds =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
    }
};
IMPLEMENT_CLASS(AVertigyroTimedMarkersMissionSystem);

// A pilot whose HUD is six boxes where the dashboard, the map panel and the tool flaps stand.
class AVertigyroBenchHudPawn : public APawn, public IVertigyroMissionHelicopter
{
    DECLARE_CLASS(AVertigyroBenchHudPawn, APawn)

public:
    std::vector<std::shared_ptr<SWidget>> Hud;
    bool IsServicePadUnderCraft() const override { return false; }
    void FillCareerCityTransfer(FVertigyroCareerCityTransfer& Transfer) const override { (void)Transfer; }
    void CollectHudWidgets(std::vector<std::shared_ptr<SWidget>>& OutWidgets) const override
    {
        OutWidgets.insert(OutWidgets.end(), Hud.begin(), Hud.end());
    }
};
IMPLEMENT_CLASS(AVertigyroBenchHudPawn);

namespace
{
constexpr int32 Vehicles = 160;
constexpr int32 Pedestrians = 280;
constexpr int32 Frames = 60 * 60;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 SamplesPerFrame = 6;
constexpr int32 BurningVehicles = 12;
constexpr int32 JetsPerFrame = 6;
constexpr int32 FramesPerPost = 600;
constexpr int32 SteadyLogLines = 6;

using FClock = std::chrono::steady_clock;

double Microseconds(FClock::duration Duration)
{
    return std::chrono::duration<double, std::micro>(Duration).count();
}

void SetEveryBuildingAlight(FMissionSystemCity& City, AVertigyroMissionSystemActor& Missions)
{
    FVertigyroMissionDirector& Director = Missions.Director;
    for (int32 Y = 0; Y < 128 && Director.RunningEventCount + Director.PendingEventCount < 30; Y += 3)
    {
        for (int32 X = 0; X < 128 && Director.RunningEventCount + Director.PendingEventCount < 30; X += 3)
        {
            if (FVertigyroMissionDirector::IsBurnableBuildingCode(City.Traffic->GetTileBuildingCode(X, Y)))
            {
                Missions.CreateEvent(X, Y, 0x1);
            }
        }
    }
    FillFlameTable(Director);
}

void BM_MissionSystemActorTick(benchmark::State& State)
{
    // The log's overlay is built and refreshed in a viewport.
    const FGameViewportScope Viewport;
    for (auto _ : State)
    {
        FMissionSystemCity City(AVertigyroCountingMissionSystem::StaticClass());
        auto* const Missions = static_cast<AVertigyroCountingMissionSystem*>(City.Missions);
        City.BeginPlay();
        const FIntPoint House = City.FindTileWithCode(113);
        const FVector Street = City.TileCentre(House.X, House.Y + 2);
        for (int32 Index = 0; Index < Vehicles + Pedestrians; ++Index)
        {
            AVertigyroGroundAgent* const Agent = City.World->SpawnActor<AVertigyroGroundAgent>();
            (Index < Vehicles ? City.Traffic->VehicleAgents : City.Traffic->PedestrianAgents).push_back(Agent);
            if (Index < BurningVehicles)
            {
                Agent->SetOwner(City.Traffic);
                Agent->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
                Agent->SetActorLocation(Street + FVector(300.0 * Index, 0.0, 0.0));
                City.Traffic->FindOrAddVehicleState(Agent).bBurning = 1;
            }
            else if (Index < BurningVehicles + StationKindCount)
            {
                // A unit on its way on each row, its siren in earshot.
                FVertigyroStationUnit Unit;
                Unit.Vehicle = Agent;
                Unit.State = EVertigyroDispatchUnitState::EnRoute;
                Agent->SetActorLocation(Street + FVector(0.0, 2000.0 * (Index - BurningVehicles + 1), 0.0));
                City.Traffic->StationUnits[static_cast<size_t>(Index - BurningVehicles)].push_back(Unit);
            }
        }
        if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(City.World.World))
        {
            Audio->SetListener(Street, FRotator());
        }
        const FVector JetTargets[JetsPerFrame] = {
            City.TileCentre(House.X, House.Y),     City.TileCentre(House.X + 1, House.Y),
            City.TileCentre(House.X, House.Y + 1), City.TileCentre(House.X + 1, House.Y + 1),
            Street + FVector(900.0, 300.0, 100.0), Street + FVector(-600.0, 800.0, 200.0)};
        Missions->StartCityJobs(1, false);
        Missions->Director.Tier = 4;
        SetEveryBuildingAlight(City, *Missions);
        const int32 EventsAtStart = Missions->CountEventsWithFlags(0x1);
        for (int32 Index = 0; Index < AVertigyroMissionSystemActor::MaxPendingIgnitions; ++Index)
        {
            Missions->AddPendingIgnition(City.TileCentre(House.X + Index % 5, House.Y), House.X, House.Y, -1);
        }
        std::vector<FVector> Samples;
        for (const FVertigyroMissionFlame& Flame : Missions->Director.Flames)
        {
            FVector Point;
            if (Flame.bActive && Missions->GetFlameWorldPoint(Flame, Point) && Samples.size() < SamplesPerFrame)
            {
                Samples.push_back(Point + FVector(40.0, -30.0, 500.0));
            }
        }

        for (int32 Line = 0; Line < SteadyLogLines; ++Line)
        {
            Missions->AddMessageLogEntry("Standing line " + std::to_string(Line), FLinearColor::White, false);
        }
        FVertigyroMissionMessage Posted;
        Posted.Kind = EVertigyroMissionMessageKind::Points;
        Posted.Code = 931;
        Posted.Value = 25;
        Posted.EventFlags = 0x1;
        std::vector<double> PostTimes;

        std::vector<double> TickTimes;
        TickTimes.reserve(Frames);
        std::vector<double> CardTimes;
        CardTimes.reserve(Frames);
        double SampleTime = 0.0;
        double JetTime = 0.0;
        size_t CardsAtStart = 0;
        int64 QuietAllocations = 0;
        // The first second loads sounds and sizes buffers for their first use.
        int64 QuietAllocationsAfterFirstSecond = 0;
        int32 QuietFrames = 0;
        int64 Heights = 0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const int32 NextId = Missions->Director.NextEventId;
            const int64 Messages = Missions->MessageCount;
            const int64 AllocationsBefore = GAllocationCount.load();
            const FClock::time_point Start = FClock::now();
            Missions->CardMicroseconds = 0.0;
            Missions->Tick(FrameSeconds);
            const FClock::time_point Ticked = FClock::now();
            CardsAtStart = Frame == 0 ? Missions->CardsDrawn : CardsAtStart;
            const FClock::time_point JetsStart = FClock::now();
            for (int32 Jet = 0; Jet < JetsPerFrame; ++Jet)
            {
                Missions->SprayFireTruckWater(Street + FVector(0.0, -400.0 * Jet, 0.0), JetTargets[Jet]);
            }
            JetTime += Microseconds(FClock::now() - JetsStart);
            const FClock::time_point SamplesStart = FClock::now();
            for (const FVector& Sample : Samples)
            {
                Heights += Missions->GetHeightAboveNearestFlame(Sample);
            }
            SampleTime += Microseconds(FClock::now() - SamplesStart);
            TickTimes.push_back(Microseconds(Ticked - Start) - Missions->CardMicroseconds);
            CardTimes.push_back(Missions->CardMicroseconds);
            if (Frame % FramesPerPost == FramesPerPost - 1)
            {
                Posted.EventName = "Bench Fire " + std::to_string(Frame / FramesPerPost);
                const FClock::time_point PostStart = FClock::now();
                Missions->PostMessage(Posted);
                PostTimes.push_back(Microseconds(FClock::now() - PostStart));
            }
            if (Missions->Director.NextEventId == NextId && Missions->MessageCount == Messages)
            {
                QuietAllocations += GAllocationCount.load() - AllocationsBefore;
                QuietAllocationsAfterFirstSecond +=
                    Frame >= static_cast<int32>(1.0f / FrameSeconds) ? GAllocationCount.load() - AllocationsBefore : 0;
                ++QuietFrames;
            }
        }
        benchmark::DoNotOptimize(Heights);

        double Sum = 0.0;
        for (const double Time : TickTimes)
        {
            Sum += Time;
        }
        std::vector<double> Sorted = TickTimes;
        std::sort(Sorted.begin(), Sorted.end());
        State.counters["tick_mean_us"] = Sum / Frames;
        State.counters["tick_p99_us"] = Sorted[static_cast<size_t>(Frames * 0.99)];
        State.counters["tick_worst_us"] = Sorted.back();
        State.counters["samples_per_frame_us"] = SampleTime / Frames;
        State.counters["jets_per_frame_us"] = JetTime / Frames;
        double CardSum = 0.0;
        for (const double Time : CardTimes)
        {
            CardSum += Time;
        }
        std::sort(CardTimes.begin(), CardTimes.end());
        State.counters["fire_cards_mean_us"] = CardSum / Frames;
        State.counters["fire_cards_p99_us"] = CardTimes[static_cast<size_t>(Frames * 0.99)];
        State.counters["cards_at_start"] = static_cast<double>(CardsAtStart);
        State.counters["quiet_frames"] = QuietFrames;
        State.counters["quiet_frame_allocations"] = static_cast<double>(QuietAllocations);
        State.counters["quiet_allocations_after_1s"] = static_cast<double>(QuietAllocationsAfterFirstSecond);
        double PostSum = 0.0;
        for (const double Time : PostTimes)
        {
            PostSum += Time;
        }
        State.counters["post_mean_us"] = PostSum / static_cast<double>(PostTimes.size());
        State.counters["post_worst_us"] = *std::max_element(PostTimes.begin(), PostTimes.end());
        State.counters["tick_worst_frame"] =
            static_cast<double>(std::max_element(TickTimes.begin(), TickTimes.end()) - TickTimes.begin());
        State.counters["log_lines_at_end"] = static_cast<double>(Missions->MessageLogEntries.size());
        State.counters["events_at_start"] = EventsAtStart;
        State.counters["flames_at_end"] = Missions->Director.ActiveFlameCount;
    }
}
BENCHMARK(BM_MissionSystemActorTick)->Iterations(1)->Unit(benchmark::kMillisecond);

double Percentile99(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    return Times[static_cast<size_t>(static_cast<double>(Times.size()) * 0.99)];
}

double Mean(const std::vector<double>& Times)
{
    double Sum = 0.0;
    for (const double Time : Times)
    {
        Sum += Time;
    }
    return Sum / static_cast<double>(Times.size());
}

AVertigyroParkedPassengerCraft* ParkCraft(FMissionSystemCity& City, const FVector& GroundPoint)
{
    auto* const Craft = HelicopterFlightWorld::SpawnFlightPawn<AVertigyroParkedPassengerCraft>(City.World, GroundPoint);
    Craft->ActiveHelicopterTypeIndex = 3;
    Craft->ApplyTuningToFlightState();
    Craft->GroundClearanceCm = 0.0f;
    Craft->SecondsWithinAlightClearance = 10.0f;
    return Craft;
}

void BM_MissionSystemActorPassengers(benchmark::State& State)
{
    for (auto _ : State)
    {
        FMissionSystemCity City(AVertigyroPassengerTimingMissionSystem::StaticClass());
        auto* const Missions = static_cast<AVertigyroPassengerTimingMissionSystem*>(City.Missions);
        City.Traffic->GroundAgentClass = AVertigyroGroundAgent::StaticClass();
        City.BeginPlay();
        Missions->StartFreeRoam(0);
        Missions->Director.Tier = 4;
        const FIntPoint House = City.FindTileWithCode(113);
        std::vector<int32> Transports;
        std::vector<int32> Medevacs;
        int32 Rescues = 0;
        for (int32 Attempt = 0; Attempt < 400 && Transports.size() + Medevacs.size() + Rescues < 10; ++Attempt)
        {
            const int32 X = std::clamp(House.X + (Attempt % 20) * 3 - 30, 0, 127);
            const int32 Y = std::clamp(House.Y + (Attempt / 20) * 3 - 30, 0, 127);
            if (Transports.size() < 4)
            {
                const int32 Id = Missions->CreateEvent(X, Y, 0x40);
                Id != -1 ? Transports.push_back(Id) : void();
            }
            else if (Medevacs.size() < 3)
            {
                const int32 Id = Missions->CreateEvent(X, Y, 0x20);
                Id != -1 ? Medevacs.push_back(Id) : void();
            }
            else
            {
                Rescues += Missions->CreateEvent(X, Y, 0x80010) != -1 ? 1 : 0;
            }
        }
        for (int32 Index = static_cast<int32>(City.Traffic->PedestrianAgents.size()); Index < Pedestrians; ++Index)
        {
            AVertigyroGroundAgent* const Agent = City.World->SpawnActor<AVertigyroGroundAgent>(
                City.TileCentre(Index % 128, (Index * 7) % 128), FRotator());
            // As the traffic's own spawns are.
            Agent->SetOwner(City.Traffic);
            City.Traffic->PedestrianAgents.push_back(Agent);
        }
        // Beside the first transport's first fare, out of touch, so its clock runs.
        FVector Fare = City.TileCentre(House.X, House.Y);
        for (const auto& Weak : City.Traffic->PedestrianAgents)
        {
            if (Weak.Get() && !Transports.empty() && Weak.Get()->MissionEventId == Transports[0])
            {
                Fare = Weak.Get()->GetActorLocation();
                break;
            }
        }
        AVertigyroParkedPassengerCraft* const Boarding = ParkCraft(City, Fare + FVector(0.0, 300.0, 0.0));
        const FVertigyroMissionEvent* const Medevac =
            Medevacs.empty() ? nullptr : Missions->Director.FindEvent(Medevacs[0]);
        const FVector Hospital = Medevac ? City.TileCentre(Medevac->TargetX, Medevac->TargetY) : Fare;
        AVertigyroParkedPassengerCraft* const Waiting = ParkCraft(City, Hospital + FVector(300.0, 0.0, 0.0));
        if (Medevac)
        {
            Waiting->AddMissionPassengersInternal(1, Medevac->Id, EVertigyroMissionPassengerKind::Medevac, nullptr);
        }
        (void)Boarding;

        std::vector<double> TickTimes;
        std::vector<double> PassengerTimes;
        std::vector<double> TransportTimes;
        std::vector<double> RescueTimes;
        std::vector<double> MedevacTimes;
        for (std::vector<double>* Times : {&TickTimes, &PassengerTimes, &TransportTimes, &RescueTimes, &MedevacTimes})
        {
            Times->reserve(Frames);
        }
        int64 QuietAllocationsAfterFirstSecond = 0;
        int32 QuietFrames = 0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const int64 Messages = Missions->MessageCount;
            const int64 AllocationsBefore = GAllocationCount.load();
            const FClock::time_point Start = FClock::now();
            Missions->Tick(FrameSeconds);
            TickTimes.push_back(Microseconds(FClock::now() - Start));
            const int64 Allocations = GAllocationCount.load() - AllocationsBefore;
            TransportTimes.push_back(Missions->TransportMicroseconds);
            RescueTimes.push_back(Missions->RescueMicroseconds);
            MedevacTimes.push_back(Missions->MedevacMicroseconds);
            PassengerTimes.push_back(Missions->TransportMicroseconds + Missions->RescueMicroseconds +
                                     Missions->MedevacMicroseconds);
            if (Missions->MessageCount == Messages)
            {
                ++QuietFrames;
                QuietAllocationsAfterFirstSecond += Frame >= static_cast<int32>(1.0f / FrameSeconds) ? Allocations : 0;
            }
        }
        State.counters["passenger_events"] = static_cast<double>(Transports.size() + Medevacs.size() + Rescues);
        State.counters["transport_us"] = Mean(TransportTimes);
        State.counters["rescue_us"] = Mean(RescueTimes);
        State.counters["medevac_us"] = Mean(MedevacTimes);
        State.counters["passengers_mean_us"] = Mean(PassengerTimes);
        State.counters["passengers_p99_us"] = Percentile99(PassengerTimes);
        State.counters["tick_mean_us"] = Mean(TickTimes);
        State.counters["tick_p99_us"] = Percentile99(TickTimes);
        State.counters["quiet_frames"] = QuietFrames;
        State.counters["quiet_allocations_after_1s"] = static_cast<double>(QuietAllocationsAfterFirstSecond);
        State.counters["fares_picked_up"] = Transports.empty() ? 0
                                            : Missions->Director.FindEvent(Transports[0])
                                                ? Missions->Director.FindEvent(Transports[0])->PickedUp
                                                : -1;
    }
}
BENCHMARK(BM_MissionSystemActorPassengers)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int32 MarkerEvents = 30;
// A turn in a minute.
constexpr double PanDegreesPerFrame = 360.0 / Frames;
// Left, top, width, height in layout units of a 1080-line screen.
constexpr float HudBoxes[6][4] = {{560, 880, 800, 200}, {1500, 700, 400, 360}, {20, 300, 90, 90},
                                  {20, 400, 90, 90},    {20, 500, 90, 90},     {20, 600, 90, 90}};

void RunMissionMarkers(benchmark::State& State, bool bPanning)
{
    const FGameViewportScope Viewport(FVector2D(1920.0, 1080.0));
    for (auto _ : State)
    {
        FMissionSystemCity City(AVertigyroTimedMarkersMissionSystem::StaticClass());
        auto* const Missions = static_cast<AVertigyroTimedMarkersMissionSystem*>(City.Missions);
        City.BeginPlay();
        Missions->StartFreeRoam(0);
        const FIntPoint House = City.FindTileWithCode(113);
        City.World->SpawnActor<AVertigyroHangar>()->SetActorLocation(City.TileCentre(House.X + 4, House.Y));
        Missions->Director.Events.clear();
        for (int32 Index = 0; Index < MarkerEvents; ++Index)
        {
            FVertigyroMissionEvent& Event = Missions->Director.Events.emplace_back();
            Event.bActive = true;
            Event.Id = 500 + Index;
            Event.TypeFlags = 0x800; // a jam without cars stays open for the minute
            const bool bShared = Index < MarkerEvents / 2;
            Event.TileX = bShared ? House.X : House.X + (Index % 5) * 2 - 4;
            Event.TileY = bShared ? House.Y : House.Y + (Index / 5) * 2 - 6;
            Event.Name = "Marker " + std::to_string(Index);
        }
        AVertigyroBenchHudPawn* const Pilot = City.World->SpawnActor<AVertigyroBenchHudPawn>();
        // A root, so the pilot stands and looks where it is put.
        USceneComponent* const PilotRoot = NewObject<USceneComponent>(Pilot);
        Pilot->SetRootComponent(PilotRoot);
        PilotRoot->RegisterComponent();
        const std::shared_ptr<SConstraintCanvas> HudCanvas = SNew(SConstraintCanvas);
        for (const auto& Box : HudBoxes)
        {
            const std::shared_ptr<SWidget> Widget = SNew(SBox);
            HudCanvas->AddSlot().Offset(FMargin(Box[0], Box[1], Box[2], Box[3]))[Widget];
            Pilot->Hud.push_back(Widget);
        }
        GEngine->GameViewport->AddViewportWidgetContent(HudCanvas, 1);
        const FVector Focus = City.TileCentre(House.X, House.Y);
        const FVector Offset(-3000.0, -2500.0, 1800.0);
        const auto Look = [&](int32 Frame)
        {
            const FVector Around =
                Offset.RotateAngleAxis(bPanning ? Frame * PanDegreesPerFrame : 0.0, FVector::UpVector);
            Pilot->SetActorLocation(Focus + Around);
            // The pilot's view turns with its controller.
            City.Player->SetControlRotation((Focus - Pilot->GetActorLocation()).Rotation());
            City.Player->PlayerCameraManager->UpdateCamera(FrameSeconds);
        };
        City.Player->Possess(Pilot);
        Look(0);
        for (int32 Line = 0; Line < SteadyLogLines; ++Line)
        {
            Missions->AddMessageLogEntry("Standing line " + std::to_string(Line), FLinearColor::White, false);
        }
        // The HUD and the log are laid out once, as the frame before the first would.
        FSlateApplication::Get().TickAndDrawWidgets();

        std::vector<double> TickTimes;
        std::vector<double> MarkerTimes;
        TickTimes.reserve(Frames);
        MarkerTimes.reserve(Frames);
        int64 SteadyAllocations = 0;
        int64 SteadyMarkerAllocations = 0;
        size_t CardsAfterFirstFrame = 0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            if (bPanning)
            {
                Look(Frame);
            }
            const int64 AllocationsBefore = GAllocationCount.load();
            const FClock::time_point Start = FClock::now();
            Missions->Tick(FrameSeconds);
            TickTimes.push_back(Microseconds(FClock::now() - Start));
            MarkerTimes.push_back(Missions->MarkerMicroseconds);
            SteadyAllocations += Frame > 0 ? GAllocationCount.load() - AllocationsBefore : 0;
            if (Frame == 0)
            {
                CardsAfterFirstFrame = Missions->GetMarkerCards().size();
            }
            const int64 MarkerAllocationsBefore = GAllocationCount.load();
            Missions->UpdateMissionMarkers();
            SteadyMarkerAllocations += Frame > 0 ? GAllocationCount.load() - MarkerAllocationsBefore : 0;
        }
        const auto Report = [&State](const char* Name, const std::vector<double>& Times)
        {
            State.counters[std::string(Name) + "_mean_us"] = Mean(Times);
            State.counters[std::string(Name) + "_p99_us"] = Percentile99(Times);
            State.counters[std::string(Name) + "_worst_us"] = *std::max_element(Times.begin(), Times.end());
        };
        Report("tick", TickTimes);
        Report("markers", MarkerTimes);
        State.counters["targets"] = static_cast<double>(Missions->MarkerTargets.size());
        State.counters["cards_shown"] = Missions->GetShownMarkerCount();
        State.counters["hud_rects"] = static_cast<double>(Missions->MarkerHudRects.size());
        State.counters["cards_built_after_first_frame"] =
            static_cast<double>(Missions->GetMarkerCards().size() - CardsAfterFirstFrame);
        State.counters["steady_tick_allocations"] = static_cast<double>(SteadyAllocations);
        State.counters["steady_markers_allocations"] = static_cast<double>(SteadyMarkerAllocations);
        GEngine->GameViewport->RemoveViewportWidgetContent(HudCanvas);
    }
}
void BM_MissionMarkers(benchmark::State& State)
{
    RunMissionMarkers(State, false);
}
BENCHMARK(BM_MissionMarkers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MissionMarkersPanning(benchmark::State& State)
{
    RunMissionMarkers(State, true);
}
BENCHMARK(BM_MissionMarkersPanning)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
