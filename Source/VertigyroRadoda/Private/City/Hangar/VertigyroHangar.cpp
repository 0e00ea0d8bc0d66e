/*
 * Puts the shed on its site, builds its mesh and entry trigger, and asks the menu host for the
 * screen when somebody is inside. The overlap event and a poll in Tick both lead to
 * TryOpenMenuForActor, which applies the cooldown before the host judges the visitor. BuildShell
 * runs at BeginPlay and again once PlaceAtAirport has taken over the city's tile size, so mesh,
 * trigger and exit distance follow the same size. Skins are kept per sheet cell and survive these
 * rebuilds.
 */
#include "City/Hangar/VertigyroHangar.h"

#include "City/Actor/UrbanexCityActor.h"
#include "City/Hangar/HangarShell.h"
#include "City/Hangar/HangarSkinCell.h"
#include "City/Hangar/VertigyroHangarMenuHost.h"
#include "City/Hangar/VertigyroHelipadSite.h"
#include "City/Model/Tiles/HangarSite.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "Render/Assets/AssetRegistry.h"
#include "Render/Assets/BuiltInAssets.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Texture/Texture2D.h"
#include "World/ActorIterator.h"
#include "World/Components/ShapeComponent.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

IMPLEMENT_CLASS(AVertigyroHangar);

namespace
{
// Also the longest a pilot missed by the overlap event normally waits for the poll, give or take a
// frame.
constexpr float TickIntervalSeconds = 0.15f;
// The door plane, in tiles from the hangar's centre.
constexpr float DoorPlaneTiles = 0.95f;
// A quarter tile above the ridge, which stands at 0.8 tiles: 420 against 320 cm on a 400 cm tile.
constexpr double RoofHeightTiles = 1.05;
constexpr double MinScale = 1e-8;
// In square centimetres, so lengths under 0.01 cm count as zero.
constexpr double MinSquaredDistance = 0.0001;
// The pads at site offsets (0, 0), (3, 0) and (0, 3): the site's corners along both axes.
constexpr int32 CornerPadSlot = 8;
constexpr int32 AlongXPadSlot = 9;
constexpr int32 AlongYPadSlot = 3;
} // namespace

AVertigyroHangar::AVertigyroHangar()
{
    PrimaryActorTick.bCanEverTick = true;
    SetActorTickInterval(TickIntervalSeconds);

    ShellMesh = CreateDefaultSubobject<UProceduralMeshComponent>("ShellMesh");
    RootComponent = ShellMesh;
    ShellMesh->bUseAsyncCooking = true;
    ShellMesh->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    ShellMesh->SetCollisionObjectType(ECC_WorldStatic);
    ShellMesh->SetCollisionResponseToAllChannels(ECR_Block);
    // The camera boom passes through the walls rather than snapping in front of them.
    ShellMesh->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    ShellMesh->SetCanEverAffectNavigation(false);

    EntryTrigger = CreateDefaultSubobject<UBoxComponent>("EntryTrigger");
    EntryTrigger->SetupAttachment(ShellMesh);
    EntryTrigger->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    EntryTrigger->SetCollisionObjectType(ECC_WorldDynamic);
    // Everything is ignored first and pawns are then let through as overlaps; in the other order
    // the blanket setting would undo the exception.
    EntryTrigger->SetCollisionResponseToAllChannels(ECR_Ignore);
    EntryTrigger->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
    EntryTrigger->SetGenerateOverlapEvents(true);
    EntryTrigger->SetCanEverAffectNavigation(false);

    ShellMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitVertexColorMaterial);
    TexturedMaterial = LoadObject<UMaterialInterface>(nullptr, BuiltInAssetPaths::LitTextureMaterial);
}

void AVertigyroHangar::BeginPlay()
{
    Super::BeginPlay();
    BuildShell();
    // Bound after the build, so overlaps raised while the trigger is being sized do not reach the
    // handler; the poll in Tick finds a pilot who is already inside.
    EntryTrigger->OnComponentBeginOverlap.AddDynamic(this, &AVertigyroHangar::HandleTriggerBeginOverlap);
}

void AVertigyroHangar::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // The host works with a reference to this actor, so the screen has to go before the actor
    // does.
    CloseHangarMenu();
    Super::EndPlay(EndPlayReason);
}

void AVertigyroHangar::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (IsMenuOpen())
    {
        return;
    }
    // The overlap event misses a pilot who is already inside, or put inside by a teleport.
    const APlayerController* const Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    APawn* const Pawn = Player ? Player->GetPawn() : nullptr;
    if (Pawn && IsLocationInsideEntryTrigger(Pawn->GetActorLocation()))
    {
        TryOpenMenuForActor(Pawn);
    }
}

void AVertigyroHangar::HandleTriggerBeginOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor,
                                                 UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                                                 const FHitResult& SweepResult)
{
    (void)OverlappedComponent, (void)OtherComp, (void)OtherBodyIndex, (void)bFromSweep, (void)SweepResult;
    TryOpenMenuForActor(OtherActor);
}

void AVertigyroHangar::TryOpenMenuForActor(AActor* OtherActor)
{
    // With a close at 10.0 s and a cooldown of 1.25 s, visits are turned away until 11.25 s.
    // ReopenAllowedTime starts at 0, so the first visit does not wait.
    if (!OtherActor || !GetWorld() || GetWorld()->GetTimeSeconds() < ReopenAllowedTime || IsMenuOpen())
    {
        return;
    }
    if (IVertigyroHangarMenuHost* const Host = FindMenuHost())
    {
        Host->OfferHangarMenu(*this, *OtherActor);
    }
}

// A direct request: unlike TryOpenMenuForActor it checks neither the cooldown nor whether the
// screen is already open.
void AVertigyroHangar::OpenHangarMenu(APlayerController* Controller)
{
    if (IVertigyroHangarMenuHost* const Host = FindMenuHost())
    {
        Host->OpenHangarMenu(*this, Controller);
    }
}

void AVertigyroHangar::CloseHangarMenu()
{
    if (IVertigyroHangarMenuHost* const Host = FindMenuHost())
    {
        Host->CloseHangarMenu(*this);
    }
}

// This call is what starts the cooldown; CloseHangarMenu does not set the time itself. Without a
// world the count starts from 0.
void AVertigyroHangar::NoteMenuClosed()
{
    const UWorld* const World = GetWorld();
    ReopenAllowedTime = (World ? World->GetTimeSeconds() : 0.0) + ReopenCooldownSeconds;
}

bool AVertigyroHangar::IsMenuOpen() const
{
    const IVertigyroHangarMenuHost* const Host = FindMenuHost();
    return Host && Host->IsHangarMenuOpen(*this);
}

IVertigyroHangarMenuHost* AVertigyroHangar::FindMenuHost() const
{
    // Looked up on each call rather than stored, so no pointer to the host can go stale here.
    return UWorld::FindSubsystemFace<IVertigyroHangarMenuHost>(this);
}

double AVertigyroHangar::GetExitPushCm() const
{
    // With the default settings (0.45 + 0.95) x 400 = 560 cm, which is 180 cm outside the door and
    // well clear of the trigger, so the pilot does not set it off again on leaving.
    return (ExitPushTiles + DoorPlaneTiles) * TileSizeCm;
}

bool AVertigyroHangar::PlaceAtAirport(IVertigyroHelipadSite* Site, const FVector& Target)
{
    if (!Site)
    {
        return false;
    }
    AUrbanexCityActor* const City = Site->GetCityActor();
    if (City)
    {
        // Taken before the shell is rebuilt below, which reads it for every measurement.
        TileSizeCm = City->GetTileSize();
    }
    FVector Corner;
    FVector AlongX;
    FVector AlongY;
    if (!Site->GetHelipadLocation(CornerPadSlot, Corner) || !Site->GetHelipadLocation(AlongXPadSlot, AlongX) ||
        !Site->GetHelipadLocation(AlongYPadSlot, AlongY))
    {
        return false;
    }
    const FVector SiteX = AlongX - Corner;
    const FVector SiteY = AlongY - Corner;
    // The vectors span three tiles, so a ninth of the squared length is one tile's squared length.
    // Pads that coincide give no direction to place the hangar along.
    if (SiteX.SizeSquared() / 9.0 < MinSquaredDistance || SiteY.SizeSquared() / 9.0 < MinSquaredDistance)
    {
        return false;
    }
    // The pads stand on tile centres three tiles apart; the site's centre lies 1.5 tiles in.
    const FIntPoint Origin = Site->GetHangarSiteTile();
    const FIntPoint Centre = GetHangarSiteCenterTile(Origin);
    // For a centre tile one in from the origin this is (1 + 0.5) / 3 = 0.5, halfway between the
    // pads. Working along the pad vectors lets the location follow the city's own rotation, scale
    // and height.
    const double FractionX = (Centre.X + 0.5 - Origin.X) / 3.0;
    const double FractionY = (Centre.Y + 0.5 - Origin.Y) / 3.0;
    const FVector Location = Corner + FractionX * SiteX + FractionY * SiteY;

    if (City)
    {
        // Clears the four tiles the shed covers. It comes after all the checks, so a placement
        // that fails demolishes nothing.
        for (const FIntPoint Tile :
             {Centre, Centre + FIntPoint(1, 0), Centre + FIntPoint(0, 1), Centre + FIntPoint(1, 1)})
        {
            // A fresh list for each tile, so the site is told only about tiles cleared by this
            // demolition.
            std::vector<FIntPoint> Cleared;
            if (City->DemolishBuildingAtTile(Tile.X, Tile.Y, Cleared, false))
            {
                Site->ClearTileCodes(Cleared);
            }
        }
    }

    const double DX = Target.X - Location.X;
    const double DY = Target.Y - Location.Y;
    // The door is on the shed's +x side, so the yaw is the heading to the target. For a target 100
    // along x and 300 along y the heading is 71.6 degrees, which snaps to 90; a target right above
    // the centre gives 0.
    const double Yaw =
        DX * DX + DY * DY >= MinSquaredDistance ? SnapHangarYawDegrees(std::atan2(DY, DX) * 180.0 / M_PI) : 0.0;
    SetActorLocationAndRotation(Location, FRotator(0.0, Yaw, 0.0), false, nullptr, ETeleportType::TeleportPhysics);
    BuildShell();
    return true;
}

FVector AVertigyroHangar::GetRoofLocation() const
{
    const FVector Base = RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
    return Base + FVector(0.0, 0.0, RoofHeightTiles * TileSizeCm);
}

// Brings the point into the box's own frame by undoing translation, rotation and scale in that
// order. Points on the surface count as inside, and only the given point is tested, not the size
// of a body around it.
bool AVertigyroHangar::IsLocationInsideEntryTrigger(const FVector& WorldLocation) const
{
    if (!EntryTrigger)
    {
        return false;
    }
    const FTransform& Transform = EntryTrigger->GetComponentTransform();
    const FVector Unrotated = Transform.GetRotation().UnrotateVector(WorldLocation - Transform.GetTranslation());
    const FVector Scale = Transform.GetScale3D();
    // An axis scaled to almost nothing yields 0, which avoids the division and always passes the
    // test on that axis.
    const auto Unscale = [](double Value, double AxisScale)
    { return std::abs(AxisScale) <= MinScale ? 0.0 : Value / AxisScale; };
    // Once the scale is divided out the local point compares with the unscaled extent.
    const FVector Local(Unscale(Unrotated.X, Scale.X), Unscale(Unrotated.Y, Scale.Y), Unscale(Unrotated.Z, Scale.Z));
    const FVector Extent = EntryTrigger->GetUnscaledBoxExtent();
    return std::abs(Local.X) <= Extent.X && std::abs(Local.Y) <= Extent.Y && std::abs(Local.Z) <= Extent.Z;
}

void AVertigyroHangar::BuildShell()
{
    const FHangarShellDimensions Shell = MakeHangarShellDimensions(TileSizeCm);
    FHangarShellBuffers Buffers;
    BuildHangarShellBuffers(Shell, Buffers);
    // All null at first; the loop below stops before the stripe, which therefore always takes
    // ShellMaterial.
    std::array<UMaterialInterface*, HangarShellSectionCount> Skins{};
    for (int32 Section = 0; Section < HangarSkinnedSectionCount; ++Section)
    {
        Skins[Section] = GetSkinMaterial(HangarSkinCells[Section]);
        if (!Skins[Section])
        {
            const FLinearColor Flat = GetHangarFlatColor(static_cast<EHangarShellSection>(Section));
            // The builder leaves these sections white so that a skin shows untinted. Without one
            // the vertex colour is all there is to see, so it gets the flat colour.
            std::fill(Buffers[Section].Colors.begin(), Buffers[Section].Colors.end(), Flat);
        }
    }

    ShellMesh->ClearAllMeshSections();
    // Counts only the sections really created, so mesh indices stay without gaps if a buffer is
    // empty, and the material goes to the same index as its section.
    int32 MeshSection = 0;
    for (int32 Section = 0; Section < HangarShellSectionCount; ++Section)
    {
        if (Buffers[Section].Triangles.empty())
        {
            continue;
        }
        CreateSectionFromBuffer(ShellMesh, MeshSection, Buffers[Section], Section < HangarSkinnedSectionCount);
        if (UMaterialInterface* const Material = Skins[Section] ? Skins[Section] : ShellMaterial)
        {
            ShellMesh->SetMaterial(MeshSection, Material);
        }
        ++MeshSection;
    }

    const FHangarTriggerBox Trigger = MakeHangarTriggerBox(Shell, TileSizeCm);
    EntryTrigger->SetBoxExtent(Trigger.Extent, true);
    EntryTrigger->SetRelativeLocation(Trigger.RelativeLocation);
}

UMaterialInterface* AVertigyroHangar::GetSkinMaterial(int32 Cell)
{
    // Tested before the cache, so switching skins off and on again finds the finished ones still
    // there.
    if (!bUseOriginalTextures || !TexturedMaterial)
    {
        return nullptr;
    }
    const auto Found = CellMaterials.find(Cell);
    if (Found != CellMaterials.end())
    {
        return Found->second;
    }
    // Stored up front so that each early return below leaves the failure on record, and later
    // rebuilds do not read the files again.
    CellMaterials[Cell] = nullptr;
    FQuorlImage Tile;
    if (!ReadHangarSkinCell(ResolveOriginalGameRoot(), Cell, Tile))
    {
        return nullptr;
    }
    UTexture2D* const Texture = CreateTransientTextureFromImage(this, Tile, RuntimeTextureNames::HangarSkin);
    if (!Texture)
    {
        return nullptr;
    }
    // The shell's coordinates leave the 0 to 1 range, with u reaching about 4.5 along a wall on a
    // 400 cm tile, so the cell has to repeat. Both modes are set before UpdateResource so that the
    // resource is made with them.
    Texture->AddressX = TA_Wrap;
    Texture->AddressY = TA_Wrap;
    Texture->UpdateResource();
    UMaterialInstanceDynamic* const Skin = UMaterialInstanceDynamic::Create(TexturedMaterial, this);
    if (!Skin)
    {
        return nullptr;
    }
    Skin->SetTextureParameterValue("Texture", Texture);
    CellMaterials[Cell] = Skin;
    return Skin;
}

std::string AVertigyroHangar::ResolveOriginalGameRoot() const
{
    return ResolvePreferredOriginalGameRoot(OriginalGameRoot.Path);
}

double SnapHangarYawDegrees(double HeadingDegrees)
{
    // Adding 0.5 before the floor sends halves upward: 45 becomes 90, but -45 becomes 0. A heading
    // of 225 gives 270, which the first loop brings to -90. Both 180 and -180 can come back, and
    // they mean the same direction.
    double Yaw = std::floor(HeadingDegrees / 90.0 + 0.5) * 90.0;
    while (Yaw > 180.0)
    {
        Yaw -= 360.0;
    }
    while (Yaw < -180.0)
    {
        Yaw += 360.0;
    }
    return Yaw;
}
