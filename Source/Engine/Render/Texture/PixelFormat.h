#pragma once

#include "Core/CoreTypes.h"

// Pixel layouts a texture can hold. Only the uncompressed 8-bit layouts the game fills by hand
// exist; the values follow the engine's numbering so saved settings and logs read the same.
enum EPixelFormat : uint8
{
    PF_Unknown = 0,
    PF_A32B32G32R32F = 1,
    PF_B8G8R8A8 = 2,
    PF_G8 = 3,
    PF_R8G8B8A8 = 31,
};

// Bytes of one pixel, or 0 for a format this engine cannot hold in a transient texture.
inline int32 GetPixelFormatBytes(EPixelFormat Format)
{
    switch (Format)
    {
    case PF_B8G8R8A8:
    case PF_R8G8B8A8:
        return 4;
    case PF_G8:
        return 1;
    case PF_A32B32G32R32F:
        return 16;
    default:
        return 0;
    }
}
