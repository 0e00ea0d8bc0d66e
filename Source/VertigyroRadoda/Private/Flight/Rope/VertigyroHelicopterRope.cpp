// The rope, the winch, the bucket and its water.
#include "Collision/CollisionQueryParams.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include <algorithm>

void AVertigyroHelicopterPawn::UpdateRopeAndWater(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

int32 AVertigyroHelicopterPawn::GetWinchMotion() const
{
    // Lowering commands are negative, raising ones positive, for bucket and harness alike.
    return WinchState.Command < 0 ? -1 : (WinchState.Command > 0 ? 1 : 0);
}

void AVertigyroHelicopterPawn::SetWinchHeldInput(bool bHarness, int32 Direction)
{
    bWinchHarnessInput = bHarness;
    WinchDirectionInput = std::clamp(Direction, -1, 1);
    if (WinchDirectionInput != 0)
    {
        WinchState.PendingCommand = 0;
    }
    RefreshToolStatus();
}

bool AVertigyroHelicopterPawn::LineTraceSkippingPawns(const FVector& Start, const FVector& End,
                                                      const FCollisionQueryParams& Params, FHitResult& OutHit) const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return false;
    }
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
