#pragma once

class AActor;
class APlayerController;
class AVertigyroHangar;

// The hangar's screen belongs to the game flow above the city: it reads the career, the player's
// helicopter and the mission system's money. The building reaches it through this face, which a
// world subsystem of the game flow implements; without one the building opens nothing.
class IVertigyroHangarMenuHost
{
public:
    virtual ~IVertigyroHangarMenuHost() = default;
    // The actor that walked in opens the screen when it is the player's pilot on foot.
    virtual void OfferHangarMenu(AVertigyroHangar& Hangar, AActor& Visitor) = 0;
    // Controller may be null: the world's first player controller then gives up its input.
    virtual void OpenHangarMenu(AVertigyroHangar& Hangar, APlayerController* Controller) = 0;
    // Nothing unless that hangar's screen is open.
    virtual void CloseHangarMenu(AVertigyroHangar& Hangar) = 0;
    virtual bool IsHangarMenuOpen(const AVertigyroHangar& Hangar) const = 0;
};
