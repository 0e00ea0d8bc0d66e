#pragma once

#include "Core/Math/Color.h"
#include "Core/Misc/FilePathProperties.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "World/Actor.h"

#include <string>

class UMaterialInterface;
class UProceduralMeshComponent;

// Shows one object of an original mesh file as a vertex-coloured mesh with smoothed normals, to
// inspect meshes and check the mesh reader. Rebuilt whenever it is constructed and by RebuildMesh;
// the name it showed and the last error stay readable on the instance. Nothing in play uses it.
class AQuorlMeshDebugActor : public AActor
{
    DECLARE_CLASS(AQuorlMeshDebugActor, AActor)

    AQuorlMeshDebugActor();

    void OnConstruction(const FTransform& Transform) override;

    // Empties the component, then shows MeshName of MeshFile; on failure LastLoadError says why.
    void RebuildMesh();

    UProceduralMeshComponent* MeshComponent = nullptr;

    // Section: settings
    // A relative path is taken from the project folder.
    FFilePath MeshFile{"../Reference/VertigyroOriginalGame/GEO/vyr3d1.qrl"};
    std::string MeshName = "RD29";
    // 0 or less draws at the default scale.
    float MeshUnitsPerCentimeter = DefaultQuorlUnitsPerCm;
    // The object's first vertex at the actor's origin.
    bool bCenterOnObjectOrigin = true;
    bool bCreateCollision = false;
    bool bRenderBackfaces = true;
    // Textured faces (kinds 13 and 18) have no texture here.
    FLinearColor TexturedFaceFallbackColor = FLinearColor(0.62f, 0.62f, 0.58f, 1.0f);

    // Section: results of the last rebuild
    std::string LastLoadedMeshName;
    std::string LastLoadError;

    UMaterialInterface* VertexColorMaterial = nullptr;
};
