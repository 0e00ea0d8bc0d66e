// The on-screen mission message log and the career log lines of mission messages.
#include "Missions/VertigyroMissionSystemActor.h"

void AVertigyroMissionSystemActor::BuildMessageLogOverlay() {}

void AVertigyroMissionSystemActor::RemoveMessageLogOverlay() {}

void AVertigyroMissionSystemActor::SetOverlaysVisible(bool bHidden)
{
    bOverlaysHidden = bHidden;
}

void AVertigyroMissionSystemActor::AddMissionMessageToLog(const FVertigyroMissionMessage& Message)
{
    (void)Message;
}

void AVertigyroMissionSystemActor::AddMissionCareerLogLine(const FVertigyroMissionMessage& Message)
{
    (void)Message;
}

void AVertigyroMissionSystemActor::AgeMessageLog(float DeltaSeconds)
{
    (void)DeltaSeconds;
}
