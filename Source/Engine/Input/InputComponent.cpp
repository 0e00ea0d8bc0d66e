/*
 * Appends bindings to three lists and reads or resets the values kept with the axis ones. Binding
 * a name twice adds a second entry instead of replacing the first. Each Bind method returns its
 * new entry so the caller can still change flags such as bConsumeInput.
 */
#include "Input/InputComponent.h"

IMPLEMENT_CLASS(UInputComponent);

FInputActionBinding& UInputComponent::BindAction(FName ActionName, EInputEvent KeyEvent,
                                                 FInputActionHandlerSignature Delegate)
{
    FInputActionBinding& Binding = ActionBindings.emplace_back();
    Binding.ActionName = ActionName;
    Binding.KeyEvent = KeyEvent;
    Binding.ActionDelegate = std::move(Delegate);
    return Binding;
}

FInputAxisBinding& UInputComponent::BindAxis(FName AxisName, FInputAxisHandlerSignature Delegate)
{
    FInputAxisBinding& Binding = AxisBindings.emplace_back();
    Binding.AxisName = AxisName;
    Binding.AxisDelegate = std::move(Delegate);
    return Binding;
}

FInputKeyBinding& UInputComponent::BindKey(const FInputChord& Chord, EInputEvent KeyEvent,
                                           FInputActionHandlerSignature Delegate)
{
    FInputKeyBinding& Binding = KeyBindings.emplace_back();
    Binding.Chord = Chord;
    Binding.KeyEvent = KeyEvent;
    Binding.KeyDelegate = std::move(Delegate);
    return Binding;
}

float UInputComponent::GetAxisValue(FName AxisName) const
{
    // When an axis is bound more than once, the earliest binding answers.
    for (const FInputAxisBinding& Binding : AxisBindings)
    {
        if (Binding.AxisName == AxisName)
        {
            return Binding.AxisValue;
        }
    }
    return 0.0f;
}

void UInputComponent::ClearBindingValues()
{
    // Only the stored values go back to zero; the bindings and their delegates stay.
    for (FInputAxisBinding& Binding : AxisBindings)
    {
        Binding.AxisValue = 0.0f;
    }
}

void UInputComponent::ClearAllBindings()
{
    ActionBindings.clear();
    AxisBindings.clear();
    KeyBindings.clear();
}
