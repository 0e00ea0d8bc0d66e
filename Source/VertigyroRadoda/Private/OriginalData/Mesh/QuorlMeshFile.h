#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/MathFwd.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reader of the Quorl GEO mesh files: a DIRC directory, a CMAP section with the 256-colour original
// palette, and a GEOM section whose entry table points at OBJX records of 16.16 vertices followed
// by FACE records. Numbers are little-endian. Every fault ends the parse with a message quoting
// the path; fields the game does not interpret are kept under the offset they were read from.

struct FMeshTriangleBuffers;
struct FVertigyroFlashingLight;
struct FVertigyroSmokeMarker;

// Missing texture coordinate of a face corner.
inline constexpr int32 QuorlMissingTexCoord = static_cast<int32>(0x80000000u);

// Face kinds that some users treat specially; every other kind is a plain palette-coloured polygon.
struct FQuorlFaceKind
{
    static constexpr uint8 Secondary = 11;        // routed to a second buffer by the triangle builder
    static constexpr uint8 Textured = 13;         // drawn with a fallback colour instead of the palette
    static constexpr uint8 TexturedExtended = 18; // as 13; ColorIndexHigh joins ColorIndex as texture number
    static constexpr uint8 EffectDot = 23;        // with one vertex: a dot of an effect shape
    static constexpr uint8 LightPoint = 25;
    static constexpr uint8 EffectBurst = 26; // with one vertex: a burst, also the smoke-stack marker
};

struct FQuorlGeometryEntry
{
    int32 Ordinal = 0; // row number from 0; row 0 describes no object
    std::string Name;
    int32 ObjectOffset = 0;
    int32 Value21 = 0;
    int32 Value29 = 0;
    int32 Value41 = 0;
    int32 Value45 = 0;
};

struct FQuorlObjectTableRow
{
    int32 Ordinal = 0;
    int32 Value0 = 0;
    int32 Value4 = 0;
    int32 Value12 = 0;
    int32 Value24 = 0;
    int32 Value28 = 0;
};

struct FQuorlTexCoord
{
    int32 U = 0; // 16.16, QuorlMissingTexCoord when absent
    int32 V = 0;
};

struct FQuorlMeshFace
{
    int32 Offset = 0;
    int32 Size = 0;
    uint16 VertexCount = 0;
    uint16 Word10 = 0;
    uint16 Word12 = 0;
    int32 Value14 = 0;
    uint8 Kind = 0;
    uint8 ColorIndex = 0;
    uint8 ColorIndexHigh = 0;
    // Not checked against the object's vertex count: users skip indices that are out of range.
    std::vector<uint16> VertexIndices;
    std::vector<FQuorlTexCoord> TexCoords;
};

struct FQuorlMeshObject
{
    // Flags bit that hides an object from the GEO id lookup.
    static constexpr int32 HiddenFromGeoIdFlag = 8;

    std::string Name;  // from the entry row
    std::string Label; // from the OBJX record
    int32 GeoId = 0;
    int32 Offset = 0;
    int32 DeclaredSize = 0; // the record's size field plus 12
    int32 Extent = 0;       // bytes to the next OBJX record of another entry, or to the end of the file
    int32 ParsedSize = 0;   // bytes to the end of the last FACE record
    uint16 VertexCount = 0;
    uint16 FaceCount = 0;
    int32 Flags = 0;
    int32 Value16 = 0;
    int32 Value20 = 0;
    int32 Value112 = 0;
    int32 Value116 = 0;
    std::vector<FIntVector> Vertices; // raw 16.16 x, y, z
    std::vector<FQuorlMeshFace> Faces;

    // Triangle building (MeshTriangleBuffers.cpp). Palette may be null; textured faces and colour
    // indices outside the palette take FallbackColor. UnitsPerCm not above 0 means 2621.44.
    void BuildTriangleBuffers(const std::vector<FColor>* Palette, float UnitsPerCm, float Scale, bool bTwoSided,
                              const FLinearColor& FallbackColor, FMeshTriangleBuffers& OutBuffers) const;
    // With OutSecondary given, kind-11 faces go there single-sided; with bFirstSecondaryFaceOnly,
    // kind-11 faces after the first are dropped.
    void BuildTriangleBuffersWithSecondary(const std::vector<FColor>* Palette, float UnitsPerCm, float Scale,
                                           bool bTwoSided, const FLinearColor& FallbackColor,
                                           FMeshTriangleBuffers& OutPrimary, FMeshTriangleBuffers* OutSecondary,
                                           bool bFirstSecondaryFaceOnly) const;

    // One normal list per face, one normal per VertexIndices entry. Positions hold one engine
    // position per object vertex. Corners share a normal across edges whose faces meet at less
    // than AngleLimitDegrees; sharper creases stay hard.
    static void ComputeSmoothedNormals(const FQuorlMeshObject& Object, std::span<const FVector> Positions,
                                       bool bOrientUpward, float AngleLimitDegrees,
                                       std::vector<std::vector<FVector>>& OutNormals);

    // Marker faces (QuorlMeshMarkers.cpp). Each face of kind 25 (light) or 26 (smoke) with a valid
    // first vertex index appends one record at that vertex: the engine position times Scale, x and
    // y negated with bMirror (the city's turn). Returns how many were appended.
    // Lights take the palette colour of their index (white without one) and cast point lights.
    int32 CollectFlashingLights(const std::vector<FColor>* Palette, float UnitsPerCm, float Scale, bool bMirror,
                                std::vector<FVertigyroFlashingLight>& OutLights) const;
    // The highest marker appended by the call (the first of equals) is the top of the object.
    int32 CollectSmokeMarkers(float UnitsPerCm, float Scale, bool bMirror,
                              std::vector<FVertigyroSmokeMarker>& OutMarkers) const;

    static void AppendFace(const FQuorlMeshObject& Object, const FQuorlMeshFace& Face,
                           std::span<const FVector> FaceNormals, const std::vector<FColor>* Palette, float UnitsPerCm,
                           float Scale, bool bTwoSided, const FLinearColor& FallbackColor,
                           FMeshTriangleBuffers& Buffers);
};

struct FQuorlMeshFile
{
    std::string Path;
    int32 FileSize = 0;
    int32 ColorMapOffset = 0; // always 28
    int32 GeometryOffset = 0;
    int32 GeometrySize = 0; // kept, not interpreted
    int32 EntryCount = 0;   // ObjectCount + 1
    int32 ObjectCount = 0;
    std::vector<FColor> Palette; // the original palette: 256 colours, alpha 255
    std::vector<FQuorlGeometryEntry> Entries;
    std::vector<FQuorlObjectTableRow> ObjectTable;
    std::vector<FQuorlMeshObject> Objects; // object k belongs to entry row k + 1

    // Loads the whole file and parses it; the bytes are not kept. On failure the record holds
    // whatever was parsed before the fault.
    static bool Read(const std::string& Path, FQuorlMeshFile& OutFile, std::string& OutError);
    // Path only names the data in the record and the messages.
    static bool Parse(std::span<const uint8> Bytes, FQuorlMeshFile& OutFile, const std::string& Path,
                      std::string& OutError);

    // First object whose name equals Name ignoring case, or null.
    const FQuorlMeshObject* FindObjectByName(std::string_view Name) const;
};
