// The check-up offered at the hangar pads.
#include "Flight/VertigyroHelicopterPawn.h"

FVertigyroCheckupQuote AVertigyroHelicopterPawn::GetCheckupQuote() const
{
    return FVertigyroCheckupQuote{};
}

bool AVertigyroHelicopterPawn::OpenCheckupMenu()
{
    return false;
}

void AVertigyroHelicopterPawn::CloseCheckupMenu() {}

bool AVertigyroHelicopterPawn::IsCheckupMenuOpen() const
{
    return false;
}
