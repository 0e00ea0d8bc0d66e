/*
 * Declares the delegate types through which components announce overlaps beginning, overlaps
 * ending and hits. Each macro takes the signature name followed by type and name pairs, whose
 * number must match the count in the macro's name.
 */
#pragma once

#include "Collision/Queries/HitResult.h"
#include "Core/Delegates/Delegate.h"
#include "Core/Math/Vector.h"

// Forward declarations are enough here because the signatures use these classes only as pointers.
class AActor;
class UPrimitiveComponent;

// The engine's overlap and hit signatures. OtherBodyIndex is the other component's instance
// (INDEX_NONE when it has none).
DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(FComponentBeginOverlapSignature, UPrimitiveComponent*, OverlappedComponent,
                                             AActor*, OtherActor, UPrimitiveComponent*, OtherComp, int32,
                                             OtherBodyIndex, bool, bFromSweep, const FHitResult&, SweepResult);
// Carries no sweep flag or hit result, unlike the begin signature, so handlers for the two are not
// interchangeable.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FComponentEndOverlapSignature, UPrimitiveComponent*, OverlappedComponent,
                                              AActor*, OtherActor, UPrimitiveComponent*, OtherComp, int32,
                                              OtherBodyIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FComponentHitSignature, UPrimitiveComponent*, HitComponent, AActor*,
                                              OtherActor, UPrimitiveComponent*, OtherComp, FVector, NormalImpulse,
                                              const FHitResult&, Hit);
