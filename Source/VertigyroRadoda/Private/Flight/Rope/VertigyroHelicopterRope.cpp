// The winch and the rope it lets down: commands, steps, and the points that trail, swing and lie
// on what they touch.
#include "City/Actor/UrbanexCityActor.h"
#include "Collision/CollisionShape.h"
#include "Collision/Queries/CollisionQueryParams.h"
#include "Flight/Rope/VertigyroRopeGeometry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Dead zone of the analogue axis: 0.25 itself does not move the winch yet.
constexpr float RopeAxisThreshold = 0.25f;
constexpr int32 SubStepsPerWinchStep = 4;
} // namespace

// Records the held direction for UpdateWinch, which reads it on each call until it is set again. A
// non-zero direction also cancels a running toggle, so the winch does not resume it on release; 0
// leaves the toggle alone.
void AVertigyroHelicopterPawn::SetWinchHeldInput(bool bHarness, int32 Direction)
{
    bWinchHarnessInput = bHarness;
    WinchDirectionInput = std::clamp(Direction, -1, 1);
    if (WinchDirectionInput != 0)
    {
        WinchState.PendingCommand = VertigyroWinchCommand::None;
    }
    RefreshToolStatus();
}

void AVertigyroHelicopterPawn::UpdateWinchHoldInput()
{
    UpdateDpadWinchInput();
}

// Stores one command for the item of the active tool, chosen by whether that item is stowed.
// UpdateWinch then repeats the command until the winch reaches the end of its travel, or until a
// held direction cancels it.
void AVertigyroHelicopterPawn::ToggleRopeFromDebugPanel()
{
    if (GetActiveTool() == EVertigyroHelicopterTool::RescueHarness)
    {
        WinchState.PendingCommand = WinchState.bHarnessStowed ? WinchState.DeployHarness() : WinchState.StowHarness();
    }
    else
    {
        WinchState.PendingCommand = WinchState.bBucketStowed ? WinchState.DeployBucket() : WinchState.StowBucket();
    }
    RefreshToolStatus();
}

int32 AVertigyroHelicopterPawn::GetWinchMotion() const
{
    // Lowering commands are negative, raising ones positive, for bucket and harness alike.
    return WinchState.Command < 0 ? -1 : (WinchState.Command > 0 ? 1 : 0);
}

FVector AVertigyroHelicopterPawn::GetRopeAnchorWorld() const
{
    // The bracket's point is used only while the harness hangs from a bracket that is really
    // shown. In other cases the rope starts at the fixed offset on the model.
    if (bHarnessOnHook && bUsingOriginalBracketMesh && bBracketRopePointFound && HeliBracketMeshComponent &&
        HeliBracketMeshComponent->IsVisible())
    {
        return HeliBracketMeshComponent->GetComponentTransform().TransformPosition(BracketRopePointCm);
    }
    const USceneComponent* const Frame = ModelPivot ? ModelPivot : GetRootComponent();
    // With no component to give a frame, the offset is added unrotated, so it does not follow the
    // helicopter's heading.
    return Frame ? Frame->GetComponentTransform().TransformPosition(RopeAnchorOffsetCm)
                 : GetActorLocation() + RopeAnchorOffsetCm;
}

// Runs one sub-step: picks the command, moves the winch, then moves the rope points. Returns true
// when the rope's end touches something while the anchor moves sideways, which UpdateRopeAndWater
// treats as dragging and answers by spilling the bucket.
bool AVertigyroHelicopterPawn::UpdateWinch()
{
    const bool bHarnessInHand = GetActiveTool() == EVertigyroHelicopterTool::RescueHarness;
    int32 Command = VertigyroWinchCommand::None;
    // The held direction wins over the axis, and the axis over a pending toggle. The held input
    // carries its own choice of item, while the axis works on the harness only with the harness
    // tool active and on the bucket otherwise.
    if (WinchDirectionInput < 0)
    {
        Command = bWinchHarnessInput ? WinchState.DeployHarness() : WinchState.DeployBucket();
    }
    else if (WinchDirectionInput > 0)
    {
        Command = bWinchHarnessInput ? WinchState.StowHarness() : WinchState.StowBucket();
    }
    else if (RopeAdjustAxisInput > RopeAxisThreshold)
    {
        Command = bHarnessInHand ? WinchState.StowHarness() : WinchState.StowBucket();
    }
    else if (RopeAdjustAxisInput < -RopeAxisThreshold)
    {
        Command = bHarnessInHand ? WinchState.DeployHarness() : WinchState.DeployBucket();
    }
    else
    {
        // A toggle runs to its end, and its last sub-step still counts.
        Command = WinchState.PendingCommand;
        if ((Command < 0 && WinchState.Step <= FVertigyroWinchState::LowestStep) ||
            (Command > 0 && WinchState.Step >= FVertigyroWinchState::RaisedStep))
        {
            WinchState.PendingCommand = VertigyroWinchCommand::None;
        }
    }

    WinchState.Command = Command;
    if (Command == VertigyroWinchCommand::None)
    {
        // Sub-steps do not add up across pauses: three held updates and a release move nothing,
        // and the next press counts from 0 again.
        WinchState.SubStepCounter = 0;
    }
    else if (++WinchState.SubStepCounter >= SubStepsPerWinchStep)
    {
        WinchState.SubStepCounter = 0;
        if (WinchState.TakeStep(Command))
        {
            bHarnessOnHook = WinchState.HookKind == FVertigyroWinchState::HarnessHook;
        }
    }
    bRopeDeployed = !(WinchState.bBucketStowed && WinchState.bHarnessStowed);
    RopeStep = WinchState.Step;

    const FVector Anchor = GetRopeAnchorWorld();
    // The code below indexes up to PointCount, so the points must exist before it runs.
    if (RopePoints.size() != VertigyroRope::PointCount)
    {
        LayOutRope(Anchor);
    }
    if (!bRopeDeployed)
    {
        std::fill(RopePoints.begin(), RopePoints.end(), Anchor);
        // Kept current while stowed, so that the flight made in the meantime does not count as
        // anchor movement once the rope goes out.
        PreviousAnchor = Anchor;
        return false;
    }
    // Points up to the winch step are wound in and sit on the anchor: at step 3 points 0 to 3 do,
    // and point 4 is the first to hang. The lower bound of 1 keeps Index - 1 valid in the loop.
    const int32 FirstHanging = std::clamp(WinchState.Step + 1, 1, VertigyroRope::PointCount);
    std::fill(RopePoints.begin(), RopePoints.begin() + FirstHanging, Anchor);
    const double Stiffness =
        VertigyroRope::GetStiffness(BucketWaterPounds, HelicopterTuning.MaxLoadPounds, RopeTuning.RopeLoadFactor);
    bool bEndTouches = false;
    // Runs from the anchor outwards, because each point is pulled towards and placed against its
    // predecessor's new position.
    for (int32 Index = FirstHanging; Index < VertigyroRope::PointCount; ++Index)
    {
        const FVector& Previous = RopePoints[Index - 1];
        const FVector Current = RopePoints[Index];
        FVector Point = VertigyroRope::PullPoint(Previous, Current, RopeTuning.RopeTension, Stiffness);
        const bool bTouches = KeepRopePointOutOfTheWorld(Current, Point);
        RopePoints[Index] = VertigyroRope::PlacePoint(Previous, Point);
        // Overwritten on each pass, so only the last point's contact is left after the loop.
        bEndTouches = Index == VertigyroRope::LastPoint && bTouches;
    }
    // X and Y distances are summed and height is ignored, so climbing or sinking over one spot
    // does not drag the bucket.
    const double AnchorMoved = std::fabs(Anchor.X - PreviousAnchor.X) + std::fabs(Anchor.Y - PreviousAnchor.Y);
    PreviousAnchor = Anchor;
    return bEndTouches && AnchorMoved > VertigyroRope::PointRadiusCm;
}

// Corrects one point in two stages and reports whether either applied. The sweep from the old
// position catches surfaces the point would pass through; the city's ground sample then checks the
// corrected position and can only raise it.
bool AVertigyroHelicopterPawn::KeepRopePointOutOfTheWorld(const FVector& From, FVector& InOutPoint) const
{
    bool bTouches = false;
    if (const UWorld* const World = GetWorld())
    {
        FHitResult Hit;
        if (World->SweepSingleByChannel(Hit, From, InOutPoint, FQuat::Identity, ECC_Visibility,
                                        FCollisionShape::MakeSphere(VertigyroRope::PointRadiusCm), RopeSweepParams) &&
            Hit.bBlockingHit)
        {
            // The ball's centre where it meets the surface, as the ground sample's floor below keeps
            // it: a point resting on water stays within the bucket's reach of the surface.
            InOutPoint = Hit.ImpactPoint + Hit.Normal * VertigyroRope::PointRadiusCm;
            bTouches = true;
        }
    }
    if (const AUrbanexCityActor* const City = FindCityActor())
    {
        float GroundHeight = 0.0f;
        uint8 TileClass = 0;
        if (City->SampleGroundAtLocation(InOutPoint, GroundHeight, TileClass) &&
            InOutPoint.Z < GroundHeight + VertigyroRope::PointRadiusCm)
        {
            InOutPoint.Z = GroundHeight + VertigyroRope::PointRadiusCm;
            bTouches = true;
        }
    }
    return bTouches;
}

// Lays the points straight down from the anchor, one segment apart, and resets the remembered
// anchor, end and direction to match, so the next sub-step does not take the new layout for
// movement or swing.
void AVertigyroHelicopterPawn::LayOutRope(const FVector& Anchor)
{
    RopePoints.resize(VertigyroRope::PointCount);
    for (int32 Index = 0; Index < VertigyroRope::PointCount; ++Index)
    {
        RopePoints[Index] = Anchor - FVector(0.0, 0.0, VertigyroRope::SegmentCm * Index);
    }
    PreviousAnchor = Anchor;
    PreviousRopeEnd = RopePoints.back();
    PreviousRopeEndDirection = VertigyroRope::Down;
    bRopeInitialised = true;
}

// Copies out the first blocking hit, in the order the trace lists them, whose component is not of
// the pawn type. A blocking hit without a component is accepted too. OutHit is left untouched when
// the result is false.
bool AVertigyroHelicopterPawn::LineTraceSkippingPawns(const FVector& Start, const FVector& End,
                                                      const FCollisionQueryParams& Params, FHitResult& OutHit) const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return false;
    }
    // The list is a member reused by each call, so its contents last only until the next trace.
    TraceHitScratch.clear();
    World->LineTraceMultiByChannel(TraceHitScratch, Start, End, ECC_Visibility, Params);
    for (const FHitResult& Hit : TraceHitScratch)
    {
        const UPrimitiveComponent* Component = Hit.GetComponent();
        if (Hit.bBlockingHit && !(Component && Component->GetCollisionObjectType() == ECC_Pawn))
        {
            OutHit = Hit;
            return true;
        }
    }
    return false;
}
