#pragma once

// Whether an in-city menu of the pilot's controller, which stands on a higher floor, holds the
// game paused: the pad's start button must not unpause the game under an open menu.
class IVertigyroMenuPause
{
public:
    virtual bool IsPauseHeldByMenu() const = 0;

protected:
    ~IVertigyroMenuPause() = default;
};
