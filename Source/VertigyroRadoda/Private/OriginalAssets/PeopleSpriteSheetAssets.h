#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

class UObject;
class UProceduralMeshComponent;
class UTexture2D;

// The people sheet among engine objects: the column an agent shows, the sheet's texture and the
// card that shows one cell.

// A hash of the agent's object name, so one name always gets one look.
uint32 GetAgentNameHash(const UObject* Agent);

// The sheet column for a sprite name: the column the name asks for (GetPeople1NamedColumn);
// otherwise (or for the number -1) a column 1..11 hashed from the agent's object name, or
// People1Sheet::DefaultColumn without an agent.
int32 GetPeople1SpriteVariant(std::string_view MeshName, const UObject* Agent);

// True with a transient texture of BMP/PEOPLE1.BMP under the root (named from "VertigyroPeople1"
// inside Outer when one is given). False with a message and a null texture when the root is
// empty, the bitmap cannot be read (the reader's message), it is not 324 x 99, or the texture
// cannot be made.
bool LoadPeople1Texture(UObject* Outer, const std::string& OriginalGameRoot, UTexture2D*& OutTexture,
                        std::string& OutError);

// Clears the component and gives it section 0: an upright quad facing +X, Height high with the
// 27 : 33 proportion of a cell, showing the cell at the clamped column and row. Nothing happens
// for a null component.
void BuildSpriteCardMesh(UProceduralMeshComponent* Component, int32 Column, int32 Row, float Height);
