#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <vector>

// The flame object the fire cards read (FIREPTS, geo id 288): six burst points up a zigzag column,
// cycling through the first three burst kinds.
FQuorlMeshFileWriter::FObject MakeFlamePointsObject();

// Paints Count entries from First red to yellow, so whatever entries the fire colour groups read
// come out as flame.
void PaintFlamePalette(std::vector<FColor>& Palette, int32 First, int32 Count);
// The same, for only the entries the fire colour groups read: a file whose own objects use other
// entries keeps their colours.
void PaintFireColourGroups(std::vector<FColor>& Palette);
