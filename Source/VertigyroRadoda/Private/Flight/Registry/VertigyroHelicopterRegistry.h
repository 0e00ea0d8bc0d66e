#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"

#include <string>
#include <string_view>
#include <vector>

// One helicopter type: the fixed data of the built-in registry. Flight tuning comes from
// "tweak/heli.twk" at run time, in the section named TweakSection.
struct FVertigyroHelicopterDefinition
{
    // Equal to the row's position.
    int32 InternalTypeIndex = 0;
    std::string DisplayName;
    // Equal to DisplayName in every row, misspellings included: it must match the original file.
    std::string TweakSection;
    int32 BodyObjectId = 0;
    std::string BodyObjectName;
    int32 MainRotorObjectId = 0;
    std::string MainRotorObjectName;
    int32 BodyShadowObjectId = 0;
    int32 RotorShadowObjectId = 0;
    int32 PassengerSeats = 0;
    // Original units and axis order: x lateral, y vertical, z longitudinal (negative behind).
    FVector TailRotorOffsetUnits = FVector(0.0, 0.0, 0.0);
    bool bNoTailRotor = false;
    bool bVuvedeArmament = false;
    std::string EngineLoopSound;
    // Position in the hangar store's catalogue; -1 = not offered.
    int32 CatalogIndex = -1;
};

// The nine rows, built once (thread-safe) and kept until the program ends.
const std::vector<FVertigyroHelicopterDefinition>& GetHelicopterRegistry();
int32 GetHelicopterTypeCount();
// Null outside 0..count-1.
const FVertigyroHelicopterDefinition* GetHelicopterDefinitionByIndex(int32 TypeIndex);
// The first row whose DisplayName or TweakSection equals the trimmed name ignoring ASCII case;
// either spelling of the Schweizer finds row 4 when nothing else matched; blank finds none.
const FVertigyroHelicopterDefinition* FindHelicopterDefinitionByName(std::string_view Name);
