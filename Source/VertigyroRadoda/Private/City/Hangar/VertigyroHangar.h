#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Core/Misc/FilePathProperties.h"
#include "Object/WeakObjectPtr.h"
#include "World/Actor.h"

#include <map>
#include <memory>
#include <string>

struct FHitResult;
class APlayerController;
class IVertigyroHangarMenuHost;
class IVertigyroHelipadSite;
class UBoxComponent;
class UMaterialInterface;
class UPrimitiveComponent;
class UProceduralMeshComponent;

// The hangar at the airport: a shed on the inner 2 x 2 tiles of the hangar site, its door facing
// the helipads. The pilot on foot who walks in gets the hangar screen, where helicopters and
// equipment are bought and sold; leaving the screen puts the pilot back outside the door. The
// screen itself is the game flow's (IVertigyroHangarMenuHost).
class AVertigyroHangar : public AActor
{
    DECLARE_CLASS(AVertigyroHangar, AActor)

    AVertigyroHangar();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;

    // Section: components
    // The root; walls, roof, floor and stripe as four sections.
    UProceduralMeshComponent* ShellMesh = nullptr;
    // Fills most of the inside; a pilot entering it opens the screen.
    UBoxComponent* EntryTrigger = nullptr;

    // Section: settings
    // Every size of the shell, the trigger and the exit follows it.
    float TileSizeCm = 400.0f;
    // How far beyond the door plane the pilot is put when the screen closes.
    float ExitPushTiles = 0.45f;
    // World time after a close during which walking in does not reopen the screen.
    float ReopenCooldownSeconds = 1.25f;
    // Preferred install; an empty or invalid one falls back to the candidate search.
    FDirectoryPath OriginalGameRoot;
    bool bUseOriginalTextures = true;
    // For sections without a skin.
    UMaterialInterface* ShellMaterial = nullptr;
    // Parent of the skins; takes the cell's texture as "Texture".
    UMaterialInterface* TexturedMaterial = nullptr;
    // Skin per sheet cell; null remembers a cell that could not be made, which is not tried again.
    std::map<int32, UMaterialInterface*> CellMaterials;

    // Section: operations
    void HandleTriggerBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor,
                                   UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                                   const FHitResult& SweepResult);
    // Only the pilot on foot opens the screen, and not again until the cooldown has passed.
    void TryOpenMenuForActor(AActor* OtherActor);
    // Controller may be null: the world's first player controller then gives up its input.
    void OpenHangarMenu(APlayerController* Controller);
    void CloseHangarMenu();
    // The screen has closed: walking in does not reopen it until the cooldown has passed.
    void NoteMenuClosed();
    // Onto the hangar site of the city the site describes (the traffic system), the door turned
    // towards Target. False, with the hangar left where it was, without a site or usable pad
    // locations.
    bool PlaceAtAirport(IVertigyroHelipadSite* Site, const FVector& Target);
    FVector GetRoofLocation() const;
    bool IsLocationInsideEntryTrigger(const FVector& WorldLocation) const;
    void BuildShell();
    // Null when skins are off, without the textured material or when the cell cannot be had.
    UMaterialInterface* GetSkinMaterial(int32 Cell);
    // How far from the centre, along the door's facing, a pilot leaving the screen is put.
    double GetExitPushCm() const;

    bool IsMenuOpen() const;
    // The install the skins and the screen's art are read from; "" when there is none.
    std::string ResolveOriginalGameRoot() const;

private:
    IVertigyroHangarMenuHost* FindMenuHost() const;
    double ReopenAllowedTime = 0.0;
};

// A heading in degrees snapped to the nearest quarter turn (halves upward), within -180..180.
double SnapHangarYawDegrees(double HeadingDegrees);
