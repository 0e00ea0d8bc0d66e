#pragma once

#include "City/Effects/VertigyroFireCardRequest.h"
#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Ground/Faces/VertigyroAgentMissions.h"
#include "Missions/Director/VertigyroMissionDirector.h"
#include "Missions/Director/VertigyroMissionHost.h"
#include "Missions/Faces/VertigyroMissionSessionMode.h"
#include "Missions/Markers/VertigyroMarkerPlacement.h"
#include "Missions/Types/VertigyroFlameTileCount.h"
#include "Missions/Types/VertigyroHoseOscillator.h"
#include "Missions/Types/VertigyroLevelCompletionState.h"
#include "Missions/Types/VertigyroMarkerTarget.h"
#include "Missions/Types/VertigyroMedevacHandoff.h"
#include "Missions/Types/VertigyroMessageLogEntry.h"
#include "Missions/Types/VertigyroPendingIgnition.h"
#include "Missions/Types/VertigyroScreenRect.h"
#include "Object/WeakObjectPtr.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"
#include "Traffic/Ambient/VertigyroAmbientMissions.h"
#include "Traffic/Dispatch/VertigyroUnitMissions.h"
#include "Traffic/Following/VertigyroTrafficJamNotices.h"
#include "Traffic/Types/VertigyroBurningVehicle.h"
#include "World/Actor.h"

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AVertigyroAmbientVehiclesActor;
class AVertigyroGroundAgent;
class AVertigyroTrafficSystemActor;
class IVertigyroPassengerCarrier;
class SBox;
class SConstraintCanvas;
class SOverlay;
class SVertigyroMissionMarkerCard;
class SWidget;
struct FSlateBrush;
struct FVertigyroRestoredNames;
class SVerticalBox;
class UMaterialInterface;
class UVertigyroFireRenderComponent;
class UVertigyroParticleFXComponent;

// The one actor per city world that hosts the mission director: it answers the director's host
// calls from the traffic, the ambient vehicles, the player and the audio, runs the session, ticks
// the director and its own services, and is where tools, vehicles, people and console commands
// reach the missions. Its concerns live in one file each: this file's .cpp the life and the frame,
// Host the director's host calls, Sessions the session starts, Events the notices and queries,
// Fires the ignitions and flames, and one file each for the passengers, the message log, the
// markers and the end of a level.
class AVertigyroMissionSystemActor : public AActor,
                                     public IVertigyroMissionHost,
                                     public IVertigyroAgentMissions,
                                     public IVertigyroUnitMissions,
                                     public IVertigyroAmbientMissions,
                                     public IVertigyroTrafficJamNotices
{
    DECLARE_CLASS(AVertigyroMissionSystemActor, AActor)

public:
    static constexpr int32 MaxPendingIgnitions = 30;

    AVertigyroMissionSystemActor();

    // Section: settings
    TWeakObjectPtr<AVertigyroTrafficSystemActor> SourceTrafficSystem;
    bool bUseActiveTrafficSystem = true;
    bool bShowMissionMessageLog = true;
    int32 MaxMessageLogEntries = 6;
    float MessageLogDurationSeconds = 8.0f;
    FVector2D MessageLogScreenPadding{18.0, 18.0};
    bool bShowMissionWorldMarkers = true;
    FVector2D MissionMarkerSize{110.0, 63.0};
    float MissionMarkerScreenOffset = 4.0f;
    float MissionMarkerEdgePadding = 9.0f;
    float MissionMarkerUiPadding = 12.0f;
    float MissionMarkerAllowedOverlap = 0.5f;
    float PassengerPickupRadiusCm = 400.0f;
    float PassengerBoardRecoverySeconds = 20.0f;
    float PassengerDropoffRadiusCm = 820.0f;
    float PassengerTransferMaxVerticalDeltaCm = 420.0f;
    float PassengerBoardTouchRadiusCm = 130.0f;
    float PassengerBoardGuidanceSeconds = 0.45f;
    float MedevacOnFootPickupRadiusCm = 95.0f;
    float RescueBoardTouchMarginCm = 70.0f;
    float RescueHarnessReachCm = 220.0f;
    float MedevacHospitalHandoffRadiusCm = 900.0f;
    float MedevacBehaviorRecoverySeconds = 45.0f;
    UVertigyroFireRenderComponent* FireRenderComponent = nullptr; // the root
    UMaterialInterface* FlameMaterial = nullptr;
    UVertigyroParticleFXComponent* FireSmokeComponent = nullptr;
    float CarDouseRadiusCm = 600.0f;

    // Section: state
    FVertigyroMissionDirector Director;
    EVertigyroMissionSessionMode SessionMode = EVertigyroMissionSessionMode::Pending;
    // While Pending: wait for a start instead of starting city jobs.
    uint8 bHoldPending = 0;
    float ElapsedSeconds = 0.0f;
    FVertigyroHoseOscillator HoseOscillator;
    bool bFireRenderReady = false;
    // Oldest first.
    std::vector<FVertigyroPendingIgnition> PendingIgnitions;
    FVector HosePoint = FVector::ZeroVector;
    double LastSprayWorldSeconds = -1000.0;

    // Section: life
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;

    // Section: accessors
    // SourceTrafficSystem while it lives, else the world's first one while bUseActiveTrafficSystem.
    AVertigyroTrafficSystemActor* GetTrafficSystem() const;
    // Found, or spawned at the origin, once; null only without a world.
    AVertigyroAmbientVehiclesActor* GetAmbientVehiclesActor();

    // Section: sessions (VertigyroMissionSystemActorSessions.cpp). Virtual so the game mode's calls
    // can be watched.
    virtual void StartSession(EVertigyroMissionSessionMode Mode, int32 CareerCityIndex, bool bKeepJobs);
    virtual void ResetSessionToPending();
    virtual void StartCityJobs(int32 CareerCityIndex, bool bStartAtOnce);
    virtual void StartUserCityJobs(int32 CareerCityIndex, bool bStartAtOnce);
    virtual void StartFreeRoam(int32 CareerCityIndex);
    // The new event's id; -1 when none was made.
    virtual int32 StartSingleMission(int32 CareerCityIndex, int32 MissionTypeFlags);
    virtual int32 StartMissionOfType(int32 MissionTypeFlags);

    // Section: notices and events (VertigyroMissionSystemActorEvents.cpp)
    void NotifyEvent(int32 Code, int32 EventId, int32 Count, bool bNoReward) override;
    void ApplyEventNotice(int32 Code, int32 EventId, int32 X, int32 Y, int32 Count, bool bNoReward) override;
    void NotifyCriminalCaught(int32 EventId) override;
    void CancelEvent(int32 EventId) override;
    int32 NextRandomPeriod() override { return Director.NextRandomPeriod(); }
    // False unless the event is an active traffic jam.
    bool NotifyTrafficJamCleared(int32 EventId) override;
    bool ClearTrafficJamEvent(int32 EventId) override;
    int32 CreateEvent(int32 X, int32 Y, int32 TypeFlags) override; // the id or -1
    bool IsTileFreeForEvent(int32 X, int32 Y) override { return Director.IsTileFreeForEvent(X, Y); }
    void AddEventFlags(int32 EventId, int32 Flags) override { Director.AddEventFlags(EventId, Flags); }
    void RemoveMissionAgents(int32 EventId) override;
    // A passenger owed to the event: its pick-ups fall by the amount, not below 0; the kind is unused.
    virtual void PenalizeEvent(int32 EventId, EVertigyroMissionPassengerKind Kind, int32 Amount);

    // Section: queries over the active events and the burning flames
    int32 FindEventIdWithFlags(int32 Flags) const override;
    int32 CountEventsWithFlags(int32 Flags) const override;
    int32 GetCityTier() const override { return Director.Tier; }
    bool GetEventTargetTile(int32 EventId, int32& OutX, int32& OutY) const override;
    // Within the radius on both axes, by the larger axis distance plus half the smaller: a burning
    // car no farther than the nearest flame, else that flame (ties drawn evenly).
    bool FindNearestFireTarget(int32 TileX, int32 TileY, int32 RadiusTiles,
                               FVertigyroFireTarget& OutTarget) const override;
    bool AreRiotLogsEnabled() const override;
    // Nearest by the larger axis distance plus half the smaller; the first in table order on ties.
    bool FindNearestTrafficJamEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                    int32& OutEventId) const override;
    bool FindNearestRescueEvent(const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                                int32& OutEventId) const override;
    void CollectFlameTileCounts(std::vector<FVertigyroFlameTileCount>& OutCounts) const;
    // Whether the event's people are aboard or delivered, so its marker points at the destination.
    bool HasEventPassengersAboard(const FVertigyroMissionEvent& Event) const;
    // The point's height above the nearest burning flame in 16.16 original units, never 0 above
    // one; 0 far from flames.
    int32 GetHeightAboveNearestFlame(const FVector& WorldPoint) const;
    bool GetCareerCityRecord(int32 Index, FVertigyroCareerCityParams& OutRecord) const;

    // Section: fires (VertigyroMissionSystemActorFires.cpp)
    bool AddPendingIgnition(const FVector& Location, int32 TileX, int32 TileY, int32 EventId);
    void AddFireAtWorldPoint(const FVector& Location, int32 EventId) override;
    // One water particle of a fire truck's jet, which rises and falls with the hose oscillator.
    void SprayFireTruckWater(const FVector& NozzleBase, const FVector& Target) override;
    void FirebombAtWorldPoint(const FVector& WorldLocation) override;
    bool StartArsonFireAtAgent(const FVector& Location) override;
    // A weapon's hit on an agent: a car fire on a vehicle, a medevac call for a person it took
    // down; true when the event was made.
    bool StartCarFireForAgent(AVertigyroGroundAgent* Vehicle) override;
    bool StartMedevacForAgent(AVertigyroGroundAgent* Pedestrian) override;
    virtual void TickPendingIgnitions(float Seconds);
    // Console commands: the director's random fires, which grow a full event table; the new event's
    // id or -1. Virtual so the commands can be watched.
    virtual int32 ForceBuildingFire();
    virtual int32 ForceCarFire();
    // Lowers the fires on the point's tile by a 16.16 strength and puts out the burning cars and
    // wrecks within CarDouseRadiusCm; how many it reached.
    int32 DouseCarsAt(const FVector& ImpactPoint, int32 Strength);
    // The burnable surface (terrain or city geometry) under the location.
    bool TraceFireSurface(const FVector& Location, double& OutZ) const;
    bool GetFlameWorldPoint(const FVertigyroMissionFlame& Flame, FVector& OutLocation) const;
    // The cards the last frame handed to the flame renderer.
    const std::vector<FVertigyroFireCardRequest>& GetFireCardRequests() const { return FireCardRequests; }

    // Section: the director's host (VertigyroMissionSystemActorHost.cpp)
    uint8 GetTileBuildingCode(int32 X, int32 Y) override;
    int32 GetBuildingSize(int32 X, int32 Y) override;
    int32 GetRoofHeight(int32 X, int32 Y) override;
    bool GetPlayerViewTile(int32& OutX, int32& OutY) override;
    bool GetPlayerPawnTile(int32& OutX, int32& OutY) override;
    bool IsPlayerOnFoot() override;
    bool IsHangarMenuOpen() override;
    void OnBuildingFireStarted(int32 X, int32 Y, int32 EventId) override;
    bool StartPlaneCrash(int32 EventId) override;
    bool StartTrainCrash(int32 EventId) override;
    bool StartBoatRescue(int32 EventId, int32 RescueTime, int32 X, int32 Y, int32& OutX, int32& OutY) override;
    bool StartTrainRescue(int32 EventId, int32 RescueTime, int32& OutX, int32& OutY) override;
    bool SpawnRobberCar(int32 EventId, int32 X, int32 Y, int32 Value) override;
    bool ClaimJamVehicle(int32 EventId, int32& OutX, int32& OutY) override;
    void ReleaseEventVehicles(int32 EventId) override;
    bool PickCarFireVehicle(int32 EventId, int32& OutX, int32& OutY) override;
    bool FindFreeTileNear(int32 X, int32 Y, int32& OutX, int32& OutY) override;
    bool SpawnEventPerson(int32 Role, int32 BehaviorClass, int32 X, int32 Y, int32 EventId) override;
    // Leaves the tile; keeps the riot's newest rioters and lets the older ones go.
    bool FindRiotCentre(int32 EventId, int32& InOutX, int32& InOutY) override;
    void ReservedHook() override {}
    void OnFlameAdded(const FVertigyroMissionFlame& Flame, int32 FlameIndex) override;
    void OnFlameRemoved(int32 FlameIndex) override;
    void OnFlameClimbed(const FVertigyroMissionFlame& Flame, int32 FlameIndex) override;
    void DemolishBuilding(int32 X, int32 Y, int32 BuildingSize) override;
    void OnFlamePulse(const FVertigyroMissionFlame& Flame, int32 EventId) override;
    void PostMessage(const FVertigyroMissionMessage& Message) override;
    void QueueSound(int32 Slot, int32 Unused) override;
    void PlaySound(int32 Slot) override;

    // Section: the frame's services, in the order Tick runs them; virtual so their order can be
    // watched. Each lives in its own concern's file.
    virtual void TickTransportPassengers(float DeltaSeconds);
    virtual void TickRescuePassengers(float DeltaSeconds);
    virtual void TickMedevacHandoffs(float DeltaSeconds);
    virtual void UpdateFireRendering(float DeltaSeconds);
    // The flame renderer's part of UpdateFireRendering; virtual so its share of the frame can be
    // timed apart.
    virtual void DrawFireCards(std::span<const FVertigyroFireCardRequest> Cards, double TimeSeconds,
                               const FVector& ViewLocation);
    virtual void UpdateFireLoopSound();
    virtual void UpdateSirensAndHose(float DeltaSeconds);
    virtual void UpdateRiotTracing(float DeltaSeconds);
    virtual void TickLevelCompletion(float DeltaSeconds);
    virtual void AgeMessageLog(float DeltaSeconds);
    virtual void UpdateMarkerOverlay(float DeltaSeconds);

    // Section: the saved state (VertigyroMissionSystemActorSaveState.cpp)
    // The missions' 'MSCR' record of a saved game. OutBytes is emptied first and stays empty on failure.
    bool CaptureSaveState(std::vector<uint8>& OutBytes);
    // Whole or nothing: a refused record changes nothing, and OutReason, when given, names the fault
    // for the saved game's message.
    bool RestoreFromSave(const std::vector<uint8>& Bytes, std::string* OutReason = nullptr);
    // The restore's decode and checks alone, applying nothing; the hand-offs' helicopters and
    // ambulances are looked for among the names the saved game's restore brings.
    bool CheckSaveState(const std::vector<uint8>& Bytes, const FVertigyroRestoredNames& Names,
                        std::string& OutReason) const;
    // The flame cards drawn from the flames and burning vehicles as they stand (Fires file); a restore
    // raises no smoke, so what it restored is what a capture writes.
    void BuildFireCards(bool bRaiseSmoke);

    // Section: the message log (VertigyroMissionSystemActorMessageLog.cpp)
    // Newest first, at most MaxMessageLogEntries.
    std::vector<FVertigyroMessageLogEntry> MessageLogEntries;
    // The screen line of a message and its colour; empty and white for a kind that shows nothing.
    static std::string FormatMissionMessage(const FVertigyroMissionMessage& Message, FLinearColor& OutColour);
    // Recorded into a take first, even with the log hidden; a text already shown (letter case
    // ignored) takes the new colour, lifetime and flag in its place.
    void AddMessageLogEntry(const std::string& Text, const FLinearColor& Colour, bool bExpires);
    void RemoveLogEntriesWithText(const std::string& Text);
    // Builds every line again from the entries.
    void RefreshMessageLogWidget();
    // Collapses the message-log and marker overlays when bHidden (the replay's hidden HUD, a review).
    void SetOverlaysVisible(bool bHidden);
    bool AreOverlaysHidden() const { return bOverlaysHidden; }
    bool bOverlaysHidden = false;
    // Only with the log shown and a game viewport.
    void BuildMessageLogOverlay();
    void RemoveMessageLogOverlay();
    // Null until built.
    const std::shared_ptr<SBox>& GetMessageLogOverlay() const { return MessageLogOverlay; }
    const std::shared_ptr<SVerticalBox>& GetMessageLogLines() const { return MessageLogLines; }
    void AddMissionCareerLogLine(const FVertigyroMissionMessage& Message);

    // Section: the end of a level (VertigyroMissionSystemActorLevelCompletion.cpp)
    FVertigyroLevelCompletionState LevelCompletion;
    // Once one of the band lives; band members left in the world (a restored state) are adopted
    // instead of spawning a second band.
    void SpawnVictoryBand();
    void TickFireworks(float DeltaSeconds);
    void StoreCareerCityTransfer();
    void ResetLevelCompletion() { LevelCompletion.Reset(); }

    // Section: markers (VertigyroMissionSystemActorMarkers.cpp)
    // Only with bShowMissionWorldMarkers and a game viewport.
    void BuildMarkerOverlay();
    void RemoveMarkerOverlay();
    // Fills the list: the hangar first, then the active events in table order.
    void CollectMarkerTargets(std::vector<FVertigyroMarkerTarget>& OutTargets) const;
    // The visible message-log border and player 0's helicopter HUD. Here and below, screen places are
    // in the viewport's layout units: pixels over the window's UI scale, as the HUD is laid out.
    void CollectHudRects(std::vector<FVertigyroScreenRect>& OutRects) const;
    // The card's centre for the target, pushed inside the screen edges; false without a world, player
    // 0, a viewport or a finite target.
    bool ProjectMarker(const FVertigyroMarkerTarget& Target, FVector2D& OutCentre, bool& bOutClamped) const;
    // The free centre nearest the desired one, else the least overlapping candidate.
    static FVector2D PlaceMissionMarkerRect(const FVector2D& DesiredCentre, const FVector2D& Size,
                                            const FVector2D& ViewportSize, double EdgePadding,
                                            std::span<const FVertigyroScreenRect> HudRects,
                                            std::span<const FVertigyroScreenRect> PlacedRects, double AllowedOverlap,
                                            bool& bOutMoved);
    // What an event's flags show: its label and colour, and whether it stands at the target tile (its
    // people aboard and the target in the grid) or at the burglar's dispatched vehicle.
    struct FMarkerLabel
    {
        const char* Label;
        FLinearColor Colour;
        bool bAtTarget;
        bool bBurglar;
    };
    static FMarkerLabel ChooseMarkerLabel(int32 TypeFlags, bool bAboardWithValidTarget);
    static const char* GetMissionIconName(std::string_view Label);
    // Process-wide, made on first use; an empty brush for a missing or damaged file.
    static const FSlateBrush* GetMissionIconBrush(std::string_view Label);
    static const FSlateBrush* GetMissionIconShadowBrush(std::string_view Label);
    static const FSlateBrush* GetMissionAccentBrush();
    // "1.2 KM", "15 KM", "350 M"; "-- M" without a reference point.
    static std::string FormatMarkerDistance(bool bHasReference, double DistanceCm);
    // The per-frame rebuild, the last step of the tick.
    void UpdateMissionMarkers();
    const std::shared_ptr<SOverlay>& GetMarkerOverlay() const { return MarkerOverlay; }
    const std::shared_ptr<SConstraintCanvas>& GetMarkerCanvas() const { return MarkerCanvas; }
    // Pooled: a frame with no more targets than any before builds no widget.
    const std::vector<std::shared_ptr<SVertigyroMissionMarkerCard>>& GetMarkerCards() const { return MarkerCards; }
    int32 GetShownMarkerCount() const { return ShownMarkerCount; }
    std::shared_ptr<SOverlay> MarkerOverlay;
    std::shared_ptr<SConstraintCanvas> MarkerCanvas;
    std::vector<std::shared_ptr<SVertigyroMissionMarkerCard>> MarkerCards;
    int32 ShownMarkerCount = 0;
    // Reused every frame.
    std::vector<FVertigyroMarkerTarget> MarkerTargets;
    std::vector<FVertigyroScreenRect> MarkerHudRects;
    FVertigyroMarkerPlacement MarkerPlacement;
    mutable std::vector<std::shared_ptr<SWidget>> MarkerHudWidgets;

    // Section: passengers (VertigyroMissionSystemActorPassengers.cpp)
    // Ordered by event id, so saves come out the same.
    std::map<int32, FIntPoint> MedevacHospitals;
    std::vector<FVertigyroMedevacHandoff> MedevacHandoffs;
    std::map<int32, float> BoardingTimers;
    void ClearMedevacHandoffs();
    bool HasPendingMedevac(const AActor* Helicopter) const override;
    bool IsEventActive(int32 EventId) const override;
    bool TryCountPassengerPickup(AVertigyroGroundAgent* Person) override;
    bool TryCountPassengerDelivery(AVertigyroGroundAgent* Person) override;
    bool TryCountPassengerCasualty(AVertigyroGroundAgent* Person) override;
    bool TryDeliverStandingPassenger(AVertigyroGroundAgent* Person) override;
    void ReturnPickedUpPassengers(int32 EventId, int32 Count) override;
    // At most Count, within the event's room; the number credited.
    int32 CreditDeliveredPassengers(int32 EventId, EVertigyroMissionPassengerKind Kind, int32 Count, bool bNoReward);
    bool IsDropOffGround(int32 HeightRule, const FVector& WorldLocation) const override;
    bool StartInjuryEventForAgent(AVertigyroGroundAgent* Person, int32 PreviousEventId) override;

private:
    // A rioter the host placed for a riot that the director has not yet kept.
    struct FPendingRioter
    {
        int32 EventId = -1;
        TWeakObjectPtr<AVertigyroGroundAgent> Agent;
    };
    // The surface under a flame's point, traced once while its tile and offset stay and no
    // building falls.
    struct FFlameSurface
    {
        int32 TileX = -1;
        int32 TileY = -1;
        int32 OffsetX = 0;
        int32 OffsetZ = 0;
        uint32 Demolitions = 0;
        bool bValid = false;
        double Z = 0.0;
    };

    // A passenger event's numbers for this frame.
    struct FPassengerEventNote
    {
        int32 EventId = -1;
        FIntPoint Target{-1, -1};
        int32 ToPickUp = 0;
        int32 ToDeliver = 0;
        bool bTransport = false;
        bool bMedevac = false;
    };
    // A helicopter of the world and its seats.
    struct FPassengerCraft
    {
        AActor* Actor = nullptr;
        IVertigyroPassengerCarrier* Seats = nullptr;
        // This frame, for the event in hand: a free person of it within the pick-up radius.
        bool bPeopleNear = false;
    };
    void CollectPassengerCraft(std::vector<FPassengerCraft>& OutCraft) const;
    bool IsDropOffGroundBelow(int32 HeightRule, const FVector& WorldLocation, float AnchorHeight) const;
    // Against the frame's list of craft, which CollectPassengerCraft filled.
    bool IsCraftAnchorOnDropOffGround(int32 HeightRule, const IVertigyroPassengerCarrier& Seats) const;
    void GiveNearestPatientToPilot(AVertigyroTrafficSystemActor& Traffic);
    bool SetDownTransportPassengers(AVertigyroTrafficSystemActor& Traffic, const FPassengerEventNote& Note);
    bool BoardTransportPassengers(AVertigyroTrafficSystemActor& Traffic, const FPassengerEventNote& Note,
                                  float Seconds);
    // The craft's people of the event detached, counted and released, at most Limit; how many.
    int32 ReleaseCarriedPassengers(AVertigyroTrafficSystemActor& Traffic, const FPassengerCraft& Craft, int32 EventId,
                                   EVertigyroMissionPassengerKind Kind, int32 Limit, bool bStopAtHomeVictim,
                                   bool& bOutStopped);
    // The remaining seats removed and credited, and that many people set down around the anchor.
    int32 CreditSeatsAtAnchor(AVertigyroTrafficSystemActor& Traffic, const FPassengerCraft& Craft, int32 EventId,
                              EVertigyroMissionPassengerKind Kind, int32 Count, bool bSpawnPeople);
    void HandleOwedPassenger(int32 EventId) { PenalizeEvent(EventId, EVertigyroMissionPassengerKind::Transport, 1); }

    // Rioters of a riot the director turned down go: they must not join the next event with its id.
    void ReleaseUnkeptRioters();
    void StartScheduledJobs(EVertigyroMissionSessionMode Mode, int32 CareerCityIndex, bool bStartAtOnce);
    void StartEventFire(int32 TileX, int32 TileY, int32 EventId);
    bool FindNearestEvent(int32 RequiredAnyFlags, const FIntPoint& Tile, int32 Radius, FIntPoint& OutTile,
                          int32& OutEventId) const;

    // Player 0's pawn stands or hovers on the hangar site (a helicopter over its service ring).
    bool IsPlayerAtBase() const;
    void HideLevelCompletePrompt();
    void InsertMessageLogLine(int32 Index);
    void UpdateMessageLogLine(int32 Index);
    void RemoveMessageLogLine(int32 Index);
    void UpdateMessageLogVisibility();

    TWeakObjectPtr<AVertigyroAmbientVehiclesActor> AmbientVehicles;
    std::shared_ptr<SBox> MessageLogOverlay;
    std::shared_ptr<SVerticalBox> MessageLogLines;
    std::vector<FPendingRioter> PendingRioters;
    mutable std::array<FFlameSurface, FVertigyroMissionDirector::FlameTableSize> FlameSurfaces;
    // Reused every frame.
    std::vector<FVertigyroFireCardRequest> FireCardRequests;
    std::vector<FVertigyroBurningVehicle> BurningVehicles;
    std::vector<FPassengerEventNote> PassengerNotes;
    std::vector<FPassengerCraft> PassengerCraft;
    std::vector<FPassengerCraft> BoardingCraft;
    uint32 DemolitionCount = 0;
};
