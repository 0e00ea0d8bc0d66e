#pragma once

#include "Collision/CollisionChannels.h"

#include <array>

// One response per channel. Every channel starts at Block, the default of the engine's channels
// and of the game's own.
struct FCollisionResponseContainer
{
    FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
    explicit FCollisionResponseContainer(ECollisionResponse DefaultResponse) { SetAllChannels(DefaultResponse); }

    // False when the response was already that (callers use it to skip needless updates).
    bool SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse);
    bool SetAllChannels(ECollisionResponse NewResponse);
    // Every channel that currently has OldResponse gets NewResponse.
    bool ReplaceChannels(ECollisionResponse OldResponse, ECollisionResponse NewResponse);

    ECollisionResponse GetResponse(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX ? EnumArray[Channel] : ECR_Ignore;
    }

    // Per channel, the smaller of the two.
    static FCollisionResponseContainer CreateMinContainer(const FCollisionResponseContainer& A,
                                                          const FCollisionResponseContainer& B);
    static const FCollisionResponseContainer& GetDefaultResponseContainer();

    bool operator==(const FCollisionResponseContainer& Other) const { return EnumArray == Other.EnumArray; }
    bool operator!=(const FCollisionResponseContainer& Other) const { return !(*this == Other); }

    std::array<ECollisionResponse, ECC_MAX> EnumArray{};
};
