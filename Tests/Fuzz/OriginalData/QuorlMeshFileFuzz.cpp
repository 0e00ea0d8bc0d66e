#include "OriginalData/Mesh/MeshTriangleBuffers.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include <cstddef>
#include <cstdint>

// Parses the input as a GEO mesh file; whatever parses is indexed and turned into triangles too,
// since those walk the vertex indices and counts the file supplied.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    FQuorlMeshLibrary Library;
    FQuorlMeshFile& File = Library.Files.emplace_back();
    std::string Error;
    if (!FQuorlMeshFile::Parse({Data, Size}, File, "fuzz/VYR3D1.QRL", Error))
    {
        if (Error.empty())
        {
            __builtin_trap();
        }
        return 0;
    }

    // A successful parse promises records that agree with their counts.
    if (File.Palette.size() != 256 || File.Objects.size() + 1 != static_cast<std::size_t>(File.EntryCount) ||
        File.ObjectTable.size() != static_cast<std::size_t>(File.ObjectCount))
    {
        __builtin_trap();
    }
    for (const FQuorlMeshObject& Object : File.Objects)
    {
        // ParsedSize may pass the extent: the vertex block is held against the file only.
        if (Object.Vertices.size() != Object.VertexCount || Object.Faces.size() != Object.FaceCount ||
            Object.Extent < 1 || int64(Object.Offset) + Object.ParsedSize > File.FileSize)
        {
            __builtin_trap();
        }
        for (const FQuorlMeshFace& Face : Object.Faces)
        {
            if (Face.VertexIndices.size() != Face.VertexCount || Face.TexCoords.size() != Face.VertexCount)
            {
                __builtin_trap();
            }
        }
    }

    Library.IndexFile(0);
    const std::vector<FColor>* Palette = nullptr;
    Library.FindObjectForBuildingCode(29, Palette);
    FMeshTriangleBuffers Primary;
    FMeshTriangleBuffers Secondary;
    for (const FQuorlMeshObject& Object : File.Objects)
    {
        Object.BuildTriangleBuffersWithSecondary(&File.Palette, 0.0f, 1.0f, true, FLinearColor::White, Primary,
                                                 &Secondary, true);
        for (const int32 Index : Primary.Triangles)
        {
            if (Index < 0 || static_cast<std::size_t>(Index) >= Primary.Positions.size())
            {
                __builtin_trap();
            }
        }
        if (Primary.Normals.size() != Primary.Positions.size() || Primary.Colors.size() != Primary.Positions.size())
        {
            __builtin_trap();
        }
    }
    return 0;
}
