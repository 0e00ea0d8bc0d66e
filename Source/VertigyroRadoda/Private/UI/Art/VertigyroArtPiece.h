#pragma once

#include "OriginalData/Images/QuorlImage.h"
#include "UI/Art/VertigyroHangarArtRules.h"

// Cuts the piece of art a menu asks for out of a decoded picture and turns it. A rectangle under
// one pixel wide or high means the whole picture; any other is clamped to the picture. False,
// leaving OutPiece empty, when nothing is left of it. The whole picture unturned is moved, not copied.
bool CutArtPiece(FQuorlImage Picture, const FVertigyroArtRect& Rect, int32 Rotation, FQuorlImage& OutPiece);
