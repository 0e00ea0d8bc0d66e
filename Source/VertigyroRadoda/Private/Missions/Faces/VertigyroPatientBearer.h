#pragma once

class AVertigyroGroundAgent;

// The pilot on foot, who walks on a floor above the mission system, as the one that takes a
// patient off the ground by hand.
class IVertigyroPatientBearer
{
public:
    virtual ~IVertigyroPatientBearer() = default;
    // Hands free and no cooldown after a drop.
    virtual bool CanTakePatient() const = 0;
    // False while one is carried.
    virtual bool TakeCarriedPerson(AVertigyroGroundAgent* Person) = 0;
};
