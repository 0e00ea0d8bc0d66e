// The helicopter's side of the replay.
#include "Flight/VertigyroHelicopterPawn.h"

namespace
{
constexpr uint8 HelicopterTrackKind = 3;
} // namespace

uint8 AVertigyroHelicopterPawn::GetReplayKind() const
{
    return HelicopterTrackKind;
}

std::string AVertigyroHelicopterPawn::GetReplayLabel() const
{
    return "Helicopter";
}

void AVertigyroHelicopterPawn::CaptureReplaySample(FVertigyroReplayNameTable& Names,
                                                   FVertigyroReplaySample& OutSample) const
{
    (void)Names, (void)OutSample;
}

void AVertigyroHelicopterPawn::ApplyReplaySample(const FVertigyroReplayNameTable& Names,
                                                 const FVertigyroReplaySample& Sample)
{
    (void)Names, (void)Sample;
}
