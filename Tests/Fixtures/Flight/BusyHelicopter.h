#pragma once

#include "Core/CoreTypes.h"

class AVertigyroHelicopterPawn;

// A helicopter in the middle of everything its saved state carries: flying through turbulence with
// the engine on, the bucket down on a rope with water in it, passengers aboard under saved names,
// tear-gas canisters and missiles in the air, effects alive and the spotlight frozen on a spot. It
// needs no world; the seats, canisters, missiles and effects are as many as asked for.
struct FBusyHelicopterShape
{
    int32 Passengers = 2;
    int32 Canisters = 2;
    int32 Missiles = 2;
    int32 Rounds = 0;
    int32 Effects = 3;
};

void MakeHelicopterBusy(AVertigyroHelicopterPawn& Pawn, const FBusyHelicopterShape& Shape = {});
