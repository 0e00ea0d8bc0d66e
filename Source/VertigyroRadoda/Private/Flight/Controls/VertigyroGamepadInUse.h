#pragma once

// What the cockpit asks of the pilot's controller, which stands on a higher floor: whether the
// last meaningful input came from a gamepad, so prompts and hints name the pad's buttons; whether
// the pilot asked for the full controller help; whether the pad is of the PlayStation family.
class IVertigyroGamepadInUse
{
public:
    virtual bool IsGamepadInUse() const = 0;
    virtual bool IsControllerHelpToggled() const = 0;
    virtual bool IsPlayStationPad() const = 0;

protected:
    ~IVertigyroGamepadInUse() = default;
};
