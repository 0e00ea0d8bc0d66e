#pragma once

// Explicit "initialise to the default value" tag, for the constructors that take it.
enum EForceInit
{
    ForceInit,
    ForceInitToZero
};

// Forward declarations of the math types, for headers that only pass them by reference.
struct FVector;
struct FVector2D;
struct FVector3f;
struct FVector4;
struct FIntPoint;
struct FIntVector;
struct FRotator;
struct FQuat;
struct FMatrix;
struct FTransform;
struct FBox;
struct FBox2D;
struct FColor;
struct FLinearColor;
