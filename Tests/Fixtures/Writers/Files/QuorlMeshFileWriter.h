#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntVector.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FTemporaryFolder;

// Builds Quorl GEO mesh files for tests: the DIRC directory, a CMAP section with a palette, and a
// GEOM section with its entry and object tables, OBJX records and FACE records of any kind. The
// layout is reported back so a test can break one field on purpose. The writer keeps its own copy
// of the format's layout so it checks the reader rather than mirrors it. Fields the reader keeps
// but nothing interprets are written with values derived from their position, and the bytes the
// reader skips are filled with 0xEE, so a read from the wrong place shows.
class FQuorlMeshFileWriter
{
public:
    static constexpr int32 MissingTexCoord = static_cast<int32>(0x80000000u);
    // One 16.16 unit; the library turns it into 25 cm.
    static constexpr int32 RawOne = 65536;

    struct FFace
    {
        uint8 Kind = 1;
        uint8 ColorIndex = 0;
        uint8 ColorIndexHigh = 0;
        uint16 Word10 = 0;
        uint16 Word12 = 0;
        int32 Value14 = 0;
        std::vector<uint16> VertexIndices;
        // (u, v) per corner, 16.16; corners without one are written as MissingTexCoord.
        std::vector<std::pair<int32, int32>> TexCoords;
        // Extra bytes after the corners, counted in the record size (the reader must skip them).
        int32 PaddingBytes = 0;
    };

    struct FObject
    {
        std::string Name; // up to 17 bytes; a 17-byte name has no terminating zero
        std::string Label;
        int32 GeoId = 0;
        int32 Flags = 0;
        int32 Value16 = 0;
        int32 Value20 = 0;
        int32 Value112 = 0;
        int32 Value116 = 0;
        std::vector<FIntVector> Vertices; // raw 16.16 (x, y, z); the engine position is (z, x, y) * 25 cm
        std::vector<FFace> Faces;

        FFace& AddFace(std::vector<uint16> VertexIndices, uint8 ColorIndex = 0, uint8 Kind = 1);
    };

    // Where things landed in the last Build.
    struct FLayout
    {
        int32 PaletteOffset = 0;
        int32 GeometryOffset = 0;
        int32 EntryTableOffset = 0;
        int32 ObjectTableOffset = 0;
        std::vector<int32> ObjectOffsets;            // per object
        std::vector<std::vector<int32>> FaceOffsets; // per object, per face
        int32 FileSize = 0;
    };

    static constexpr int32 EntryRowBytes = 53;
    static constexpr int32 ObjectRowBytes = 36;

    // 256 colours; by default colour i is (i, 255 - i, (i * 7) & 255).
    std::vector<FColor> Palette = MakeDefaultPalette();
    std::vector<FObject> Objects;

    FObject& AddObject(std::string Name, int32 GeoId = 0);
    std::vector<uint8> Build(FLayout* OutLayout = nullptr) const;

    static std::vector<FColor> MakeDefaultPalette();

    // Six outward-wound quads around the origin, vertices at +-HalfSizeRaw.
    static FObject MakeCube(std::string Name, int32 GeoId, int32 HalfSizeRaw = RawOne, uint8 ColorIndex = 1);
    // The side of a vertical cylinder around the stored y axis (engine Z) as Segments quads, no caps.
    static FObject MakeCylinderSide(std::string Name, int32 GeoId, int32 Segments, int32 RadiusRaw = RawOne,
                                    int32 HeightRaw = 2 * RawOne, uint8 ColorIndex = 1);

    // Small files that reach every part of the reader and the triangle builder: each face kind the
    // game treats specially, lines, shared records, padded faces, an empty table. Named for a seed folder.
    static std::vector<std::pair<std::string, std::vector<uint8>>> MakeFuzzSeeds();

    static void PutInt32(std::vector<uint8>& Bytes, std::size_t Offset, int32 Value);
    static void PutUInt16(std::vector<uint8>& Bytes, std::size_t Offset, uint16 Value);
};

// The names the mesh library loads, in its order.
inline constexpr const char* QuorlLibraryFileNames[3] = {"vyr3d1.qrl", "VYR3D2.QRL", "VYR3D3.QRL"};

// Writes Files[i] as <Root>/GEO/<QuorlLibraryFileNames[i]> inside Folder (Root relative to it; ""
// for the folder itself), for up to three files.
void WriteQuorlMeshLibrary(const FTemporaryFolder& Folder, std::string_view Root,
                           std::span<const FQuorlMeshFileWriter> Files);
