#pragma once

#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

// A vertex of custom geometry as a widget gives it: the element's local space, colour as sRGB bytes.
struct FSlateVertex
{
    FVector2D Position;
    FVector2D TexCoords;
    FColor Color = FColor(255, 255, 255, 255);
};

// A vertex as the renderer takes it: window pixels, texture coordinates, linear colour.
struct FSlateRenderVertex
{
    float X = 0.0f;
    float Y = 0.0f;
    float U = 0.0f;
    float V = 0.0f;
    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;
};
