#pragma once

#include "Core/CoreTypes.h"

// One spawn of a particle effect or tear-gas canister, recorded so review can spawn it again on
// the same component. The spawner fills every field but Frame and ComponentIndex, which the
// replay sets. The meaning of the Int, Byte and Float fields depends on Form.
struct FVertigyroReplayEffectSpawn
{
    int32 Frame = 0;
    uint8 Form = 0;
    uint8 ComponentIndex = 0;
    int32 IntA = 0;
    // For the particle forms the cell; -1 lets the component derive it from the location.
    int32 IntB = -1;
    int32 IntC = -1;
    uint8 ByteA = 255;
    uint8 FlagByte = 0;
    float Location[3] = {0.0f, 0.0f, 0.0f};
    float Direction[3] = {0.0f, 0.0f, 0.0f};
    float FloatA = 0.0f;
    int32 IntD = 0;
    int32 IntE = 0;
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

static_assert(sizeof(FVertigyroReplayEffectSpawn) == 76, "the spawn record is 76 bytes");
