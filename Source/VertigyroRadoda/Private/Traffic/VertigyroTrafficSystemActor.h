#pragma once

#include "City/Hangar/VertigyroHelipadSite.h"
#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Core/Misc/FilePathProperties.h"
#include "Core/Random/RandomStream.h"
#include "Ground/Faces/VertigyroAgentGround.h"
#include "Ground/Faces/VertigyroStationUnitReports.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"
#include "Traffic/Following/VertigyroTrafficRuleScratch.h"
#include "Traffic/Services/VertigyroPeopleLocations.h"
#include "Traffic/Types/VertigyroActiveUnitTile.h"
#include "Traffic/Types/VertigyroBurningVehicle.h"
#include "Traffic/Types/VertigyroFarPopulationRecord.h"
#include "Traffic/Types/VertigyroLightQueueEntry.h"
#include "Traffic/Types/VertigyroStationSite.h"
#include "Traffic/Types/VertigyroStationUnit.h"
#include "Traffic/Types/VertigyroTrafficModes.h"
#include "Traffic/Types/VertigyroTrafficNode.h"
#include "Traffic/Types/VertigyroTrafficTickRules.h"
#include "Traffic/Types/VertigyroTunnelTransit.h"
#include "Traffic/Types/VertigyroVehicleTrafficState.h"
#include "World/Actor.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class AUrbanexCityActor;
class AVertigyroGroundAgent;
class IVertigyroUnitMissions;
struct FVertigyroReactionEvent;
enum class EVertigyroGroundAgentKind : uint8;
class UInstancedStaticMeshComponent;
struct FCityFileData;
struct FVertigyroTrafficRecord;
struct FVertigyroRestoredNames;
struct FCollisionQueryParams;

// The traffic system: brings the loaded city to life with pedestrians and road vehicles, all on the
// traffic's own copy of the city's tiles (grids of one value per tile, x + 128 y), its road and
// pedestrian graphs and its station sites. Every world location becomes a tile through it.
// Settings and state stay public: the hangar, the missions and the tests read and set them.
class AVertigyroTrafficSystemActor : public AActor,
                                     public IVertigyroHelipadSite,
                                     public IVertigyroAgentGround,
                                     public IVertigyroStationUnitReports
{
    DECLARE_CLASS(AVertigyroTrafficSystemActor, AActor)

public:
    AVertigyroTrafficSystemActor();
    ~AVertigyroTrafficSystemActor() override;

    // Section: settings
    float HospitalParamedicRespawnDelaySeconds = 40.0f;
    float RoofSpawnSupportRadiusCm = 45.0f;
    float RoofSpawnSupportToleranceCm = 20.0f;
    float RoofDeckMaxSampleDropCm = 600.0f;
    // Used while bUseActiveCityActor; when it is gone, the world's first city actor is.
    TWeakObjectPtr<AUrbanexCityActor> SourceCityActor;
    bool bUseActiveCityActor = true;
    // Read, with the settings below, when no city actor is used.
    FFilePath CityFile{"../Reference/VertigyroOriginalGame/cities/zavu veviz.ux2"};
    FDirectoryPath OriginalGameRoot{"../Reference/VertigyroOriginalGame"};
    TSubclassOf<AVertigyroGroundAgent> GroundAgentClass;
    bool bSpawnOnBeginPlay = true;
    int32 MaxVehicleAgents = 160;
    int32 MaxPedestrianAgents = 280;
    int32 OriginalAmbientRandomCap = 55;
    int32 OriginalAmbientPeriodCap = 76;
    int32 OriginalAmbientScanRadiusTiles = 8;
    int32 OriginalAmbientDespawnRadiusTiles = 12;
    float SpawnRadiusCm = 26000.0f;
    float DespawnRadiusCm = 34000.0f;
    float MinSpawnDistanceCm = 1200.0f;
    float SpawnThinkIntervalSeconds = 0.1f;
    int32 MaxSpawnAttemptsPerThink = 8;
    int32 RandomSeed = 1996;
    std::vector<std::string> VehicleMeshNames;
    std::vector<std::string> PedestrianMeshNames;
    bool bRequireOriginalPopulationMeshes = true;
    float VehicleSpeedCmPerSec = 259.0f;
    float PedestrianSpeedCmPerSec = 230.0f;
    float VehicleLaneOffsetTileFraction = 0.2f;
    float VehicleCornerClipTileFraction = 0.12f;
    float VehicleRightTurnEarlyClipTileFraction = 0.12f;
    float VehicleRightTurnCornerClipTileFraction = 0.14f;
    EVertigyroTrafficAiMode TrafficAiMode = EVertigyroTrafficAiMode::Original;
    float PlayerRoadBlockLookAheadCm = 700.0f;
    float PlayerRoadBlockLaneWidthCm = 420.0f;
    EVertigyroTrafficFlowMode TrafficFlowMode = EVertigyroTrafficFlowMode::Normal;
    float TrafficJamQueueLookAheadCm = 620.0f;
    float TrafficJamQueueSlowDistanceCm = 300.0f;
    float TrafficJamQueueBrakeRate = 9.0f;
    float TrafficJamQueueHeightToleranceTileFraction = 0.5f;
    float NormalVehicleFollowLookAheadCm = 560.0f;
    float NormalVehicleStopDistanceCm = 82.0f;
    float NormalVehicleMinimumFollowDistanceCm = 128.0f;
    float NormalVehicleSlowDistanceCm = 305.0f;
    float NormalTrafficBrakeRate = 5.5f;
    float RioterAvoidanceLookAheadCm = 600.0f;
    float RioterAvoidanceClearanceCm = 45.0f;
    float RioterAvoidanceSpeedScale = 0.22f;
    float RioterAvoidanceStepCm = 240.0f;
    float RioterAvoidanceStepDurationSeconds = 0.6f;
    float RioterAvoidanceSteerStepDegrees = 15.0f;
    int32 RioterAvoidanceSteerSteps = 6;
    float TrafficLightPhaseSeconds = 5.0f;
    bool bStaggerTrafficLightPhases = true;
    float TrafficLightStopDistanceCm = 205.0f;
    float TrafficLightSlowDistanceCm = 430.0f;
    float TrafficLightLineGraceDurationSeconds = 2.0f;
    float TrafficLightQueueStopDistanceCm = 230.0f;
    float TrafficLightQueueSlotSpacingCm = 255.0f;
    float TrafficLightQueueSlowDistanceCm = 780.0f;
    float TrafficLightQueueBrakeRate = 12.0f;
    float TrafficLightQueueLaneWidthCm = 520.0f;
    float TrafficLightIntersectionCommitDurationSeconds = 4.0f;
    float VehicleBlockedSpeedThresholdCmPerSec = 45.0f;
    float VehicleBlockedSecondsBeforeRecovery = 2.0f;
    float VehicleCollisionMemorySeconds = 5.0f;
    float VehicleRecoveryCooldownSeconds = 6.0f;
    float VehicleRecoveryReverseImpulseCmPerSec = 220.0f;
    float VehicleRecoveryBackUpDistanceCm = 120.0f;
    float VehicleRecoveryBypassOffsetCm = 185.0f;
    float VehicleRecoveryBypassDurationSeconds = 3.2f;
    float VehicleRecoveryBypassSpeedMultiplier = 1.1f;
    float VehicleRecoveryBlockerLookAheadCm = 560.0f;
    float VehicleRecoveryRejoinDurationSeconds = 2.0f;
    float VehicleRecoveryRejoinStopDistanceCm = 220.0f;
    float VehicleRecoveryRejoinSlowDistanceCm = 620.0f;
    float VehicleRecoveryRejoinLaneWidthCm = 520.0f;
    float VehicleRoadContainmentDistanceCm = 300.0f;
    float VehicleLaneGuidanceLookAheadCm = 260.0f;
    float VehicleLaneGuidanceDurationSeconds = 0.35f;
    float VehicleOverlapPaddingCm = 18.0f;
    float VehicleBumpImpulseCmPerSec = 180.0f;
    float VehicleFollowLookAheadCm = 520.0f;
    float VehicleStopDistanceCm = 145.0f;
    float VehicleSlowDistanceCm = 430.0f;
    float VehicleIntersectionSlowDistanceCm = 620.0f;
    float VehicleIntersectionCruiseSpeedScale = 0.72f;
    float VehicleIntersectionTurnSpeedScale = 0.44f;
    float VehicleIntersectionBrakeRate = 4.5f;
    float PedestrianCarLookAheadCm = 700.0f;
    float PedestrianRoadEscapeDistanceCm = 115.0f;
    float PedestrianAvoidanceDurationSeconds = 1.6f;
    float PedestrianAvoidanceSpeedMultiplier = 1.25f;
    bool bVehiclesKnockDownPedestrians = true;
    float VehicleKnockdownMinSpeedCmPerSec = 95.0f;
    bool bSimulateWholeMap = true;
    int32 WholeMapSectorTiles = 16;
    int32 WholeMapPedestriansPerFullSector = 55;
    float WholeMapVehiclesPerRoadTile = 0.12f;
    int32 WholeMapMaxPedestrians = 4000;
    int32 WholeMapMaxVehicles = 1500;
    float WholeMapSimTickIntervalSeconds = 0.2f;
    float WholeMapHideRadiusCm = 24000.0f;
    UInstancedStaticMeshComponent* FarPedestrianInstances = nullptr;
    UInstancedStaticMeshComponent* FarVehicleInstances = nullptr;
    int32 WholeMapPedestrianRecordCount = 0;
    int32 WholeMapVehicleRecordCount = 0;
    float TileSize = 400.0f;
    // Without a city actor the height step is TileSize * 0.5 when set, else TerrainHeightScale.
    bool bUseOriginalTerrainHeightScale = true;
    float TerrainHeightScale = 200.0f;

    // Section: diagnostics the actor writes
    std::string LastLoadError;
    std::string LastCitySource;
    int32 RoadNodeCount = 0;
    int32 PedestrianNodeCount = 0;
    int32 ActiveVehicleCount = 0;
    int32 ActivePedestrianCount = 0;

    // Section: state
    std::vector<FVertigyroTunnelTransit> TunnelTransits;
    std::vector<FVertigyroTrafficNode> RoadNodes;
    std::vector<FVertigyroTrafficNode> PedestrianNodes;
    std::unordered_map<FIntPoint, int32> RoadNodeByTile;
    // Every tile of a building's footprint maps to the building's node.
    std::unordered_map<FIntPoint, int32> PedestrianNodeByTile;
    std::vector<uint8> TileBuildingCodes;
    std::vector<uint8> TileZoneCodes;
    // Origin of the hangar site in the traffic's copy of the city; (128, 128) for none.
    FIntPoint HangarSiteTile{128, 128};
    // Kept across rebuilds.
    std::unordered_map<FIntPoint, double> HospitalParamedicTimes;
    // Kept for the actor's life.
    std::unordered_map<FIntPoint, FVector> RoofPostPoints;
    std::vector<uint8> TilePeopleClasses;
    std::vector<uint8> TileSurfaceClasses;
    std::vector<uint8> TileWaterFlags;
    // World z of each tile centre.
    std::vector<float> TileHeights;
    std::vector<FVertigyroFarPopulationRecord> FarPedestrianRecords;
    std::vector<FVertigyroFarPopulationRecord> FarVehicleRecords;
    float WholeMapStepSeconds = 0.0f;
    // In spawn order.
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> VehicleAgents;
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> PedestrianAgents;
    std::unordered_map<TWeakObjectPtr<AVertigyroGroundAgent>, FVertigyroVehicleTrafficState> VehicleStates;
    TWeakObjectPtr<AVertigyroGroundAgent> PendingEventVehicle;
    TWeakObjectPtr<AVertigyroGroundAgent> PursuitVehicle;
    uint8 bPursuitVehicleHeld = 0;
    int32 PursuitCheckCounter = 0;
    FRandomStream TrafficRandom;
    uint16 TrafficLfsr = 1;
    // City-local to world.
    FTransform CityTransform = FTransform::Identity;
    std::string ResolvedOriginalGameRoot;
    // The install folder setting whose search last found nothing; see GetSpawnOriginalGameRoot.
    std::optional<std::string> OriginalGameRootMissingFor;
    // The tile side in use, in centimetres.
    float EffectiveTileSize = 400.0f;
    float SpawnThinkSeconds = 0.0f;
    FIntPoint LastAmbientScanTile{-1, -1};
    std::array<std::vector<FVertigyroStationSite>, StationKindCount> StationSites;
    std::array<std::vector<FVertigyroStationUnit>, StationKindCount> StationUnits;
    FIntPoint SpotlightTile{-1, -1};
    FVector SpotlightPoint = FVector::ZeroVector;
    int32 SpotlightSizeClass = -1;
    uint8 bSpotlightOnGround = 0;
    // The helicopter's latest spot: where, its distance band, and whether it lights the ground.
    void SetSpotlightState(const FVector& Location, int32 Band, bool bOnGround)
    {
        SpotlightPoint = Location;
        SpotlightSizeClass = Band;
        bSpotlightOnGround = bOnGround ? 1 : 0;
    }
    // A vehicle on a tool event's tiles; true when it reacted (the megaphone ended its jam claim).
    bool ResolveJamVehicle(AVertigyroGroundAgent* Vehicle, const FVertigyroReactionEvent& Event);
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> RobberCars;
    // Section: tick state
    // Refilled every tick; kept so a full city queues at its lights without allocating.
    std::vector<FVertigyroLightQueueEntry> LightQueueEntries;
    FVertigyroTrafficRuleScratch RuleScratch;
    // Section: tick diagnostics
    // Vehicles destroyed at a tunnel portal that had no exit, since the actor began.
    int32 PortalWithoutExitDestroyCount = 0;
    // EVertigyroTrafficTickRule bits of the rules the last tick ran.
    uint32 LastTickRules = 0;
    // Of the last spawn think that ran.
    int32 LastSpawnThinkVehicleAttempts = 0;
    int32 LastSpawnThinkPedestrianCalls = 0;

    // Section: life
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    // True when the city was read and the grids, graphs and station sites were built.
    bool RebuildSpawnData();

    // Section: the saved game's 'TRAF' record (Save/VertigyroTrafficSaveState.cpp). Capture is false,
    // with Out empty, when an agent's record cannot be written or there are more agents than a
    // restore reads. A restore into the city the record was taken in replaces every owned agent;
    // a refused record logs its one reason and changes nothing. Helicopter is handed to the
    // agents' relinking.
    bool CaptureSaveState(std::vector<uint8>& Out);
    bool RestoreSaveState(const std::vector<uint8>& Bytes, AActor* Helicopter);
    // The restore's parse and checks alone, applying nothing; OutNames, when given, learns every
    // saved agent's name and mission event.
    bool CheckSaveState(const std::vector<uint8>& Bytes, FVertigyroRestoredNames* OutNames,
                        std::string& OutReason) const;
    // The most agents a record may hold: the caps and a margin, and never fewer than 4096.
    int32 GetSavedAgentLimit() const;

    // Section: lookups
    // Null while bUseActiveCityActor is off; else SourceCityActor while it lives, else the
    // world's first city actor.
    AUrbanexCityActor* GetCityActor() const override;
    // GroundAgentClass when it is a ground agent class; spawns do nothing without one.
    UClass* GetGroundAgentClass() const;
    std::string ResolveOriginalGameRoot() const;
    // ResolvedOriginalGameRoot, searched for once while it is empty; "" when that search found
    // nothing, until the install folder setting changes or the city is rebuilt.
    const std::string& GetSpawnOriginalGameRoot();

    // Section: coordinates
    // False with (-1, -1) outside the city, before the grids exist and for a tile size of 0.0001
    // or less. A point on a tile boundary belongs to the tile of larger index.
    bool WorldToTile(const FVector& WorldLocation, int32& OutTileX, int32& OutTileY) const override;
    // The tile's centre at its height; false with the zero point outside the city.
    bool TileToWorld(int32 TileX, int32 TileY, FVector& OutWorldLocation) const override;
    bool GetTerrainHeightAt(const FVector& WorldLocation, float& OutHeight) const override;
    // Centimetres per original distance unit.
    float GetOriginalUnitScale() const override;
    // An offset, not a place: 16.16 original units (Y up) turned and scaled into the world.
    FVector OriginalToWorld(int32 X, int32 Y, int32 Z) const;
    void WorldToOriginal(const FVector& WorldVector, int32& OutX, int32& OutY, int32& OutZ) const;
    // Unit vector along growing tile x and growing tile y.
    bool WorldDirectionToCity(const FVector& WorldVector, FVector2D& OutDirection) const;

    // Section: tile queries (0, false or -1 outside the city and before the grids exist)
    uint8 GetTileBuildingCode(int32 TileX, int32 TileY) const override;
    uint8 GetTileZoneCode(int32 TileX, int32 TileY) const;
    bool IsWaterTile(int32 TileX, int32 TileY) const override;
    int32 GetPeopleTileClassAt(const FVector& WorldLocation) const override;
    int32 GetBuildingSizeAt(int32 TileX, int32 TileY) const;
    // The road height under a vehicle, between the nodes of its route; the flag says whether the
    // tile has a road mesh that vehicles trace instead.
    bool GetRoadSurfaceHeight(const AVertigyroGroundAgent* Vehicle, const FVector& WorldLocation, float& OutHeight,
                              bool& bOutElevatedRoadMeshTile) const override;
    // The centre of helipad Slot (0..11) of the hangar site, at the height of the site's centre
    // tile. False, with the zero point, before TileHeights exists, for a tile size of 0.0001 or
    // less and for a slot that names no pad.
    bool GetHelipadLocation(int32 Slot, FVector& OutLocation) const override;
    FIntPoint GetHangarSiteTile() const override { return HangarSiteTile; }

    // The helicopter's contacts with people (Services/VertigyroTrafficPeopleContacts.cpp). A helicopter
    // is an actor with the passenger carrier face; each answers how many were thrown or started.
    int32 ReactPeopleTouchingAirframe(AActor* Helicopter);
    int32 KnockDownPeopleHitByAirframe(AActor* Helicopter);
    // The UFO's pull: the people that took the target as theirs to follow.
    int32 LurePedestriansToActor(USceneComponent* Target);
    // A random free land tile of the nearest ring around the tile that has one; always one draw.
    bool FindFreeTileNear(int32 TileX, int32 TileY, int32& OutTileX, int32& OutTileY) const override;
    // The listed tiles inside the city lose their building code; nothing until the grid exists.
    void ClearTileCodes(const std::vector<FIntPoint>& Tiles) override;
    // Station sites per kind, and five free unit slots per kind (their vehicles destroyed).
    void RebuildStationSites();
    // The whole-map population from the graphs: records and their instances.
    void BuildFarPopulation();

    // Section: services for the missions' events (virtual so tests can script them)
    // The tile has a road node.
    bool IsRoadTile(int32 TileX, int32 TileY) const;
    // A car for a car-fire event: the pending event vehicle, else a random one without an event.
    virtual bool PickVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY);
    virtual bool ClaimRandomVehicleForEvent(int32 EventId, int32& OutTileX, int32& OutTileY);
    virtual void ReleaseEventVehicleClaims(int32 EventId);
    // The number of free persons of the event destroyed.
    virtual int32 DespawnEventAgents(int32 EventId);
    // One person of the event near the tile; BehaviorClass -1 draws one.
    virtual bool SpawnEventPersonsAtTile(int32 PersonState, int32 BehaviorClass, int32 TileX, int32 TileY,
                                         int32 EventId, const std::string& FigureName,
                                         AVertigyroGroundAgent*& OutPerson);
    // Count persons on a golden-angle spiral around the point, at its centre when no spot is free; spawned.
    int32 SpawnEventPersonsAround(int32 Count, const FVector& Centre, int32 EventId, int32 PersonState,
                                  int32 BehaviorClass, float SpreadCm);
    // Count riders put exactly on a spiral over a boat's or train's deck; spawned.
    int32 SpawnRidersAround(int32 Count, const FVector& Centre, int32 EventId, int32 PersonState, float SpreadCm,
                            bool bUseGroundHeight, std::vector<AVertigyroGroundAgent*>* OutRiders);
    // Outside buildings and city geometry, on accepted ground or an open lot.
    bool ProbeMissionPersonSpawnPoint(const FVector& Point) const;
    // Rings of tiles round the tile, each tried on its own spiral from FirstIndex on (lifted to spawn height).
    bool FindEventSpawnPointNearTile(int32 TileX, int32 TileY, int32 FirstIndex, FVector& OutPoint) const;
    // HideSeconds is 16.16.
    virtual bool SpawnRobberCar(int32 EventId, int32 TileX, int32 TileY, int32 HideSeconds);
    // The first live pedestrian that Carrier carries for that event (-1 any) as that kind of passenger.
    virtual AVertigyroGroundAgent* FindAgentCarriedBy(const AActor* Carrier, int32 EventId,
                                                      EVertigyroMissionPassengerKind Kind) const;
    // Free persons of the event within HeightCm of the point's height and RadiusCm (planar, edge
    // included) of it; the later of two at equal distance.
    AVertigyroGroundAgent* FindNearestFreeEventAgent(int32 EventId, const FVector& Point, float RadiusCm,
                                                     float HeightCm) const;
    // A free person in that state carrying nobody (posted at a hospital when asked); ties as above.
    AVertigyroGroundAgent* FindNearestFreePersonWithRole(const FVector& Point, int16 PersonState, float RadiusCm,
                                                         bool bRequirePosted) const;
    // The event's rioters in one line for the riot log; false without one.
    bool DescribeRiotCrowd(int32 EventId, std::string& OutText, int32& OutStanding) const;
    // Up to Count of the event's free persons near the point, nearest first, held toward HoldPoint.
    int32 CollectEventAgentsInRadius(int32 EventId, const FVector& Point, const FVector& HoldPoint, int32 Count,
                                     float RadiusCm, float HeightCm, float HoldSeconds, float HoldSpeedCmPerSec);
    // Up to Limit of them boarded onto Carrier, or taken off the map without one; the number handled.
    // OutCredited counts those not yet credited to the event's passengers.
    int32 CollectEventAgentsNear(int32 EventId, const FVector& Point, int32 Limit, float RadiusCm, float HeightCm,
                                 int32& OutCredited, AActor* Carrier, int32 CarryMode);
    // The car the next PickVehicleForEvent takes, whichever way it answers.
    void SetPendingEventVehicle(AVertigyroGroundAgent* Vehicle);
    void ClearPendingEventVehicle();
    // Burning vehicles within the 3-D radius put out; their events appended.
    void ExtinguishVehiclesNear(const FVector& Point, float RadiusCm, std::vector<int32>& OutEventIds);
    // Appends, without emptying first.
    void CollectBurningVehicles(std::vector<FVertigyroBurningVehicle>& OutVehicles) const;
    // The event's first live robber car: where, its spotlight count, and whether the robber is out.
    bool GetRobberCarInfo(int32 EventId, FVector& OutLocation, int32& OutSpotlightCounter, bool& bOutRobberOut) const;
    // Keeps an idle paramedic posted at the hospital tile, spawning one on its roof when none is near
    // and none was spawned there within HospitalParamedicRespawnDelaySeconds.
    AVertigyroGroundAgent* SpawnHospitalParamedic(int32 TileX, int32 TileY);

    // Section: services for people (Services/VertigyroTrafficPeopleQueries.cpp)
    // In the city's local frame: a leaning of less than half the other axis counts as straight.
    int32 GetCityOctantBetween(const FVector& From, const FVector& To) const override;
    bool GetSpotlightGroundPoint(FVector& OutPoint) const override;
    // Nearest by |dx| + |dy| + |dz|; the first in list order on ties.
    AVertigyroGroundAgent* FindNearestAgentWithCodes(const AVertigyroGroundAgent* Asking, int32 Group,
                                                     int32 State) const override;
    // Nearest by squared distance; the first on ties.
    AVertigyroGroundAgent* FindNearestServiceVehicle(const FVector& Point, int32 Row) const override;
    bool ProbeCrowdNearAgent(AVertigyroGroundAgent* Agent, int32 RadiusTiles, int32& OutCount, int32& OutMeanAgitation,
                             FVector& OutCentre) const override;
    bool GetOctantOffsetPoint(const FVector& Location, int32 Direction, float DistanceCm, FVector& OutPoint,
                              int32& OutPeopleTileClass) const override;
    AVertigyroGroundAgent* FindNearestActiveAgent(const AVertigyroGroundAgent* Except, const FVector& Point,
                                                  float RadiusCm) const override;
    AVertigyroGroundAgent* FindRescuedAgentCarriedBy(const AActor* Carrier) const override;
    AVertigyroGroundAgent* FindFirstCarriedAgent(const AActor* Carrier) const override;
    AVertigyroGroundAgent* FindPassengerOf(const AActor* Carrier, const AVertigyroGroundAgent* Except) const override;
    bool HasAgentWithRole(int16 PersonState) const override;
    bool GetEventCrowdCentre(int32 EventId, const AVertigyroGroundAgent* Except, FVector& OutPoint) const override;
    void NotePersonMoved(const AVertigyroGroundAgent& Person, const FVector& Location) const override;
    void ForgetPerson(const AVertigyroGroundAgent& Person) const override;
    std::string GetResolvedOriginalGameRoot() const override { return ResolvedOriginalGameRoot; }
    // Planar, from the road node nearest the person's way to the person; false without one.
    bool GetDirectionAwayFromRoad(const AVertigyroGroundAgent* Pedestrian, FVector& OutDirection) const;

    // Section: services of the traffic rules
    bool IsTunnelTransit(const AVertigyroGroundAgent* Vehicle) const;
    bool IsNearPoint(const AVertigyroGroundAgent* Vehicle, const FVector& Point) const;
    // Traces on the camera channel down through the node's point moved by the offset and appends
    // the height of a blocking hit.
    void ProbeRoofHeight(const FVertigyroTrafficNode& Node, double OffsetX, double OffsetY,
                         const FCollisionQueryParams& Params, std::vector<double>& OutHeights) const;
    int32 ChoosePersonKindForTile(int32 TileX, int32 TileY);

    // Section: routes and lanes (indexes outside the node array count as none)
    void AdvanceAgentRoute(AVertigyroGroundAgent* Agent, const std::vector<FVertigyroTrafficNode>& Nodes);
    int32 ChooseNextRoadNode(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Node, int32 CameFrom,
                             FRandomStream& Stream, bool bPreferStraight) const;
    static int32 FindNearestRoadNode(const std::vector<FVertigyroTrafficNode>& Nodes, const FVector& Point);
    FVector GetLanePoint(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Node, int32 Previous, int32 Next,
                         bool bWithOffset) const;
    FVector GetVehicleTargetPoint(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Node, int32 Previous,
                                  int32 BeforePrevious, int32 Next) const;
    // The turn away from the lane side, whatever the name suggests.
    static bool IsRightTurn(const FVector& A, const FVector& B);
    static FVector GetLaneSideVector(const FVector& Direction);
    static FVector GetConnectionDirection(int32 Bit);
    bool GetNeighbourConnectionDirection(const std::vector<FVertigyroTrafficNode>& Nodes, int32 Node, int32 Neighbour,
                                         FVector& OutDirection) const;
    bool RouteHasBend(int32 Target, int32 Previous, int32 Following) const;
    // Section: lane guidance
    // Steers every free vehicle with a move target at a point ahead on its lane.
    void ApplyLaneGuidance(float DeltaSeconds);
    // False when the route has no target and previous node or its segment is too short.
    bool ComputeLaneGuidancePoint(const AVertigyroGroundAgent* Vehicle, FVector& OutPoint, float& OutLateralError,
                                  bool& bOutAtBend) const;
    // Puts the unit's vehicle on the first valid path node from PathIndex on; clears its move
    // target when none is left.
    void AdvanceUnitRoute(FVertigyroStationUnit& Unit);
    // Section: tunnels
    bool EnterTunnel(AVertigyroGroundAgent* Vehicle, int32 Portal, int32 Previous);
    bool FindTunnelExit(int32 Portal, int32 Previous, int32& OutExit, int32& OutBeyond) const;
    // Coming from inside a portal pair's span (a bridge deck has road nodes): the portal is then
    // a way out onto the road beyond it, not a way in.
    bool IsLeavingTunnelSpan(int32 Portal, int32 Previous) const;
    void UpdateTunnelTransits(float DeltaSeconds);
    // Road node indices from the start tile to the goal tile.
    bool FindRoadRoute(const FIntPoint& StartTile, const FIntPoint& GoalTile, std::vector<int32>& OutPath) const;
    // Section: tick
    void UpdatePopulationAndRoutes(float DeltaSeconds);
    // The first local player's pawn, else the actor itself.
    FVector GetPopulationFocusPoint() const;
    void DespawnDistantAgents(std::vector<TWeakObjectPtr<AVertigyroGroundAgent>>& Agents, const FVector& Focus);
    void UpdateVehicleTrafficStates(float DeltaSeconds);
    void ApplyTrafficLights(float DeltaSeconds);
    void MarkHeldAtLight(AVertigyroGroundAgent* Vehicle);
    void ReleaseFromLight(AVertigyroGroundAgent* Vehicle);
    // Held while marked or in its grace time, unless a junction commit lets it through.
    static bool IsHeldAtLight(const FVertigyroVehicleTrafficState& State);
    FVertigyroVehicleTrafficState& FindOrAddVehicleState(AVertigyroGroundAgent* Vehicle);
    // Section: following, junctions and jams
    void ApplyTrafficJamQueues(float DeltaSeconds);
    void ApplyVehicleFollowing(float LookAheadCm, float StopDistanceCm, float SlowDistanceCm, bool bFullForm,
                               float DeltaSeconds);
    void ApplyIntersectionSlowDown(float DeltaSeconds);
    void ApplyPlayerRoadBlock();
    void ApplyRioterAvoidance(float DeltaSeconds);
    void ApplyPedestrianCarEscape();
    // Claimed by a mission, or queued behind a claimed vehicle.
    bool IsHeldByTrafficJam(const AVertigyroGroundAgent* Vehicle) const;
    // RuleScratch.Vehicles from the live vehicles, with their states and headings.
    void FillRuleVehicles();
    // Buckets the vehicles' locations in RuleScratch.Grid; answers the widest of their radii.
    double IndexRuleVehicles(const std::vector<FVertigyroRuleVehicle>& Vehicles, double CellSize);
    // Section: blocked vehicles, contacts, knockdowns and horns
    void ResolveVehicleOverlaps();
    void UpdateBlockedVehicleRecovery();
    void KnockDownPedestriansHitByVehicles(float DeltaSeconds);
    void PlayTrafficJamHorns();
    // Backs the vehicle up and sends it past its blocker; false, leaving it as it was, without a
    // direction or a side to pass on.
    bool StartVehicleRecovery(AVertigyroGroundAgent* Vehicle, FVertigyroVehicleTrafficState& State);
    // The nearest vehicle ahead within the bypass lane; null when none.
    AVertigyroGroundAgent* FindBlockingVehicle(const AVertigyroGroundAgent* Vehicle, const FVector& Direction) const;
    // A planar unit vector square to the direction; zero without a direction.
    FVector ChooseBypassDirection(const AVertigyroGroundAgent* Vehicle, const AVertigyroGroundAgent* Blocker,
                                  const FVector& Direction) const;
    // The point pulled back within the containment distance of the nearest road node, at its height.
    FVector ClampPointToRoad(const FVector& Point) const;
    bool IsDispatchUnitVehicle(const AVertigyroGroundAgent* Vehicle) const;
    void RememberVehicleCollision(AVertigyroGroundAgent* Vehicle);
    // Section: pursuit and robber cars
    bool EnsurePursuitVehicle();
    void UpdatePursuitVehicles(float DeltaSeconds);
    void UpdateRobberCars(float DeltaSeconds);
    // A stopped robber car waiting for its robber: the getaway, the catch or the end of the wait.
    void UpdateRobberOut(AVertigyroGroundAgent* Car, float DeltaSeconds);
    // Section: dispatched units
    void UpdateDispatchUnit(EVertigyroStationKind Kind, int32 Slot, float DeltaSeconds);
    // Kind 0 fire, 1 police, 2 hospital. 4 sent, 0 no unit available, 2 unreachable, -1 a kind above 2
    // or a tile off the map. (Virtual so the helicopter's requests can be scripted.)
    virtual int32 DispatchStationUnit(uint8 Kind, int32 TileX, int32 TileY, bool bChase);
    // Sends home the unit of that kind at or near the tile; false when none, or another kind, is met first.
    virtual bool ReleaseUnitAtTile(uint8 Kind, int32 TileX, int32 TileY);
    // Every unit out released; how many. The spotlight tile is forgotten.
    virtual int32 ReleaseAllStationUnits();
    // The first unit out (kinds fire, police, hospital, slots in order) working for the event whose
    // vehicle lives: where that vehicle is, the unit's kind, and whether it is on the scene.
    bool GetDispatchedVehicleInfo(int32 EventId, FVector& OutLocation, int32& OutKind, bool& bOutOnScene) const;
    // A person's report back to its post: a robber's car learns the code; an ambulance goes home.
    void OnStationUnitReturned(AVertigyroGroundAgent* Person, int32 Code) override;
    // Its site gets its unit back; the vehicle and marker go and the slot is free.
    void ReleaseStationUnit(EVertigyroStationKind Kind, int32 Slot);
    // From the vehicle's tile (or the road nearest it) to Tile; false leaves the unit as it was.
    bool RouteUnitToTile(FVertigyroStationUnit& Unit, const FIntPoint& Tile);
    void SendUnitHome(FVertigyroStationUnit& Unit);
    AVertigyroGroundAgent* SpawnStationVehicle(EVertigyroStationKind Kind, const FIntPoint& RoadTile);
    bool PerformSceneAction(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit);
    // The robber car or pursuit target nearest the tile, within a tile distance below 3.
    AVertigyroGroundAgent* FindPursuitTargetNear(const FIntPoint& Tile) const;
    IVertigyroUnitMissions* FindMissionSystemActor() const;
    // The spotlight is on the ground and its lit spot reaches the vehicle (planar).
    bool IsInSpotlight(const AVertigyroGroundAgent* Vehicle) const;
    // The unit's marker over its target (VertigyroDispatchMarkerComponent.cpp).
    void UpdateUnitMarker(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit);

    // Section: spawning (the draws of TrafficRandom and TrafficLfsr are saved, so their order is behaviour)
    bool TrySpawnVehicle(const FVector& Focus);
    // True when any person appeared.
    bool SpawnAmbientPedestrians(const FVector& Focus, int32 Attempts);
    bool SpawnAmbientAtTile(int32 TileX, int32 TileY, int32 Count, int32& Attempts);
    // The number of persons spawned.
    int32 SpawnSpecialSitePeople(int32 TileX, int32 TileY, int32& Attempts);
    // BehaviorClass -1 draws one; ForcedProgram and FigureVariant -1 for none; the offset is in original
    // units, the first along the city's local x.
    bool SpawnPedestrianAtTile(int32 TileX, int32 TileY, int32 BehaviorClass, int32 PersonState, int32 ForcedProgram,
                               int32 FigureVariant, const std::optional<FVector2D>& OffsetOriginalUnits, bool bOnRoof,
                               bool bIgnoreCap);
    bool IsPedestrianSpawnTile(int32 TileX, int32 TileY) const;
    // Whether a pedestrian may stand at the point: false only when something above the tile's ground covers it.
    bool ProbePedestrianSpawnGround(const FVector& Point) const;
    // Live pedestrians without a mission event.
    int32 CountAmbientPedestrians() const;
    // A person put down exactly at the point, without a lift or a ground snap; null when refused.
    AVertigyroGroundAgent* SpawnPedestrianAt(const FVector& Point, int32 EventId, int32 PersonState,
                                             int32 BehaviorClass, float InjuryHeightCm);
    // Section: far population
    // The whole-map step; the crowd moves at most one second's way however long the frame.
    void StepFarPopulation(float DeltaSeconds);
    // One instance per record in record order, as the build lays them; a restored save refills with it.
    void FillFarPopulationInstances();
    // City direction 0..7 (taken modulo 8) as a city-local unit vector, 0 along local x.
    static FVector GetCityLocalDirection(int32 CityDirection);
    // The planar world direction of a city direction (taken modulo 8).
    FVector GetWorldDirection(int32 CityDirection) const override;
    // Section: event people
    // Virtual so tests can lay a roof without the building's meshes.
    virtual bool FindBuildingRoofPost(int32 TileX, int32 TileY, FVector& OutPoint, float& OutHalfWidthCm);
    bool FindMissionRoofSpawnPoint(const FVector& Centre, float RadiusCm, int32 StartIndex, FVector& OutPoint) const;
    // The lowest mean of the clusters holding a quarter of the samples within BandCm of the top (a deck
    // over railings and antennas), else the largest cluster's; false without samples.
    static bool EstimateRoofHeight(const std::vector<double>& Samples, float ToleranceCm, float BandCm,
                                   double& OutHeight);
    // Section: probes
    // Junction pieces and tiles where a unit is on scene are closed to units.
    bool IsTileOpenForUnit(int32 TileX, int32 TileY) const;
    // Every unit out of its station whose vehicle lives on a known tile, fire, police then
    // hospital, each in slot order.
    void CollectActiveUnitTiles(std::vector<FVertigyroActiveUnitTile>& OutUnits) const;
    // Eight traces round the point, from TraceHeight + 2000 down to TraceHeight - 250, must all
    // land within the tolerance of the point's height.
    bool IsRoofSpawnSupported(const FVector& Point, float TraceHeight, const FCollisionQueryParams& Params) const;

private:
    // Spawning conventions shared by vehicles and people.
    AVertigyroGroundAgent* SpawnGroundAgent(const FVector& Location, const FRotator& Rotation,
                                            ESpawnActorCollisionHandlingMethod Handling =
                                                ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn);
    // Live pedestrians of the event.
    int32 CountEventPersons(int32 EventId) const;
    // Spawned and configured, or null (destroyed when its required mesh is missing).
    AVertigyroGroundAgent* SpawnEventPerson(const FVector& Point, ESpawnActorCollisionHandlingMethod Handling,
                                            int32 PersonState, int32 BehaviorClass, int32 EventId,
                                            const std::string& FigureName, int32 Agitation);
    std::string PickMeshName(const std::vector<std::string>& Names);
    // False, with the agent destroyed, when the original mesh is required and missing.
    bool ConfigureSpawnedAgent(AVertigyroGroundAgent& Agent, EVertigyroGroundAgentKind Kind,
                               const std::string& MeshName, float SpeedCmPerSec);
    // An offset in original units (first along local x) as a world vector, without translation.
    FVector OriginalOffsetToWorld(double LocalX, double LocalY) const;
    bool IsSiteOccupied(int32 TileX, int32 TileY, int32 GuardState) const;
    bool PlacePedestrianAtTile(const FVertigyroTrafficNode& Node, int32 TileX, int32 TileY,
                               const std::optional<FVector2D>& OffsetOriginalUnits, bool bOnRoof, FVector& OutPlace);
    // Live listed pedestrians.
    int32 CountLivePedestrians() const;
    // While a spawn think scans its tiles the list changes only by the scan's own spawns, so the
    // counts its caps ask for at every tile are taken once and kept up as it spawns.
    struct FPedestrianScanCounts
    {
        int32 Live = 0;
        int32 Ambient = 0;
    };
    std::optional<FPedestrianScanCounts> PedestrianScanCounts;

    // Scratch of the road route search and the whole-map step, kept so repeated calls do not allocate.
    mutable std::vector<float> RouteCosts;
    mutable std::vector<int32> RoutePredecessors;
    mutable std::vector<uint8> RouteVisited;
    mutable std::vector<std::pair<float, int32>> RouteHeap;
    // Where the listed pedestrians stand, for the scans over all of them.
    mutable FVertigyroPeopleLocations PedestrianLocations;
    // The event persons' candidates (squared distance, list index), kept so the calls do not allocate.
    std::vector<std::pair<double, int32>> EventCandidateScratch;
    // Fills EventCandidateScratch, nearest first.
    void CollectEventCandidates(int32 EventId, const FVector& Point, float RadiusCm, float HeightCm);
    AVertigyroGroundAgent* FindIdleParamedic(const FVector& Centre, double RadiusCm) const;
    std::vector<FTransform> FarInstanceTransforms;
    // A unit's new route is found here and swapped in, so routing a unit reuses the old buffers.
    std::vector<int32> UnitRouteScratch;

    // Section: the saved record's apply, once the whole record is checked
    std::string ParseSaveState(const std::vector<uint8>& Bytes, FVertigyroTrafficRecord& Out) const;
    bool ApplyTrafficRecord(FVertigyroTrafficRecord& Record, AActor* Helicopter);
    void DestroyOwnedAgents();

    // Section: the unit step's stages (Traffic/Dispatch)
    void FollowSpotlight(FVertigyroStationUnit& Unit);
    void CheckUnitArrival(FVertigyroStationUnit& Unit);
    void StepUnitOnScene(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit, float DeltaSeconds);
    void StepUnitReturning(EVertigyroStationKind Kind, int32 Slot);
    // Takes the route last found into UnitRouteScratch to the tile, and drives to its first node.
    void FollowFoundUnitRoute(FVertigyroStationUnit& Unit, const FIntPoint& Tile);
    // On to the next path node when near; false when the vehicle stands with no node left.
    bool AdvanceUnitAlongPath(FVertigyroStationUnit& Unit);
    bool PerformPoliceSceneAction(FVertigyroStationUnit& Unit, const FIntPoint& VehicleTile,
                                  IVertigyroUnitMissions* Missions);
    bool PerformAmbulanceSceneAction(FVertigyroStationUnit& Unit, const FIntPoint& VehicleTile,
                                     IVertigyroUnitMissions* Missions);
    // A live, visible pedestrian that keeps a police car watching (person attribute 23) near the point.
    bool HasWatchedPedestrianNear(const FVector& Point) const;
    // (36 + a draw of 0..11) / 41.5 of the set vehicle speed.
    float DrawVehicleSpeed();

    void BuildGridsAndGraphs(const FCityFileData& City, float HeightStep, const AUrbanexCityActor* CityActor);
    void LinkRoadNodes();
    // City-local, per-axis inverse of CityTransform; an axis scaled to nothing gives 0.
    FVector WorldVectorToLocal(const FVector& WorldVector) const;
    // A road node's 10 cm lift in world space.
    double WorldNodeLiftZ() const;
};
