#pragma once

#include "Core/CoreTypes.h"
#include "Profile/Career/VertigyroCareerRecords.h"

#include <string>

// What the mission system asks of the game flow above it: whether the hangar's screen is up,
// whether the pilot walks, the career a session starts in and the hand-over of a finished city. A
// world subsystem of the game flow implements it; a world without one has no screen, nobody on
// foot and no career.
class IVertigyroMissionGameFlow
{
public:
    virtual ~IVertigyroMissionGameFlow() = default;
    virtual bool IsHangarMenuOpen() const = 0;
    virtual bool IsPlayerOnFoot() const = 0;
    // Null without a career.
    virtual const FVertigyroCareerCityTransfer* GetPendingCityTransfer() const = 0;
    // A session starts: the career's prices come from the install; a taken city transfer resets
    // only the depreciation, anything else the whole career state. Nothing without a career.
    virtual void StartCareerSession(const std::string& OriginalGameRoot, bool bCityTransferTaken) = 0;
    // Nothing without a career.
    virtual void AddCareerLogEntry(EVertigyroCareerLogKind Kind, const std::string& Text, int32 TypeMask,
                                   float SessionSeconds) = 0;
    // The front end is to open on career select with the successors of that city.
    virtual void MarkCareerCityCompleted(int32 CareerCityIndex) = 0;
    // Nothing without a career.
    virtual void SetPendingCityTransfer(const FVertigyroCareerCityTransfer& Transfer) = 0;
};
