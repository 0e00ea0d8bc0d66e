// The particle pool's frame: water in the original's fixed steps, everything else ballistic,
// flashes frame by frame, and what landing water does to the world.
#include "Audio/VertigyroAudioSubsystem.h"
#include "City/Actor/UrbanexCityActor.h"
#include "City/Effects/EffectCardView.h"
#include "City/Effects/Particles/VertigyroEffectTypes.h"
#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Core/Math/MathUtility.h"
#include "Replay/Hooks/VertigyroReplayFrameTime.h"
#include "World/GameplayStatics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// 0.05 s in 16.16: water moves only in whole steps of this.
constexpr int32 WaterStepFixed = 3276;
// This is 6.25 / 65536, so it turns a 16.16 value in original units straight into centimetres.
constexpr float OriginalUnitsToCm = 0.00009536743f;
constexpr double OriginalUnitCm = 6.25;
constexpr int32 DebrisPuffIntervalFixed = 32768;
constexpr uint8 DebrisSecondPuffKind = 5;
constexpr int32 FlashLastFrame = 9;
constexpr int32 SpiralSparkCount = 24;
constexpr double SpiralSparkSpeedCm = 375.0;
constexpr int32 DyingFlashSizeStep = 3;
constexpr float DefaultGravityCmPerSec2 = 250.0f;

// Restored records may carry any value; the arithmetic must not overflow on them.
int32 AddSaturated(int32 Value, int64 Amount)
{
    // The sum is taken in 64 bits, since Amount is an int64, and clamped before it is narrowed, so
    // a counter near the end of the int32 range stays there instead of wrapping.
    return static_cast<int32>(std::clamp<int64>(Value + Amount, MIN_int32, MAX_int32));
}

int32 SubtractSaturated(int32 Value, int32 Amount)
{
    // Widened before the sign is turned, because negating MIN_int32 in 32 bits would overflow.
    return AddSaturated(Value, -static_cast<int64>(Amount));
}

// One over the square root of three, which gives the eight cube-corner directions below the same
// unit length as the six axis ones.
constexpr double Diagonal = 0.5773502691896258;
const FVector FlashSparkDirections[14] = {
    {1.0, 0.0, 0.0},
    {-1.0, 0.0, 0.0},
    {0.0, 1.0, 0.0},
    {0.0, -1.0, 0.0},
    {0.0, 0.0, 1.0},
    {0.0, 0.0, -1.0},
    {Diagonal, Diagonal, Diagonal},
    {-Diagonal, -Diagonal, -Diagonal},
    {Diagonal, Diagonal, -Diagonal},
    {-Diagonal, -Diagonal, Diagonal},
    {Diagonal, -Diagonal, Diagonal},
    {-Diagonal, Diagonal, -Diagonal},
    {Diagonal, -Diagonal, -Diagonal},
    {-Diagonal, Diagonal, Diagonal},
};
} // namespace

// The slots move first and the cards are rebuilt from them afterwards, so the mesh shows this
// frame's positions. The step length comes from the replay hook rather than straight from
// DeltaTime.
void UVertigyroParticleFXComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                  FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    UpdateEffects(GetReplayFrameDeltaSeconds(DeltaTime));
    RebuildCardMesh(GetEffectViewLocation(*this));
}

void UVertigyroParticleFXComponent::UpdateEffects(float DeltaSeconds)
{
    // Counters run in 16.16 seconds: a frame of 1/60 s gives 1092. The minimum of 1 makes ages and
    // lives advance even on a frame of zero length, while Dt stays unrounded for the movement.
    const int32 DeltaFixed = std::max(1, FMath::RoundToInt(DeltaSeconds * 65536.0f));
    const double Dt = DeltaSeconds;
    // By index: effects spawned on the way take slots at once and move in this pass.
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        FVertigyroEffectSlot& Slot = Slots[Index];
        // Flashes are left to the second loop, which counts frames instead of time.
        if (Slot.bLive == 0 || Slot.Category == VertigyroFlashCategory)
        {
            continue;
        }
        Slot.AgeFixed = AddSaturated(Slot.AgeFixed, DeltaFixed);
        if (IsWaterEffectType(Slot.EffectType))
        {
            Slot.WaterStepFixed = AddSaturated(Slot.WaterStepFixed, DeltaFixed);
            // The remainder carries over to the next frame. A frame of 0.12 s adds 7864 to an
            // empty counter, which runs two steps and leaves 1312. The live test ends the loop
            // once a step has landed or expired the particle.
            while (Slot.WaterStepFixed > WaterStepFixed - 1 && Slot.bLive != 0)
            {
                Slot.WaterStepFixed -= WaterStepFixed;
                StepWaterParticle(Index);
            }
            continue;
        }
        // Water never gets here: its life is run down inside StepWaterStream.
        Slot.LifeFixed = SubtractSaturated(Slot.LifeFixed, DeltaFixed);
        if (Slot.LifeFixed <= 0)
        {
            Slot.bLive = 0;
            if (Slot.EffectType == VertigyroSparkReleasingEffectType)
            {
                SpawnCategory7Effect(Slot.Location, DyingFlashSizeStep, Slot.TileX, Slot.TileY, true);
            }
            continue;
        }
        // Puffs only drift vertically. They skip the timer, the gravity and the tile update, so
        // they keep the tile they were spawned with.
        if (Slot.Category == VertigyroPuffCategory)
        {
            Slot.Location.Z += Dt * Slot.Velocity.Z;
            continue;
        }
        Slot.TimerFixed = SubtractSaturated(Slot.TimerFixed, DeltaFixed);
        if (IsDebrisEffectType(Slot.EffectType) && Slot.TimerFixed < 0)
        {
            // The timer is set afresh rather than added to, so a piece of debris leaves at most
            // one pair of puffs per frame, about half a second apart. The first puff's kind
            // follows the debris's speed, the second's is fixed.
            Slot.TimerFixed = DebrisPuffIntervalFixed;
            SpawnCategory8Effect(Slot.Location, GetDebrisPuffKind(Slot.SpeedFixed), Slot.TileX, Slot.TileY);
            SpawnCategory8Effect(Slot.Location, DebrisSecondPuffKind, Slot.TileX, Slot.TileY);
        }
        else if (Slot.EffectType == VertigyroSparkReleasingEffectType && Slot.TimerFixed < 0 && !Slot.bSpawnedChildren)
        {
            // The timer stays negative from here on, so this flag is what keeps the sparks to a
            // single release.
            Slot.bSpawnedChildren = true;
            ReleaseSpiralSparks(Slot);
        }
        if (Slot.bGravity)
        {
            // The sign of the stored gravity is ignored, so the pull is always downwards, and a
            // value of 0.01 or less counts as unset: -300 pulls at 300, 0.005 at the default 250.
            const float Gravity =
                std::fabs(Slot.GravityCmPerSec2) > 0.01f ? std::fabs(Slot.GravityCmPerSec2) : DefaultGravityCmPerSec2;
            // Velocity changes before position, so the new speed already counts this frame. From
            // rest with Dt 0.1 and the default pull, it becomes -25 cm/s and the effect drops 2.5
            // cm.
            Slot.Velocity.Z -= Gravity * Dt;
        }
        Slot.Location.Z += Dt * Slot.Velocity.Z;
        Slot.Location.X += Dt * Slot.Velocity.X;
        Slot.Location.Y += Dt * Slot.Velocity.Y;
        const FIntPoint Tile = GetEffectTileAt(Slot.Location);
        Slot.TileX = Tile.X;
        Slot.TileY = Tile.Y;
    }
    // Running after the first loop lets a flash spawned there advance in the same call. Anything
    // released from here has missed that loop and first ages in the next call.
    for (int32 Index = 0; Index < VertigyroEffectSlotCount; ++Index)
    {
        FVertigyroEffectSlot& Slot = Slots[Index];
        if (Slot.bLive == 0 || Slot.Category != VertigyroFlashCategory)
        {
            continue;
        }
        const int32 Frame = Slot.FlashFrame;
        // A flash moves one frame per call, whatever the frame's length. Starting from -1 it shows
        // 0 to 8 and dies on the tenth call.
        if (Frame + 1 >= FlashLastFrame)
        {
            Slot.bLive = 0;
            continue;
        }
        Slot.FlashFrame = static_cast<int8>(Frame + 1);
        // Sparks leave on the step from -1 to 0, the flash's first advance.
        if (Frame == -1 && !Slot.bSpawnedChildren)
        {
            Slot.bSpawnedChildren = true;
            ReleaseFlashSparks(Slot);
        }
    }
}

void UVertigyroParticleFXComponent::ReleaseFlashSparks(FVertigyroEffectSlot& Flash)
{
    // SpeedFixed is 16.16 in original units: 3932160 is 60 units, or 375 cm/s.
    const double Speed = Flash.SpeedFixed * OriginalUnitCm / 65536.0;
    for (const FVector& Direction : FlashSparkDirections)
    {
        SpawnTypedEffect(VertigyroFlashSparkEffectType, Flash.Location, Direction * Speed, 0.0f, Flash.TileX,
                         Flash.TileY);
    }
}

void UVertigyroParticleFXComponent::ReleaseSpiralSparks(FVertigyroEffectSlot& Effect)
{
    // -120 degrees about the vertical, with the original's own rounding of the turn.
    constexpr double Cos = -0.5000000000000004;
    constexpr double Sin = -0.8660254037844385;
    // Each pass turns the heading before using it, so the first spark leaves at (-0.5, -0.866).
    // Three turns come back to the start apart from rounding, so the 24 sparks share three
    // horizontal headings, eight on each.
    FVector Direction(1.0, 0.0, 0.0);
    for (int32 Spark = 0; Spark < SpiralSparkCount; ++Spark)
    {
        Direction = FVector(Cos * Direction.X - Sin * Direction.Y, Sin * Direction.X + Cos * Direction.Y, Direction.Z);
        SpawnTypedEffect(VertigyroSparkEffectType, Effect.Location, Direction * SpiralSparkSpeedCm, 0.0f, Effect.TileX,
                         Effect.TileY);
    }
}

// Moves one particle by one fixed step. The landing is filled in only when the trace stops the
// particle; a slot that is dead, out of range or not water, a particle that runs out of life and
// one still in flight all return it untouched.
FVertigyroWaterLanding UVertigyroParticleFXComponent::StepWaterParticle(int32 SlotIndex)
{
    FVertigyroWaterLanding Landing;
    if (SlotIndex < 0 || SlotIndex >= VertigyroEffectSlotCount || Slots[SlotIndex].bLive == 0 ||
        !IsWaterEffectType(Slots[SlotIndex].EffectType))
    {
        return Landing;
    }
    FVertigyroEffectSlot& Slot = Slots[SlotIndex];
    const bool bLightDrag = Slot.EffectType == VertigyroLightWaterEffectType;
    FVertigyroWaterParticle Particle{Slot.FixedDirection, Slot.SpeedFixed, Slot.LifeFixed};
    const FVertigyroWaterStreamStep Step = StepWaterStream(Particle, bLightDrag, WaterStepFixed);
    Slot.FixedDirection = Particle.Direction;
    Slot.SpeedFixed = Particle.Speed;
    Slot.LifeFixed = Particle.Life;
    if (!Step.bAlive)
    {
        Slot.bLive = 0;
        return Landing;
    }
    // The displacement is 16.16 in original units, so 655360 along an axis becomes 62.5 cm.
    const FVector End =
        Slot.Location + FVector(Step.Displacement.X * OriginalUnitsToCm, Step.Displacement.Y * OriginalUnitsToCm,
                                Step.Displacement.Z * OriginalUnitsToCm);
    const FVertigyroWaterTrace Trace = TraceWaterStep(Slot.Location, End);
    if (!Trace.bStopped)
    {
        Slot.Location = End;
        const FIntPoint Tile = GetEffectTileAt(End);
        Slot.TileX = Tile.X;
        Slot.TileY = Tile.Y;
        // Water is driven by FixedDirection and SpeedFixed. Velocity is only derived from them and
        // is not read back by the next step.
        Slot.Velocity = FixedVectorToUnit(Slot.FixedDirection) * (Slot.SpeedFixed / 65536.0 * OriginalUnitCm);
        return Landing;
    }
    Landing.bLanded = true;
    Landing.Point = Trace.Point;
    // Only a tile the city's ground gave names where people stand.
    Landing.Tile = Trace.bTileFromGround ? Trace.Tile : FIntPoint(-1, -1);
    Landing.Hit = MakeFireWaterHit(bLightDrag, Slot.LifeFixed, Trace.bLandedOnWater);
    // The slot is already dead when the burst is spawned, so everything after this reads Landing
    // and Trace, not the slot. The burst takes the trace's tile even where listeners are given
    // (-1, -1).
    Slot.bLive = 0;
    SpawnCategory8Effect(Trace.Point, Landing.Hit.BurstKind, Trace.Tile.X, Trace.Tile.Y);
    LandWater(Landing);
    return Landing;
}

void UVertigyroParticleFXComponent::LandWater(const FVertigyroWaterLanding& Landing)
{
    if (UVertigyroAudioSubsystem* const Audio = UVertigyroAudioSubsystem::Get(this))
    {
        // Drops landing together share one sound: a slot that is still playing is not started
        // again. The broadcast below goes out with or without audio.
        if (!Audio->IsSlotPlaying(Landing.Hit.SoundSlot))
        {
            Audio->PlaySlotAtLocation(Landing.Hit.SoundSlot, Landing.Point, 0);
        }
    }
    OnWaterLanded.Broadcast(Landing);
}

FVertigyroWaterTrace UVertigyroParticleFXComponent::TraceWaterStep(const FVector& Start, const FVector& End)
{
    const AActor* const Owner = GetOwner();
    // The query parameters hold the owner to ignore, so they are kept between steps and rebuilt
    // only when the owner changes.
    if (!bWaterTraceParamsBuilt || WaterTraceOwner != Owner)
    {
        WaterTraceParams = FCollisionQueryParams(VertigyroWaterTraceTag, false, Owner);
        WaterTraceOwner = Owner;
        bWaterTraceParamsBuilt = true;
    }
    return TraceWaterStepInWorld(GetWorld(), WaterTraceParams, FindCityActor(), Start, End);
}

AUrbanexCityActor* UVertigyroParticleFXComponent::FindCityActor()
{
    // The city is held weakly and looked up again once it is gone. While there is none, every call
    // searches the world.
    if (!CityActor.IsValid())
    {
        CityActor =
            static_cast<AUrbanexCityActor*>(UGameplayStatics::GetActorOfClass(this, AUrbanexCityActor::StaticClass()));
    }
    return CityActor.Get();
}
