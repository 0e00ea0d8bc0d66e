// The rope, the winch, the bucket and its water.
#include "Flight/VertigyroHelicopterPawn.h"

void AVertigyroHelicopterPawn::UpdateRopeAndWater(float DeltaSeconds)
{
    (void)DeltaSeconds;
}

int32 AVertigyroHelicopterPawn::GetWinchMotion() const
{
    // Lowering commands are negative, raising ones positive, for bucket and harness alike.
    return WinchState.Command < 0 ? -1 : (WinchState.Command > 0 ? 1 : 0);
}
