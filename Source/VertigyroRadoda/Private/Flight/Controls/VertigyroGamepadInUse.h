#pragma once

// What the cockpit asks of the pilot's controller, which stands on a higher floor: whether the
// last meaningful input came from a gamepad, so prompts and hints name the pad's buttons.
class IVertigyroGamepadInUse
{
public:
    virtual bool IsGamepadInUse() const = 0;

protected:
    ~IVertigyroGamepadInUse() = default;
};
