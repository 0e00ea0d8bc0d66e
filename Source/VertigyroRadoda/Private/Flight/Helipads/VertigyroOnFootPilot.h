#pragma once

// The pawn the pilot walks as between helicopters. It belongs to the game flow above the
// helicopter, so boarding knows it only by this face and finds its class by name in the class
// registry, as a map names the classes it places.
class IVertigyroOnFootPilot
{
public:
    virtual ~IVertigyroOnFootPilot() = default;
    // What the controller help lists on foot: a helicopter close enough to board, a person carried.
    virtual bool HasHelicopterInReach() const { return false; }
    virtual bool IsCarryingPerson() const { return false; }
};

// The registered name of the game's on-foot pilot class, the helicopter's default exit pawn.
inline constexpr const char* DefaultOnFootPilotClassName = "VertigyroOnFootPawn";
