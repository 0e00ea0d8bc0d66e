// The end of a career level once its points goal is met: the band and fireworks at the hangar
// site, the prompt while the pilot is home, and the hand-over to the next city.
// Sections: the frame, the band, the fireworks, the hand-over.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "City/Model/Tiles/HangarSite.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Input/Keys/InputCoreTypes.h"
#include "Missions/Faces/VertigyroMissionGameFlow.h"
#include "Missions/Faces/VertigyroMissionHelicopter.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Traffic/Types/TrafficLiveAgent.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/GameplayStatics.h"
#include "World/World.h"

#include <array>
#include <cmath>

namespace
{
// The text is also the key by which HideLevelCompletePrompt finds the entry to remove, so adding
// and removing must share this constant.
constexpr const char* LevelCompletePrompt = "Level Complete! Press Enter to advance to level select.";
const FLinearColor LevelCompletePromptColour(0.0f, 1.0f, 0.0f, 1.0f);
constexpr const char* FrontEndMap = "/Game/MainMenu";
// The hangar site's square of tiles beyond its origin, the on-foot pilot's home.
constexpr int32 HangarSiteSpanTiles = 3;

// Eight figures in rows of four: indices 0 to 3 fill the first row and 4 to 7 the second.
constexpr int32 BandSize = 8;
constexpr int32 BandRowLength = 4;
constexpr int32 BandLeaderRole = 17;
constexpr int32 BandPlayerRole = 18;
constexpr int32 BandBehaviorClass = 18;
constexpr const char* BandFigure = "TubaExpert";
constexpr int32 BandVariantCount = 5;
constexpr int32 BandVariantStep = 3;

// Without a helicopter in the world the next city starts on the career's first craft.
constexpr int32 FallbackHelicopterType = 4;
constexpr int32 FallbackEquipmentMask = 3;

// The runtime generator's 15-bit draws, scaled as the original's fireworks scale them.
constexpr float RandMax = 32767.0f;
constexpr int32 FireworkLaunchSpanTiles = 3;
constexpr float FireworkLaunchLiftCm = 20.0f;
constexpr float FireworkIntervalBaseSeconds = 0.5f;
constexpr float FireworkFuseSeconds = 1.8f;
constexpr int32 BurstSoundSlot = 7;
constexpr int32 LaunchSoundSlot = 23;

constexpr int32 BurstRingCount = 32;
constexpr float BurstRadialSpeed = 1500.0f;
constexpr float BurstUpwardSpeed = 250.0f;
constexpr float BurstSizeCm = 25.0f;
constexpr float BurstLifeSeconds = 1.2f;
constexpr float BurstGravity = -200.0f;

constexpr int32 SparkCount = 24;
// Over the full 0 to 32767 draw this spans 1000, so with the offset each planar speed lies between
// -500 and 500.
constexpr float SparkPlanarScale = 0.03051851f;
constexpr float SparkPlanarOffset = 500.0f;
// Spans 500, giving a vertical speed from -100 to 400, so some sparks start downwards.
constexpr float SparkRiseScale = 0.015259255f;
constexpr float SparkRiseOffset = 100.0f;
// Brightness runs from 0.75 to about 1.35, so a spark can be brighter than its palette colour.
constexpr float SparkShadeBase = 0.75f;
constexpr float SparkShadeScale = 1.8311106e-5f;
constexpr float SparkSizeBase = 13.0f;
constexpr float SparkSizeScale = 0.0003051851f;
// Lifetimes run from 4.5 to about 6.5 seconds.
constexpr float SparkLifeBase = 4.5f;
constexpr float SparkLifeScale = 6.103702e-5f;
constexpr float SparkGravity = -250.0f;

// The remainder 0 to 31, centred on 15.5 and scaled by 14, gives a sideways drift between -217 and
// 217 cm per second.
constexpr int32 RocketDriftModulus = 32;
constexpr float RocketDriftCentre = 15.5f;
constexpr float RocketDriftScale = 14.0f;
// The climb lies between 2500 and about 4500 cm.
constexpr float RocketRiseBaseCm = 2500.0f;
constexpr float RocketRiseScale = 0.06103702f;
// This is 1 / 1.8, the reciprocal of FireworkFuseSeconds. The two must change together, or the
// rocket no longer reaches the burst point as its fuse ends.
constexpr float RocketRiseSpeedScale = 0.5555556f;
constexpr float RocketSizeCm = 24.0f;
const FLinearColor RocketColour(1.0f, 0.9f, 0.6f, 1.0f);
constexpr int32 RocketPuffCount = 4;
constexpr uint8 RocketPuffKind = 1;

// The launch code picks two different entries, so the palette needs at least two colours.
const std::array<FLinearColor, 6> FireworkPalette = {
    FLinearColor(1.0f, 0.2f, 0.2f, 1.0f),  // red
    FLinearColor(1.0f, 0.85f, 0.1f, 1.0f), // gold
    FLinearColor(0.2f, 0.6f, 1.0f, 1.0f),  // blue
    FLinearColor(0.2f, 1.0f, 0.4f, 1.0f),  // green
    FLinearColor(1.0f, 0.4f, 0.9f, 1.0f),  // pink
    FLinearColor(1.0f, 1.0f, 1.0f, 1.0f),  // white
};

// Returns the raw draw as a float, not a 0 to 1 fraction; callers apply their own scale or divide
// by RandMax.
float Draw()
{
    return static_cast<float>(FMath::Rand());
}

bool IsHangarSiteTileValid(const FIntPoint& Tile)
{
    return !IsTileOutsideMap(Tile);
}

void PlaySlotAt(const UObject* Context, int32 Slot, const FVector& Location)
{
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(Context))
    {
        Audio->PlaySlotAtLocation(Slot, Location, 0);
    }
}
} // namespace

// Section: the frame

void AVertigyroMissionSystemActor::TickLevelCompletion(float DeltaSeconds)
{
    // Outside city jobs, or before the goal is reached, the only work is to withdraw a prompt left
    // on screen.
    if (SessionMode != EVertigyroMissionSessionMode::CityJobs || !Director.bLevelGoalReached)
    {
        HideLevelCompletePrompt();
        return;
    }
    // Band and fireworks run wherever the player is. Only the prompt and the key press below
    // depend on being at base.
    SpawnVictoryBand();
    TickFireworks(DeltaSeconds);
    if (!IsPlayerAtBase())
    {
        HideLevelCompletePrompt();
        return;
    }
    LevelCompletion.bBandArrived = true;
    // Drops members that are no longer live. They are not replaced, because bBandSpawned stays set
    // and SpawnVictoryBand returns early.
    std::erase_if(LevelCompletion.BandMembers,
                  [](const TWeakObjectPtr<AVertigyroGroundAgent>& Member) { return !IsLiveAgent(Member.Get()); });
    // The flag keeps the entry from being added every frame. Leaving the base clears it, so the
    // prompt appears again on the next visit.
    if (!LevelCompletion.bPromptShown)
    {
        LevelCompletion.bPromptShown = true;
        AddMessageLogEntry(LevelCompletePrompt, LevelCompletePromptColour, false);
    }
    const APlayerController* const Player = UGameplayStatics::GetPlayerController(this, 0);
    // The keys are read only after the base check, so pressing Enter elsewhere does not end the
    // level.
    if (!Player || !(Player->WasInputKeyJustPressed(EKeys::Enter) ||
                     Player->WasInputKeyJustPressed(EKeys::Virtual_Gamepad_Accept) ||
                     Player->WasInputKeyJustPressed(EKeys::Gamepad_FaceButton_Bottom)))
    {
        return;
    }
    if (LevelCompletion.bTransferDone)
    {
        return;
    }
    // Set before any of the hand-over work, so another press before the map changes cannot pay the
    // bonus twice.
    LevelCompletion.bTransferDone = true;
    // Must come before StoreCareerCityTransfer, which copies Director.Money into the transfer;
    // paid later, the bonus would not reach the next city.
    Director.AddMoney(Director.ActiveParams.Ctrl10);
    if (IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this))
    {
        GameFlow->MarkCareerCityCompleted(Director.ActiveCityIndex);
    }
    // Has to run before the level is opened, since it searches the current world for the
    // helicopter.
    StoreCareerCityTransfer();
    UGameplayStatics::OpenLevel(this, FrontEndMap, true);
}

// Uses two tests. A pawn that is a helicopter is home only with a service pad under it; any other
// pawn is home when its ground tile lies within the hangar site.
bool AVertigyroMissionSystemActor::IsPlayerAtBase() const
{
    const APawn* const Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    if (!Pawn)
    {
        return false;
    }
    // The craft's answer is final: a helicopter within the site's tiles but with no pad beneath it
    // does not count as home.
    if (const auto* const Helicopter = dynamic_cast<const IVertigyroMissionHelicopter*>(Pawn))
    {
        return Helicopter->IsServicePadUnderCraft();
    }
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    const AUrbanexCityActor* const City = Traffic ? Traffic->GetCityActor() : nullptr;
    if (!City || !IsHangarSiteTileValid(Traffic->HangarSiteTile))
    {
        return false;
    }
    float Height = 0.0f;
    uint8 TileClass = 0;
    FIntPoint Tile(-1, -1);
    if (!City->SampleGroundAtLocation(Pawn->GetActorLocation(), Height, TileClass, &Tile))
    {
        return false;
    }
    const FIntPoint& Site = Traffic->HangarSiteTile;
    // Both ends are inclusive, so a site at (40, 50) covers X 40 to 43 and Y 50 to 53, sixteen
    // tiles in all.
    return Tile.X >= Site.X && Tile.X <= Site.X + HangarSiteSpanTiles && Tile.Y >= Site.Y &&
           Tile.Y <= Site.Y + HangarSiteSpanTiles;
}

void AVertigyroMissionSystemActor::HideLevelCompletePrompt()
{
    // TickLevelCompletion calls this on every frame away from base, so the flag spares a log
    // search when there is nothing to remove.
    if (LevelCompletion.bPromptShown)
    {
        LevelCompletion.bPromptShown = false;
        RemoveLogEntriesWithText(LevelCompletePrompt);
    }
}

// Section: the band

void AVertigyroMissionSystemActor::SpawnVictoryBand()
{
    // Called each tick, but does its work only until a band exists.
    if (LevelCompletion.bBandSpawned)
    {
        return;
    }
    UWorld* const World = GetWorld();
    AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!World || !Traffic || !IsHangarSiteTileValid(Traffic->HangarSiteTile))
    {
        return;
    }
    // A restored state forgot its band, but the traffic may have brought the figures back.
    LevelCompletion.BandMembers.clear();
    // Adopts live figures that already carry the band mark, up to BandSize, so a second band is
    // not placed on top of them.
    for (TActorIterator<AVertigyroGroundAgent> It(World); It && LevelCompletion.BandMembers.size() < BandSize; ++It)
    {
        if ((*It)->bVictoryBand && IsLiveAgent(*It))
        {
            LevelCompletion.BandMembers.emplace_back(*It);
        }
    }
    // New figures are placed only if none were found. A band brought back with fewer than eight
    // members is not topped up.
    if (LevelCompletion.BandMembers.empty())
    {
        const FIntPoint& Site = Traffic->HangarSiteTile;
        for (int32 Index = 0; Index < BandSize; ++Index)
        {
            AVertigyroGroundAgent* Member = nullptr;
            const int32 Role = Index == 0 ? BandLeaderRole : BandPlayerRole;
            // Index 0 is the leader, at the site's origin. For a site at (40, 50), index 5 stands
            // at (41, 51). A figure that cannot be placed is skipped and the rest still get their
            // turn.
            if (!Traffic->SpawnEventPersonsAtTile(Role, BandBehaviorClass, Site.X + Index % BandRowLength,
                                                  Site.Y + Index / BandRowLength, -1, BandFigure, Member) ||
                !Member)
            {
                continue;
            }
            // This mark is what the search above looks for when the member list has been lost.
            Member->bVictoryBand = true;
            // The variants run 1, 4, 7, 10, 13 and then start over at 1, so neighbours in a row
            // differ.
            Member->SetFigureVariant((Index % BandVariantCount) * BandVariantStep + 1);
            LevelCompletion.BandMembers.emplace_back(Member);
        }
    }
    // One member is enough to stop further attempts; with none, the next tick tries again.
    LevelCompletion.bBandSpawned = !LevelCompletion.BandMembers.empty();
}

// Section: the fireworks

void AVertigyroMissionSystemActor::TickFireworks(float DeltaSeconds)
{
    // A NaN would fail the fuse test below and burst every shell at once, and a negative step
    // would lengthen the fuses.
    if (!std::isfinite(DeltaSeconds) || DeltaSeconds < 0.0f)
    {
        return;
    }
    std::vector<FVertigyroFireworkShell>& Shells = LevelCompletion.FireworkShells;
    // Walking backwards lets a burst shell be erased without shifting those still to be visited.
    // The decrement inside the test ends the loop at zero without wrapping the unsigned index.
    // Shells launched later in this tick are not aged until the next one.
    for (size_t Index = Shells.size(); Index-- > 0;)
    {
        FVertigyroFireworkShell& Shell = Shells[Index];
        Shell.FuseSeconds -= DeltaSeconds;
        if (Shell.FuseSeconds > 0.0f)
        {
            continue;
        }
        if (FireSmokeComponent)
        {
            FireSmokeComponent->SpawnBurstEffect(Shell.BurstPoint, BurstRingCount, BurstRadialSpeed, BurstUpwardSpeed,
                                                 BurstSizeCm, Shell.ColourA, BurstLifeSeconds, BurstGravity);
        }
        for (int32 Spark = 0; Spark < SparkCount; ++Spark)
        {
            // Each value takes its own draw, in this order.
            FVector Velocity;
            Velocity.X = Draw() * SparkPlanarScale - SparkPlanarOffset;
            Velocity.Y = Draw() * SparkPlanarScale - SparkPlanarOffset;
            Velocity.Z = Draw() * SparkRiseScale - SparkRiseOffset;
            // Each spark takes its own random blend of the shell's two colours.
            FLinearColor Colour = FMath::Lerp(Shell.ColourA, Shell.ColourB, Draw() / RandMax);
            const float Shade = SparkShadeBase + Draw() * SparkShadeScale;
            Colour.R *= Shade;
            Colour.G *= Shade;
            Colour.B *= Shade;
            const float Size = SparkSizeBase + Draw() * SparkSizeScale;
            const float Life = SparkLifeBase + Draw() * SparkLifeScale;
            if (FireSmokeComponent)
            {
                FireSmokeComponent->SpawnDirectionalEffect(Shell.BurstPoint, Velocity, Size, Colour, Life,
                                                           SparkGravity);
            }
        }
        // Shell refers into the vector, so its burst point has to be used before the erase below.
        PlaySlotAt(this, BurstSoundSlot, Shell.BurstPoint);
        Shells.erase(Shells.begin() + static_cast<std::ptrdiff_t>(Index));
    }

    LevelCompletion.FireworkTimer += DeltaSeconds;
    if (LevelCompletion.FireworkTimer < LevelCompletion.FireworkInterval)
    {
        return;
    }
    // Reset before the launch checks, so a launch that fails waits a full interval. Any time
    // beyond the interval is dropped, so a long frame launches one rocket at most.
    LevelCompletion.FireworkTimer = 0.0f;
    // The next gap lies between 0.5 and 1.5 seconds.
    LevelCompletion.FireworkInterval = FireworkIntervalBaseSeconds + Draw() / RandMax;
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    if (!GetWorld() || !Traffic || !IsHangarSiteTileValid(Traffic->HangarSiteTile))
    {
        return;
    }
    const int32 LaunchX = Traffic->HangarSiteTile.X + FMath::RandRange(0, FireworkLaunchSpanTiles);
    const int32 LaunchY = Traffic->HangarSiteTile.Y + FMath::RandRange(0, FireworkLaunchSpanTiles);
    FVector Launch;
    if (!Traffic->TileToWorld(LaunchX, LaunchY, Launch))
    {
        return;
    }
    Launch.Z += FireworkLaunchLiftCm;

    const int32 First = FMath::RandRange(0, static_cast<int32>(FireworkPalette.size()) - 1);
    // A step of 1 to 5 around six colours cannot return to the first one. First 4 with step 3
    // gives 7 % 6 = 1, pink with gold.
    const int32 Step = FMath::RandRange(1, static_cast<int32>(FireworkPalette.size()) - 1);
    const FLinearColor& ColourA = FireworkPalette[static_cast<size_t>(First)];
    const FLinearColor& ColourB = FireworkPalette[static_cast<size_t>((First + Step) % FireworkPalette.size())];

    const float DriftX =
        (static_cast<float>(FMath::Rand() % RocketDriftModulus) - RocketDriftCentre) * RocketDriftScale;
    const float DriftY =
        (static_cast<float>(FMath::Rand() % RocketDriftModulus) - RocketDriftCentre) * RocketDriftScale;
    const float Rise = RocketRiseBaseCm + Draw() * RocketRiseScale;
    // A rise of 3600 cm gives 2000 cm per second, which covers 3600 cm in the 1.8 second fuse.
    const FVector Velocity(DriftX, DriftY, Rise * RocketRiseSpeedScale);
    PlaySlotAt(this, LaunchSoundSlot, Launch);
    // Computes where the rocket will be when its fuse ends. This straight-line sum holds because
    // the rocket effect is spawned with zero gravity and the same drift.
    const FVector Apex(Launch.X + DriftX * FireworkFuseSeconds, Launch.Y + DriftY * FireworkFuseSeconds,
                       Launch.Z + Rise);
    if (FireSmokeComponent)
    {
        // The fuse time doubles as the effect's lifetime, so the rocket disappears as its shell
        // bursts.
        FireSmokeComponent->SpawnDirectionalEffect(Launch, Velocity, RocketSizeCm, RocketColour, FireworkFuseSeconds,
                                                   0.0f);
        // Starting at 1 puts the puffs at a quarter, half, three quarters and the full way to the
        // apex, all at the moment of launch.
        for (int32 Puff = 1; Puff <= RocketPuffCount; ++Puff)
        {
            const double Fraction = static_cast<double>(Puff) / RocketPuffCount;
            FireSmokeComponent->SpawnCategory8Effect(Launch + (Apex - Launch) * Fraction, RocketPuffKind, -1, -1);
        }
    }
    // The shell is queued even without an effects component, so its burst sound still plays.
    FVertigyroFireworkShell Shell;
    Shell.BurstPoint = Apex;
    Shell.ColourA = ColourA;
    Shell.ColourB = ColourB;
    Shell.FuseSeconds = FireworkFuseSeconds;
    Shells.push_back(Shell);
}

// Section: the hand-over

void AVertigyroMissionSystemActor::StoreCareerCityTransfer()
{
    IVertigyroMissionGameFlow* const GameFlow = UWorld::FindSubsystemFace<IVertigyroMissionGameFlow>(this);
    // Without a game flow there is nowhere to leave the transfer, so nothing is stored.
    if (!GameFlow)
    {
        return;
    }
    FVertigyroCareerCityTransfer Transfer;
    Transfer.Cash = Director.Money;
    // The fallbacks go in first, so that whatever the helicopter fills in below takes precedence.
    Transfer.ActiveHelicopterTypeIndex = FallbackHelicopterType;
    Transfer.CareerEquipmentMask = FallbackEquipmentMask;
    Transfer.CareerTearGasRounds = 0;
    const APawn* const PlayerPawn = UGameplayStatics::GetPlayerPawn(this, 0);
    const IVertigyroMissionHelicopter* Helicopter = dynamic_cast<const IVertigyroMissionHelicopter*>(PlayerPawn);
    // A pilot on foot has a pawn that is not the helicopter, so the world's pawns are searched and
    // the first craft found is used.
    if (!Helicopter && GetWorld())
    {
        for (TActorIterator<APawn> It(GetWorld()); It && !Helicopter; ++It)
        {
            Helicopter = dynamic_cast<const IVertigyroMissionHelicopter*>(*It);
        }
    }
    if (Helicopter)
    {
        Helicopter->FillCareerCityTransfer(Transfer);
    }
    GameFlow->SetPendingCityTransfer(Transfer);
}
