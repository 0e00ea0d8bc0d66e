#pragma once

#include "Core/CoreTypes.h"

// Mixes two 32-bit hashes into one (Bob Jenkins' 96-bit mix), for keys made of several fields.
// Not symmetric: HashCombine(A, B) and HashCombine(B, A) differ.
constexpr uint32 HashCombine(uint32 A, uint32 C)
{
    uint32 B = 0x9E3779B9u;
    A += B;
    A -= B;
    A -= C;
    A ^= C >> 13;
    B -= C;
    B -= A;
    B ^= A << 8;
    C -= A;
    C -= B;
    C ^= B >> 13;
    A -= B;
    A -= C;
    A ^= C >> 12;
    B -= C;
    B -= A;
    B ^= A << 16;
    C -= A;
    C -= B;
    C ^= B >> 5;
    A -= B;
    A -= C;
    A ^= C >> 3;
    B -= C;
    B -= A;
    B ^= A << 10;
    C -= A;
    C -= B;
    C ^= B >> 15;
    return C;
}
