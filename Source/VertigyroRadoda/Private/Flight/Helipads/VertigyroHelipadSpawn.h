#pragma once

#include "Core/CoreTypes.h"

#include <string>

class AVertigyroHangar;
class AVertigyroHelicopterPawn;
class UClass;

// A bought helicopter of that registry type on the free edge pad nearest the hangar's front, shown
// and solid; null with the reason in OutError. Class null means the plain helicopter pawn.
AVertigyroHelicopterPawn* SpawnHelicopterAtHangarPad(AVertigyroHangar* Hangar, const UClass* HelicopterClass,
                                                     int32 TypeIndex, std::string& OutError);
