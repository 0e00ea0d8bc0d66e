#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/Name.h"
#include "Profile/Passengers/VertigyroMissionPassengerSlot.h"

class AActor;

// What a passenger's ride figure is made of, as the craft's own flight state holds it.
struct FVertigyroRideFigureTerms
{
    int32 MaxDamage = 0;
    int32 HealthLeft = 0;
    int16 RideValue = 0;
};

// What carries people off the ground: the player's helicopter, a floor above them. A person on its
// rope or aboard reaches it through this face.
class IVertigyroPassengerCarrier
{
public:
    virtual ~IVertigyroPassengerCarrier() = default;
    // Seats the person for that event; the number of seats taken (0 when the craft is full).
    virtual int32 AddPassenger(int32 EventId, EVertigyroMissionPassengerKind Kind, AActor* Person) = 0;
    // Frees the seat the person holds for that event; the number of seats freed.
    virtual int32 RemovePassenger(int32 EventId, EVertigyroMissionPassengerKind Kind, AActor* Person) = 0;
    // The rope's end while the rope is out; false otherwise.
    virtual bool GetRopeEndLocation(FVector& OutLocation) const = 0;
    // From the point to the airframe's box, 0 inside; with bHorizontalOnly its height is ignored.
    virtual float GetDistanceToAirframeCm(const FVector& WorldLocation, bool bHorizontalOnly) const = 0;
    virtual bool IsRopeDeployed() const = 0;
    // Cm from the skids to the ground below.
    virtual float GetGroundClearance() const = 0;
    // At least 0.
    virtual int32 GetAvailablePassengerSeats() const = 0;
    // False when the person has no seat.
    virtual bool SetPassengerPortraitState(AActor* Person, int32 State) = 0;
    // Whether the craft is steady enough for people to climb aboard.
    virtual bool CanBoardMissionPassengers() const = 0;
    virtual bool CanTransferMissionPassengers() const = 0;
    // Where people meet the craft.
    virtual FVector GetPassengerAnchorLocation() const = 0;
    // The anchor above the bottom of the craft's collision capsule.
    virtual float GetPassengerAnchorHeight() const = 0;
    // The collision capsule's scaled radius and half-height.
    virtual void GetCarrierCapsuleSize(float& OutRadiusCm, float& OutHalfHeightCm) const = 0;
    // Held within the alighting clearance for the craft's settle time.
    virtual bool HasSettledForAlighting() const = 0;
    // The winch carries the rescue harness or a person rides it.
    virtual bool IsRescueHarnessOnWinch() const = 0;
    // The seats of that event and kind.
    virtual int32 CountMissionPassengers(int32 EventId, EVertigyroMissionPassengerKind Kind) const = 0;
    virtual bool HasMissionPassengerOfKind(EVertigyroMissionPassengerKind Kind) const = 0;
    // Up to Count seats of that event and kind, the person's own first; how many went.
    virtual int32 RemoveMissionPassengersInternal(int32 Count, int32 EventId, EVertigyroMissionPassengerKind Kind,
                                                  AActor* Person) = 0;
    virtual FVertigyroRideFigureTerms GetRideFigureTerms() const = 0;
    // The name saved records know the craft by; none until a saved game gives one.
    virtual FName GetAircraftIdentity() const = 0;
    // A person re-created after a load takes the first pending seat of its name (its object name
    // when Name is none).
    virtual void BindPassengerActor(AActor* Person, FName Name) = 0;
};
