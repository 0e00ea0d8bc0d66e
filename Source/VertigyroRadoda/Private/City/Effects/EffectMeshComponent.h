#pragma once

#include "Core/CoreTypes.h"

#include <string_view>

class UProceduralMeshComponent;
class USceneComponent;
class UWorld;
struct FMeshSectionArrays;
class UMaterialInstanceDynamic;
class UMaterialInterface;

// The procedural mesh an effect component draws its cards into: owned by and attached to Parent,
// no collision, no navigation, no shadows, registered.
UProceduralMeshComponent* CreateEffectMeshComponent(USceneComponent& Parent, std::string_view Name);

// Puts Section into section 0 of Mesh with Material, or clears the mesh when Section is empty.
void ShowEffectMeshSection(UProceduralMeshComponent& Mesh, const FMeshSectionArrays& Section,
                           UMaterialInterface* Material);
