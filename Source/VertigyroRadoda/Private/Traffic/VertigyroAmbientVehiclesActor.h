#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Random/RandomStream.h"
#include "Ground/Faces/VertigyroUfoSource.h"
#include "Object/WeakObjectPtr.h"
#include "Traffic/Ambient/VertigyroAmbientAirVehicle.h"
#include "Traffic/Ambient/VertigyroAmbientBoat.h"
#include "Traffic/Ambient/VertigyroAmbientTrain.h"
#include "Traffic/Ambient/VertigyroAmbientWreck.h"
#include "Traffic/Types/VertigyroBurningVehicle.h"
#include "World/Actor.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class AUrbanexCityActor;
class AVertigyroGroundAgent;
class AVertigyroTrafficSystemActor;
class IVertigyroAmbientMissions;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneComponent;
class UVertigyroParticleFXComponent;
struct FQuorlMeshLibrary;
struct FVertigyroAmbientVehiclesRecord;

// The city's vehicles that are not ground agents: two aircraft, three boats, the train and the
// wrecks crashes leave. Not placed in the map: the mission system spawns it. Its concerns live in
// Ambient/, one file each.
class AVertigyroAmbientVehiclesActor : public AActor, public IVertigyroUfoSource
{
    DECLARE_CLASS(AVertigyroAmbientVehiclesActor, AActor)

public:
    AVertigyroAmbientVehiclesActor();

    // Section: settings
    bool bEnableUfo = true;
    // Off stops both air slots, the UFO's too.
    bool bEnablePlanes = true;
    bool bEnableBoats = true;
    bool bEnableTrain = true;
    int32 ViewRangeTiles = 24;
    // For a wreck whose crash could not start a fire event of its own.
    float WreckBurnTimeoutSeconds = 180.0f;
    UVertigyroParticleFXComponent* EffectComponent = nullptr; // "CrashEffects"
    UMaterialInterface* VertexColorMaterial = nullptr;
    // Every mesh component the actor made and has not destroyed.
    std::vector<UProceduralMeshComponent*> OwnedMeshes;
    float BoatWaveProbeSpanCm = 120.0f;
    float BoatRotorWashPushUnits = 20.0f;
    float BoatRotorWashSmoothSeconds = 1.5f;

    // Section: state
    std::array<FVertigyroAmbientAirVehicle, 2> AirVehicles;
    std::array<FVertigyroAmbientBoat, 3> Boats;
    FVertigyroAmbientTrain Train;
    // Oldest first.
    std::vector<FVertigyroAmbientWreck> Wrecks;
    int32 NextWreckNumber = 1;
    std::vector<TWeakObjectPtr<AVertigyroGroundAgent>> TrainFireRiders;
    // Largest z of each mesh id's triangles, cm.
    std::unordered_map<int32, float> MeshTopHeights;
    // Loaded on first use and kept; a failed load is tried again at the next mesh.
    std::shared_ptr<FQuorlMeshLibrary> MeshLibrary;
    FRandomStream RandomStream;
    // One draw of the stream scaled to 0..Count - 1.
    int32 DrawBelow(int32 Count) const
    {
        return FMath::TruncToInt(RandomStream.GetFraction() * static_cast<float>(Count));
    }
    float UfoStepAccumulator = 0.0f;
    bool bVehiclesCreated = false;
    // Row order, y outer.
    std::vector<FIntPoint> RailTiles;
    std::vector<FIntPoint> WaterTiles;
    bool bTileListsBuilt = false;
    std::vector<FVertigyroAmbientBoatRider> RescueBoatRiders;

    // Section: life
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Section: the saved game's 'AMBI' record (VertigyroAmbientSaveState.cpp). False while the
    // vehicles do not exist or without effects to capture; Out is then empty, or untouched when the
    // vehicles are missing.
    bool CaptureSaveState(std::vector<uint8>& Out);
    // Checks the whole record before it changes anything: a refused one logs its reason and leaves
    // the actor as it was.
    bool RestoreSaveState(const std::vector<uint8>& In);
    // The restore's decode and checks alone, applying nothing (the vehicles need not exist yet).
    bool CheckSaveState(const std::vector<uint8>& In, std::string& OutReason) const;

    // Section: the vehicle of a mission event (VertigyroAmbientEventHooks.cpp); true when it
    // started, and no notice when it did not. Virtual so tests can script them.
    virtual bool StartPlaneEvent(int32 EventId);
    virtual bool StartTrainEvent(int32 EventId);
    virtual bool StartTrainFireEvent(int32 EventId, float FireSeconds, int32& OutTileX, int32& OutTileY);
    virtual bool StartBoatEvent(int32 EventId, float RescueSeconds, int32 TileX, int32 TileY, int32& OutTileX,
                                int32& OutTileY);
    // Kind 0 the train, 1 the rescue boat, 2 the first aircraft flying, any other the oldest wreck;
    // false, Out untouched, when there is none.
    bool GetVehicleLocation(int32 Kind, FVector& Out) const;

    // Section: the aircraft (VertigyroAmbientAircraft.cpp). The slot (0 or 1) whose mesh bounds the
    // segment enters first, the plane on ties; -1 for none. OutHitPoint is written on a hit only.
    virtual int32 SweepAirVehicles(const FVector& Start, const FVector& End, FVector& OutHitPoint);
    // Hit kind 3 a missile, 7 a machine-gun round. True when the slot could take the hit, also when
    // it changed nothing.
    virtual bool ApplyProjectileHitToAirVehicle(int32 AirSlot, int32 HitKind);
    // The UFO's mesh, flying or not; null without one.
    UProceduralMeshComponent* FindUfoComponent() const;
    USceneComponent* FindUfoFollowTarget() const override;
    void UpdateAirVehicle(int32 Slot, float DeltaSeconds);
    // Failed or not, the slot waits a full period before the next try.
    bool SpawnAirVehicleNearView(int32 Slot);
    void StartAirLeg(int32 Slot);
    void StartAirVehicleFall(int32 Slot);
    void ResolveAirVehicleImpact(int32 Slot, const FIntPoint& Tile);

    // Section: crashes and wrecks (VertigyroAmbientCrashes.cpp, VertigyroAmbientWrecks.cpp)
    void SpawnCrashEffects(const FVector& Location, int32 MissionEventId, int32 DebrisCount);
    // Always made and numbered, without a mesh when the install has none. Valid until Wrecks changes.
    FVertigyroAmbientWreck* CreateWreck(int32 Type, const FVector& Location, const FVector& Heading,
                                        float YawOffsetDegrees, int32 MissionEventId, bool bBurning, float BurnSeconds);
    void DestroyWreckMesh(FVertigyroAmbientWreck& Wreck);
    // The positional loops of the plane, its dive, the UFO and the train (VertigyroAmbientLoops.cpp).
    void UpdateLoopedSounds();

    // Section: world lookups (VertigyroAmbientLookups.cpp), anew at every use; null without a world.
    AVertigyroTrafficSystemActor* FindTrafficSystem() const;
    // The traffic system's city, else the world's first.
    AUrbanexCityActor* FindCityActor() const;
    IVertigyroAmbientMissions* FindMissionSystem() const;
    // The traffic system's root, else the city's; "" with neither.
    std::string FindOriginalGameRoot() const;
    // 400 without a city or with a size not above 0.0001.
    float GetTileSizeCm() const;
    float GetOriginalUnitCm() const { return GetTileSizeCm() / 64.0f; }
    // False without a mission system or when its host knows no player tile.
    bool GetViewTile(FIntPoint& OutTile) const;
    // Chebyshev distance; 0 without a view tile.
    int32 TileDistanceToView(const FIntPoint& Tile) const;
    int32 GetDespawnDistanceTiles() const { return ViewRangeTiles / 2 + 4; }
    int32 GetAirSpawnOffsetTiles() const { return ViewRangeTiles < 8 ? 4 : ViewRangeTiles / 2; }
    int32 GetSurfaceSpawnOffsetTiles() const { return ViewRangeTiles < 4 ? 2 : ViewRangeTiles / 2; }
    // One draw of the side (+x, -x, +y, -y): the tile Offset away from the view that way, each
    // coordinate clamped to MinTile..MaxTile.
    FIntPoint DrawTileBesideView(const FIntPoint& View, int32 Offset, int32 MinTile, int32 MaxTile) const;
    // Of the tiles within the despawn distance of the view, the nearest, the first on ties; null for
    // none.
    const FIntPoint* FindNearestTileInView(const std::vector<FIntPoint>& Tiles) const;

    // Section: vehicles and their meshes (VertigyroAmbientVehicleCreation.cpp, VertigyroAmbientMeshes.cpp)
    // Once, when a traffic system and a city exist.
    void EnsureVehicles();
    // Hidden and without collision; null when the install cannot give the mesh.
    UProceduralMeshComponent* CreateVehicleMesh(int32 MeshId, const std::string& Name);
    // Shows a hidden mesh; nothing without one.
    void SetVehicleMeshTransform(UProceduralMeshComponent* Mesh, const FVector& Location, const FVector& Heading,
                                 float YawOffsetDegrees, float PitchOffsetDegrees);
    // The heading's pitch and yaw with the offsets added; no roll.
    static FRotator GetVehicleMeshRotation(const FVector& Heading, float YawOffsetDegrees, float PitchOffsetDegrees);

    // Section: boats (VertigyroAmbientBoats.cpp, VertigyroAmbientBoatWaves.cpp). Boat 0 is the
    // rescue boat: only its mission puts it on the water.
    void RandomizeBoatSpeed(FVertigyroAmbientBoat& Boat);
    void UpdateBoat(FVertigyroAmbientBoat& Boat, float DeltaSeconds);
    bool SpawnBoatNearView(FVertigyroAmbientBoat& Boat);
    // Square rings round the tile, border tiles in row order; false leaves the boat as it was.
    bool PlaceBoatNear(FVertigyroAmbientBoat& Boat, const FIntPoint& Tile, int32 Rings);
    // Turns back only at a dead end; deactivates without a water neighbour.
    void ChooseNextBoatTile(FVertigyroAmbientBoat& Boat);
    void DeactivateBoat(FVertigyroAmbientBoat& Boat);
    // The whole 3 x 3 block round the tile is water.
    bool IsOpenWaterAround(const FIntPoint& Tile) const;
    // The boat's height on the water; InOutZ stays when neither the ground nor the city knows it.
    void ApplyWaterLevel(const FVector& Location, double& InOutZ) const;
    void ProbeBoatWaves(const FVector& Location, const FVector& Heading, FVector& OutVisualLocation,
                        FRotator& OutVisualRotation) const;
    void SetBoatTransform(FVertigyroAmbientBoat& Boat, const FVector& Location, const FRotator& WaveRotation);
    void CarryRescueBoatRiders(FVertigyroAmbientBoat& Boat);
    bool IsRescueBoat(const FVertigyroAmbientBoat& Boat) const { return &Boat == &Boats[0]; }

    // Section: rails and the train (VertigyroAmbientRails.cpp, VertigyroAmbientTrain.cpp,
    // VertigyroAmbientTrainCrash.cpp)
    // Once a traffic system exists: the rail tiles a train may stand on and the other water tiles.
    void BuildTileLists();
    static bool IsRailPlacementCode(int32 BuildingCode, uint8 ZoneCode);
    bool IsRailTileAt(const FIntPoint& Tile, bool bDriving) const;
    // Lifted on raised rail and ramps, through the city's rotation and scale.
    bool GetRailTilePosition(const FIntPoint& Tile, FVector& OutLocation) const;
    // The midpoint of two neighbours, lifted by the higher of their edges.
    bool GetRailEdgePoint(const FIntPoint& A, const FIntPoint& B, FVector& OutLocation) const;
    // Tiles up toward the neighbour one step (Dx, Dy) away.
    static float GetRailSlopeLift(int32 BuildingCode, uint8 ZoneCode, int32 Dx, int32 Dy);
    bool PlaceTrainNear(const FIntPoint& Tile, int32 Rings);
    // Two draws, y then x, each 0..127: where a mission's train is placed near.
    FIntPoint DrawTrainEventTile() const;
    bool SpawnTrainNearView();
    // Straight on when it can, else one draw; reverses at a line's end.
    bool ChooseNextTrainTile();
    void StopTrain();
    void UpdateTrain(float DeltaSeconds);
    // The cars ride the locomotive's trail one and two tiles back.
    void UpdateTrainMeshes();
    // Where car 0 or 1 stands and the way it faces, mesh or not.
    void GetTrainCarPlacement(int32 Car, FVector& OutLocation, FVector& OutFacing) const;
    float GetTrainCarSpinDegrees(int32 Car) const;
    void UpdateTrainCrash(float DeltaSeconds);
    void PlaceTrainFireRiders();
    void ClearTrainFireRiders() { TrainFireRiders.clear(); }

    // Section: the wrecks' life (VertigyroAmbientWrecks.cpp)
    // From the last: the own fire runs out to the mission system; kept while the event runs.
    void UpdateWrecks(float DeltaSeconds);
    // Border included; the wrecks stay where they lie.
    void ExtinguishWrecksNear(const FVector& Location, float RadiusCm, std::vector<int32>& OutEventIds);
    void CollectBurningWrecks(std::vector<FVertigyroBurningVehicle>& OutFires) const;

private:
    // The record decoded, its effects left where they lie in In; empty, or the reason.
    std::string ReadSaveState(const std::vector<uint8>& In, FVertigyroAmbientVehiclesRecord& Out,
                              std::span<const uint8>& OutEffects) const;
    // The crash effects' bytes between captures: a fresh buffer each save faulted in its pages anew.
    std::vector<uint8> EffectsCaptureBytes;
    USceneComponent* Root = nullptr;
};
