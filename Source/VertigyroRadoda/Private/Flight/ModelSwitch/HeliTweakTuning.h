#pragma once

#include "Flight/Model/VertigyroFlightTuning.h"

#include <string>
#include <string_view>

// The helicopter tuning of the original "tweak/heli.twk": one section per type plus the shared
// "Heli Landing", "Heli Ropestuff" and "Heli Damage" sections.

// How the file's units become the tuning's.
struct FHeliTweakScales
{
    float AngleScale = 0.1f;
    float SpeedToCmPerSec = 25.0f;
    float ClimbToCmPerSec = 100.0f;
    float AltitudeToCm = 100.0f;
};

// Reads "tweak/heli.twk" under DataRoot. Fills the fields whose keys the type's section (and the shared sections, each
// optional) hold; every other field keeps its value. False with OutError set, and nothing changed, when the file cannot
// be read or has no section named TypeSection.
bool ReadHeliTweakTuning(std::string_view DataRoot, std::string_view TypeSection, const FHeliTweakScales& Scales,
                         FVertigyroHelicopterTypeTuning& HelicopterTuning, FVertigyroLandingTuning& LandingTuning,
                         FVertigyroRopeTuning& RopeTuning, FVertigyroDamageTuning& DamageTuning, std::string& OutError);
