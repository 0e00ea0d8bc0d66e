// The per-tick procedural animation: rocking vehicles, stepping figures and sprite frames.
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "OriginalAssets/PeopleSpriteSheetAssets.h"
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/Components/SceneComponent.h"

#include <cmath>

namespace
{
// Share of MovementSpeedCmPerSec above which cards and figures count as walking. Both tests use a
// strict greater-than, so exactly 0.12 still stands.
constexpr float MovingSpeedFraction = 0.12f;
constexpr float SpriteCardHeightCm = 162.0f;
constexpr int32 SpriteWalkFrames = 3;
} // namespace

void AVertigyroGroundAgent::StepProceduralAnimation(float DeltaSeconds)
{
    if (!bEnableJankyAnimation || !VisualRoot)
    {
        return;
    }
    AnimationClock += DeltaSeconds;
    const float Phase = AnimationClock * JankyAnimationRate;
    const float Wave = std::sin(Phase + AnimationPhase);
    // The divisor is at least 1, so a zero MovementSpeedCmPerSec cannot divide by zero. Going 300
    // with a setting of 200 gives 1.5, clamped to 1.
    const float SpeedFraction =
        FMath::Clamp(static_cast<float>(Velocity.Size()) / FMath::Max(MovementSpeedCmPerSec, 1.0f), 0.0f, 1.0f);

    if (AgentKind == EVertigyroGroundAgentKind::Vehicle)
    {
        // Pitch swings at 0.7 of the roll's rate, so the two drift apart instead of repeating one
        // diagonal rock. Both scale with speed, so a parked vehicle sits level.
        const float Pitch = 0.65f * SpeedFraction * std::sin(0.7f * Phase + AnimationPhase);
        VisualRoot->SetRelativeRotation(FRotator(Pitch, 0.0, SpeedFraction * Wave));
        SetVisualOffset(FVector::ZeroVector);
        return;
    }
    if (bFigureBuilt)
    {
        UpdateFigureIdleWalkClip(DeltaSeconds, SpeedFraction);
        return;
    }
    VisualRoot->SetRelativeRotation(FRotator(0.0, 0.0, 7.0f * Wave * SpeedFraction));
    // The absolute value keeps the bob at or above ground level and gives two hops per sway, up to
    // 1.75 at full speed.
    SetVisualOffset(FVector(0.0, 0.0, std::fabs(Wave) * 1.75f * SpeedFraction));
    if (!bSpriteCard)
    {
        return;
    }
    // With a rate of 8 and the clock at 1.4 s, floor(11.2) is 11 and 11 % 3 shows frame 2.
    const int32 Frame = SpeedFraction > MovingSpeedFraction
                            ? static_cast<int32>(std::floor(JankyAnimationRate * AnimationClock)) % SpriteWalkFrames
                            : 0;
    if (Frame != SpriteFrame)
    {
        SpriteFrame = Frame;
        BuildSpriteCardMesh(OriginalMeshComponent, SpriteVariant, SpriteFrame, SpriteCardHeightCm);
        if (OriginalMeshComponent && SpriteMaterialInstance)
        {
            OriginalMeshComponent->SetMaterial(0, SpriteMaterialInstance);
        }
    }
}

void AVertigyroGroundAgent::UpdateFigureIdleWalkClip(float DeltaSeconds, float SpeedFraction)
{
    VisualRoot->SetRelativeRotation(FRotator::ZeroRotator);
    SetVisualOffset(FVector::ZeroVector);

    // A requested clip outranks the idle and walk choice, and the frame advance below is skipped
    // while it is set.
    if (!DesiredClip.empty())
    {
        if (!EqualsIgnoreCase(DesiredClip, CurrentClip))
        {
            PlayClipByName(DesiredClip);
        }
        return;
    }
    // While programs run, ApplyBehaviorFigureAndFacing picks the clip and moves its frames. Going
    // on here would advance them twice.
    if (bBehaviorRunning)
    {
        return;
    }
    const char* Wanted = SpeedFraction > MovingSpeedFraction ? "1Wal" : (bSpawnedForEvent ? "WvNo" : "NoMo");
    if (!EqualsIgnoreCase(Wanted, CurrentClip))
    {
        PlayClipByName(Wanted);
    }
    // A count of 0 would make the modulo below divide by zero, and a single frame has nothing to
    // advance.
    if (ClipFrameCount < 2)
    {
        return;
    }
    const bool bStanding = EqualsIgnoreCase(CurrentClip, "NoMo");
    // Standing plays at half speed: at a FigureFrameRate of 10, a 0.1 s step adds 0.5 of a frame
    // instead of 1.
    ClipClock += DeltaSeconds * (bStanding ? 0.5f * FigureFrameRate : FigureFrameRate);
    const int32 Frame = static_cast<int32>(std::floor(ClipClock)) % ClipFrameCount;
    if (Frame != ClipFrame)
    {
        ClipFrame = Frame;
        ShowFigureFrameSections(OriginalMeshComponent, ClipFrameCount, ClipFrame, true);
    }
}
