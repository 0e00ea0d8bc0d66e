#pragma once

// An actor's input bindings. The player controller's input stack hands each frame's key events
// and axis values to them (see UPlayerInput):
//
//   void AMyPawn::SetupPlayerInputComponent(UInputComponent* Input)
//   {
//       Input->BindAxis("MoveForward", this, &AMyPawn::MoveForward);
//       Input->BindAction("Jump", IE_Pressed, this, &AMyPawn::Jump);
//       Input->BindKey(FInputChord(EKeys::D, false, true, true), IE_Pressed, this, &AMyPawn::ToggleDebug);
//   }

#include "Input/InputDelegates.h"
#include "Input/Keys/InputChord.h"
#include "Input/Keys/InputCoreTypes.h"
#include "World/Components/ActorComponent.h"

#include <vector>

struct FInputBindingFlags
{
    // A key that fires this binding reaches no binding of a lower component.
    bool bConsumeInput = true;
    bool bExecuteWhenPaused = false;
};

struct FInputActionBinding : FInputBindingFlags
{
    FName ActionName;
    EInputEvent KeyEvent = IE_Pressed;
    FInputActionHandlerSignature ActionDelegate;
};

struct FInputKeyBinding : FInputBindingFlags
{
    FInputChord Chord;
    EInputEvent KeyEvent = IE_Pressed;
    FInputActionHandlerSignature KeyDelegate;
};

struct FInputAxisBinding : FInputBindingFlags
{
    FName AxisName;
    FInputAxisHandlerSignature AxisDelegate;
    // The value given to the delegate this frame.
    float AxisValue = 0.0f;
};

class UInputComponent : public UActorComponent
{
    DECLARE_CLASS(UInputComponent, UActorComponent)

    // Higher runs first among the components pushed onto a controller's stack.
    int32 Priority = 0;
    // No component below this one on the stack gets any input.
    bool bBlockInput = false;

    FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, FInputActionHandlerSignature Delegate);
    template <typename UserClass>
    FInputActionBinding& BindAction(FName ActionName, EInputEvent KeyEvent, UserClass* Object,
                                    void (UserClass::*Function)())
    {
        return BindAction(ActionName, KeyEvent, FInputActionHandlerSignature::CreateUObject(Object, Function));
    }

    FInputAxisBinding& BindAxis(FName AxisName, FInputAxisHandlerSignature Delegate);
    template <typename UserClass>
    FInputAxisBinding& BindAxis(FName AxisName, UserClass* Object, void (UserClass::*Function)(float))
    {
        return BindAxis(AxisName, FInputAxisHandlerSignature::CreateUObject(Object, Function));
    }

    FInputKeyBinding& BindKey(const FInputChord& Chord, EInputEvent KeyEvent, FInputActionHandlerSignature Delegate);
    template <typename UserClass>
    FInputKeyBinding& BindKey(const FInputChord& Chord, EInputEvent KeyEvent, UserClass* Object,
                              void (UserClass::*Function)())
    {
        return BindKey(Chord, KeyEvent, FInputActionHandlerSignature::CreateUObject(Object, Function));
    }

    // The value the named axis's binding got this frame (0 when unbound).
    float GetAxisValue(FName AxisName) const;
    bool HasBindings() const { return !ActionBindings.empty() || !AxisBindings.empty() || !KeyBindings.empty(); }
    void ClearActionBindings() { ActionBindings.clear(); }
    void ClearBindingValues();
    void ClearAllBindings();

    // A reference BindX returns is good until the next bind on this component.
    std::vector<FInputActionBinding> ActionBindings;
    std::vector<FInputAxisBinding> AxisBindings;
    std::vector<FInputKeyBinding> KeyBindings;
};
