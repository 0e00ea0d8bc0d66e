#pragma once

#include "Missions/Faces/VertigyroMissionGameFlow.h"
#include "World/Subsystems/WorldSubsystem.h"

class UVertigyroCareerSubsystem;

// The game flow's answers to the mission system of its world: the hangar screen, the on-foot
// pilot and the career kept by the game instance.
class UVertigyroMissionGameFlowSubsystem : public UWorldSubsystem, public IVertigyroMissionGameFlow
{
    DECLARE_CLASS(UVertigyroMissionGameFlowSubsystem, UWorldSubsystem)

public:
    bool IsHangarMenuOpen() const override;
    bool IsPlayerOnFoot() const override;
    const FVertigyroCareerCityTransfer* GetPendingCityTransfer() const override;
    void StartCareerSession(const std::string& OriginalGameRoot, bool bCityTransferTaken) override;
    void AddCareerLogEntry(EVertigyroCareerLogKind Kind, const std::string& Text, int32 TypeMask,
                           float SessionSeconds) override;
    void MarkCareerCityCompleted(int32 CareerCityIndex) override;
    void SetPendingCityTransfer(const FVertigyroCareerCityTransfer& Transfer) override;

private:
    UVertigyroCareerSubsystem* GetCareer() const;
};
