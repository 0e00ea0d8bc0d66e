#pragma once

class USceneComponent;

// Where the UFO flies, for the people who follow it: the ambient vehicles, a floor above the
// agents, answer through this face.
class IVertigyroUfoSource
{
public:
    virtual ~IVertigyroUfoSource() = default;
    // The UFO's mesh, flying or not; null without one.
    virtual USceneComponent* FindUfoFollowTarget() const = 0;
};
