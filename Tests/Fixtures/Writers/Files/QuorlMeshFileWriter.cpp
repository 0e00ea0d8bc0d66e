/*
 * Lays out a complete mesh file in memory: a directory, a colour map with its palette, a geometry
 * header, an entry table, an object table and the object records. Build first serialises every
 * object to learn its size, fixes all offsets from that, and then appends the parts in the same
 * order; the offsets are right only while the appended bytes match the size constants. The shape
 * makers and MakeFuzzSeeds fill the object list, and PutInt32 and PutUInt16 alter finished bytes
 * to make special cases.
 */
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// The directory is seven 4-byte fields, so the colour map starts at 28.
constexpr int32 ColorMapOffset = 28;
constexpr int32 ColorMapHeaderBytes = 33; // marker, size, 21 skipped bytes, palette offset
constexpr int32 ColorMapSizeField = 801;  // the reader wants more than 800
constexpr int32 PaletteBytes = 768;
constexpr int32 GeometryHeaderBytes = 24;
constexpr int32 ObjectLabelBytes = 88;
constexpr int32 EntryNameBytes = 17;
constexpr int32 FaceHeaderBytes = 21;
// Fills fields that carry no value here. A reader that used one as an integer would get 0xEEEEEEEE
// instead of an inconspicuous zero.
constexpr uint8 SkippedByte = 0xEE;

// Marker needs at least four characters; its terminator is not written.
void AppendMarker(std::vector<uint8>& Bytes, const char* Marker)
{
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Bytes.push_back(static_cast<uint8>(Marker[Index]));
    }
}

// Goes through uint32 so that negative values shift predictably: -1 becomes four 0xFF bytes.
void AppendInt32(std::vector<uint8>& Bytes, int32 Value)
{
    const uint32 Bits = static_cast<uint32>(Value);
    for (int32 Shift = 0; Shift < 32; Shift += 8)
    {
        Bytes.push_back(static_cast<uint8>(Bits >> Shift));
    }
}

void AppendUInt16(std::vector<uint8>& Bytes, uint16 Value)
{
    Bytes.push_back(static_cast<uint8>(Value));
    Bytes.push_back(static_cast<uint8>(Value >> 8));
}

void AppendSkipped(std::vector<uint8>& Bytes, int32 Count)
{
    Bytes.insert(Bytes.end(), static_cast<std::size_t>(Count), SkippedByte);
}

// Text in a fixed field, zero-padded; a text that fills the field has no terminator.
void AppendFixedText(std::vector<uint8>& Bytes, std::string_view Text, int32 FieldBytes)
{
    // Text longer than the field is cut at FieldBytes, so the record keeps its fixed size.
    for (int32 Index = 0; Index < FieldBytes; ++Index)
    {
        Bytes.push_back(Index < static_cast<int32>(Text.size()) ? static_cast<uint8>(Text[Index]) : 0);
    }
}

// Corner indices are written as given, without a check against the object's vertices, so a test
// can store a bad one.
std::vector<uint8> BuildFaceRecord(const FQuorlMeshFileWriter::FFace& Face)
{
    const int32 CornerCount = static_cast<int32>(Face.VertexIndices.size());
    std::vector<uint8> Bytes;
    AppendMarker(Bytes, "FACE");
    // Each corner takes 10 bytes, 2 for its index and 8 for its texture coordinates. A quad
    // without padding is 21 + 40 = 61 bytes.
    AppendInt32(Bytes, FaceHeaderBytes + 10 * CornerCount + Face.PaddingBytes);
    AppendUInt16(Bytes, static_cast<uint16>(CornerCount));
    AppendUInt16(Bytes, Face.Word10);
    AppendUInt16(Bytes, Face.Word12);
    AppendInt32(Bytes, Face.Value14);
    Bytes.push_back(Face.Kind);
    Bytes.push_back(Face.ColorIndex);
    Bytes.push_back(Face.ColorIndexHigh);
    for (const uint16 Index : Face.VertexIndices)
    {
        AppendUInt16(Bytes, Index);
    }
    for (int32 Corner = 0; Corner < CornerCount; ++Corner)
    {
        // Coordinates are written for every corner, since the size above counts them; corners
        // beyond the end of TexCoords get the missing marker, and surplus entries are dropped.
        const bool bHasTexCoord = Corner < static_cast<int32>(Face.TexCoords.size());
        AppendInt32(Bytes, bHasTexCoord ? Face.TexCoords[Corner].first : FQuorlMeshFileWriter::MissingTexCoord);
        AppendInt32(Bytes, bHasTexCoord ? Face.TexCoords[Corner].second : FQuorlMeshFileWriter::MissingTexCoord);
    }
    AppendSkipped(Bytes, Face.PaddingBytes);
    return Bytes;
}

// Returns one record and, in OutFaceOffsets, where each face starts counted from the record's
// first byte. The record's place in the file is not known here, so Build adds it later. The header
// takes 124 bytes, followed by 12 per vertex and then the faces.
std::vector<uint8> BuildObjectRecord(const FQuorlMeshFileWriter::FObject& Object, std::vector<int32>& OutFaceOffsets)
{
    std::vector<uint8> Bytes;
    AppendMarker(Bytes, "OBJX");
    AppendInt32(Bytes, 0); // size field, patched below
    AppendUInt16(Bytes, static_cast<uint16>(Object.Vertices.size()));
    AppendUInt16(Bytes, static_cast<uint16>(Object.Faces.size()));
    AppendInt32(Bytes, Object.Flags);
    AppendInt32(Bytes, Object.Value16);
    AppendInt32(Bytes, Object.Value20);
    AppendFixedText(Bytes, Object.Label, ObjectLabelBytes);
    AppendInt32(Bytes, Object.Value112);
    AppendInt32(Bytes, Object.Value116);
    AppendInt32(Bytes, Object.GeoId);
    for (const FIntVector& Vertex : Object.Vertices)
    {
        AppendInt32(Bytes, Vertex.X);
        AppendInt32(Bytes, Vertex.Y);
        AppendInt32(Bytes, Vertex.Z);
    }
    OutFaceOffsets.clear();
    for (const FQuorlMeshFileWriter::FFace& Face : Object.Faces)
    {
        OutFaceOffsets.push_back(static_cast<int32>(Bytes.size()));
        const std::vector<uint8> FaceBytes = BuildFaceRecord(Face);
        Bytes.insert(Bytes.end(), FaceBytes.begin(), FaceBytes.end());
    }
    // The stored size field is the record size less 12; the reader adds the 12 back.
    FQuorlMeshFileWriter::PutInt32(Bytes, 4, static_cast<int32>(Bytes.size()) - 12);
    return Bytes;
}
} // namespace

// Hands back the stored face so the caller can set further fields, as MakeFuzzSeeds does with
// TexCoords and PaddingBytes. Do not hold the reference across another AddFace, which may move the
// faces.
FQuorlMeshFileWriter::FFace& FQuorlMeshFileWriter::FObject::AddFace(std::vector<uint16> VertexIndices, uint8 ColorIndex,
                                                                    uint8 Kind)
{
    FFace& Face = Faces.emplace_back();
    Face.VertexIndices = std::move(VertexIndices);
    Face.ColorIndex = ColorIndex;
    Face.Kind = Kind;
    return Face;
}

// The reference points into Objects, so finish filling the object before adding the next one.
FQuorlMeshFileWriter::FObject& FQuorlMeshFileWriter::AddObject(std::string Name, int32 GeoId)
{
    FObject& Object = Objects.emplace_back();
    Object.Name = std::move(Name);
    Object.GeoId = GeoId;
    return Object;
}

std::vector<FColor> FQuorlMeshFileWriter::MakeDefaultPalette()
{
    std::vector<FColor> Colors;
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // Red alone makes every entry different. Blue wraps: index 40 gives 280, stored as 24.
        Colors.emplace_back(static_cast<uint8>(Index), static_cast<uint8>(255 - Index),
                            static_cast<uint8>((Index * 7) & 255), 255);
    }
    return Colors;
}

std::vector<uint8> FQuorlMeshFileWriter::Build(FLayout* OutLayout) const
{
    FLayout Layout;
    // The entry table has one row more than there are objects, because row 0 is a blank one.
    const int32 EntryCount = static_cast<int32>(Objects.size()) + 1;
    const int32 ObjectCount = static_cast<int32>(Objects.size());
    // The fixed parts put the palette at 28 + 33 = 61, the geometry header at 61 + 768 = 829 and
    // the entry table at 829 + 24 = 853.
    Layout.PaletteOffset = ColorMapOffset + ColorMapHeaderBytes;
    Layout.GeometryOffset = Layout.PaletteOffset + PaletteBytes;
    Layout.EntryTableOffset = Layout.GeometryOffset + GeometryHeaderBytes;
    Layout.ObjectTableOffset = Layout.EntryTableOffset + EntryCount * EntryRowBytes;

    std::vector<std::vector<uint8>> Records;
    // Records follow both tables without gaps, so each one starts where the one before it ends.
    int32 NextObjectOffset = Layout.ObjectTableOffset + ObjectCount * ObjectRowBytes;
    for (const FObject& Object : Objects)
    {
        std::vector<int32> FaceOffsets;
        Records.push_back(BuildObjectRecord(Object, FaceOffsets));
        for (int32& FaceOffset : FaceOffsets)
        {
            // Turns offsets within the record into offsets within the file.
            FaceOffset += NextObjectOffset;
        }
        Layout.ObjectOffsets.push_back(NextObjectOffset);
        Layout.FaceOffsets.push_back(std::move(FaceOffsets));
        NextObjectOffset += static_cast<int32>(Records.back().size());
    }
    Layout.FileSize = NextObjectOffset;

    std::vector<uint8> Bytes;
    Bytes.reserve(static_cast<std::size_t>(Layout.FileSize));
    AppendMarker(Bytes, "DIRC");
    AppendInt32(Bytes, Layout.FileSize);
    AppendSkipped(Bytes, 4);
    AppendMarker(Bytes, "CMAP");
    AppendInt32(Bytes, ColorMapOffset);
    AppendMarker(Bytes, "GEOM");
    AppendInt32(Bytes, Layout.GeometryOffset);

    AppendMarker(Bytes, "CMAP");
    AppendInt32(Bytes, ColorMapSizeField);
    AppendSkipped(Bytes, 21);
    AppendInt32(Bytes, Layout.PaletteOffset);
    for (int32 Index = 0; Index < 256; ++Index)
    {
        // A short palette is filled up with black and a long one is cut at 256 entries, so the
        // block is always 768 bytes. Alpha is not stored.
        const FColor Color = Index < static_cast<int32>(Palette.size()) ? Palette[Index] : FColor(0, 0, 0, 255);
        Bytes.insert(Bytes.end(), {Color.R, Color.G, Color.B});
    }

    AppendMarker(Bytes, "GEOM");
    // The size of the geometry part, counted from its marker to the end of the file.
    AppendInt32(Bytes, Layout.FileSize - Layout.GeometryOffset);
    AppendInt32(Bytes, EntryCount);
    AppendInt32(Bytes, ObjectCount);
    AppendInt32(Bytes, Layout.EntryTableOffset);
    AppendInt32(Bytes, Layout.ObjectTableOffset);

    for (int32 Row = 0; Row < EntryCount; ++Row)
    {
        // Row 0 describes no object.
        AppendFixedText(Bytes, Row == 0 ? std::string_view() : std::string_view(Objects[Row - 1].Name), EntryNameBytes);
        AppendInt32(Bytes, Row == 0 ? 0 : Layout.ObjectOffsets[Row - 1]);
        // The numbers include the row, so a value taken from the wrong row or column shows: row 3
        // holds 2103, 2903, 4103 and 4503.
        AppendInt32(Bytes, 2100 + Row);
        AppendSkipped(Bytes, 4);
        AppendInt32(Bytes, 2900 + Row);
        AppendSkipped(Bytes, 8);
        AppendInt32(Bytes, 4100 + Row);
        AppendInt32(Bytes, 4500 + Row);
        AppendSkipped(Bytes, 4);
    }
    for (int32 Row = 0; Row < ObjectCount; ++Row)
    {
        // This row takes 36 bytes, which ObjectRowBytes has to match. It holds no offset to its
        // record; the entry table has those.
        AppendInt32(Bytes, 100 + Row);
        AppendInt32(Bytes, 400 + Row);
        AppendSkipped(Bytes, 4);
        AppendInt32(Bytes, 1200 + Row);
        AppendSkipped(Bytes, 8);
        AppendInt32(Bytes, 2400 + Row);
        AppendInt32(Bytes, 2800 + Row);
        AppendSkipped(Bytes, 4);
    }
    for (const std::vector<uint8>& Record : Records)
    {
        Bytes.insert(Bytes.end(), Record.begin(), Record.end());
    }
    // Callers that do not need the offsets pass null. Layout is moved out last because the tables
    // above still read it.
    if (OutLayout != nullptr)
    {
        *OutLayout = std::move(Layout);
    }
    return Bytes;
}

FQuorlMeshFileWriter::FObject FQuorlMeshFileWriter::MakeCube(std::string Name, int32 GeoId, int32 HalfSizeRaw,
                                                             uint8 ColorIndex)
{
    FObject Cube;
    Cube.Name = std::move(Name);
    Cube.GeoId = GeoId;
    // Vertex i has x set by bit 0, y by bit 1 and z by bit 2.
    for (int32 Index = 0; Index < 8; ++Index)
    {
        // Vertex 5 is binary 101, so it has positive x, negative y and positive z.
        Cube.Vertices.emplace_back((Index & 1) ? HalfSizeRaw : -HalfSizeRaw, (Index & 2) ? HalfSizeRaw : -HalfSizeRaw,
                                   (Index & 4) ? HalfSizeRaw : -HalfSizeRaw);
    }
    // The quads cover -x, +x, -y, +y, -z and +z in turn. Their corners are ordered so that the
    // right-hand rule gives a normal pointing out of the cube; keep that when changing one.
    for (const std::vector<uint16>& Quad : std::vector<std::vector<uint16>>{
             {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}})
    {
        Cube.AddFace(Quad, ColorIndex);
    }
    return Cube;
}

// Builds just the wall, without caps. Vertices come in pairs, with 2 * Segment at height 0 and the
// next one at HeightRaw. Indices are 16 bits wide, so Segments must not exceed 32768.
FQuorlMeshFileWriter::FObject FQuorlMeshFileWriter::MakeCylinderSide(std::string Name, int32 GeoId, int32 Segments,
                                                                     int32 RadiusRaw, int32 HeightRaw, uint8 ColorIndex)
{
    FObject Cylinder;
    Cylinder.Name = std::move(Name);
    Cylinder.GeoId = GeoId;
    for (int32 Segment = 0; Segment < Segments; ++Segment)
    {
        const double Angle = 2.0 * 3.14159265358979323846 * Segment / Segments;
        // Rounds to the nearest raw unit instead of cutting towards zero: a radius of 100 at 30
        // degrees gives 87, not 86.
        const int32 X = static_cast<int32>(std::lround(RadiusRaw * std::cos(Angle)));
        const int32 Z = static_cast<int32>(std::lround(RadiusRaw * std::sin(Angle)));
        Cylinder.Vertices.emplace_back(X, 0, Z);
        Cylinder.Vertices.emplace_back(X, HeightRaw, Z);
    }
    for (int32 Segment = 0; Segment < Segments; ++Segment)
    {
        const uint16 Bottom = static_cast<uint16>(2 * Segment);
        // The modulo closes the ring: with 12 segments the last quad is {22, 0, 1, 23}.
        const uint16 NextBottom = static_cast<uint16>(2 * ((Segment + 1) % Segments));
        Cylinder.AddFace({Bottom, NextBottom, static_cast<uint16>(NextBottom + 1), static_cast<uint16>(Bottom + 1)},
                         ColorIndex);
    }
    return Cylinder;
}

std::vector<std::pair<std::string, std::vector<uint8>>> FQuorlMeshFileWriter::MakeFuzzSeeds()
{
    std::vector<std::pair<std::string, std::vector<uint8>>> Seeds;
    // No objects at all, which still leaves the palette, the headers and the blank entry row.
    Seeds.emplace_back("empty.qrl", FQuorlMeshFileWriter().Build());

    FQuorlMeshFileWriter Shapes;
    Shapes.Objects.push_back(MakeCube("CUBE01F", 10));
    Shapes.Objects.push_back(MakeCylinderSide("RD29", 11, 12));
    Seeds.emplace_back("shapes.qrl", Shapes.Build());

    FQuorlMeshFileWriter Kinds;
    FObject& Mixed = Kinds.AddObject("TREE05", 20);
    Mixed.Label = "every kind";
    Mixed.Vertices = {{0, 0, 0}, {RawOne, 0, 0}, {0, RawOne, 0}, {0, 0, RawOne}, {RawOne, RawOne, RawOne}};
    for (const uint8 Kind : {uint8(1), uint8(2), uint8(11), uint8(13), uint8(15), uint8(18), uint8(20), uint8(25)})
    {
        FFace& Face = Mixed.AddFace({0, 1, 2, 3}, Kind, Kind);
        // Three coordinates for four corners, so the last corner is stored with the missing
        // marker.
        Face.TexCoords = {{0, 0}, {RawOne, 0}, {RawOne, RawOne}};
    }
    Mixed.AddFace({0, 4}, 3);       // a line
    Mixed.AddFace({2, 2}, 3);       // a line of no length
    Mixed.AddFace({4}, 4, 23);      // an effect dot
    Mixed.AddFace({4}, 4, 26);      // a burst
    // The object has five vertices, so the highest valid index is 4.
    Mixed.AddFace({0, 9, 1, 2}, 5); // a corner out of range
    // Three corners and nine padding bytes give a size field of 21 + 30 + 9 = 60, so a reader has
    // to step by that field rather than by the corner count.
    Mixed.AddFace({1, 2, 3}, 6).PaddingBytes = 9;
    // Uses the same geo id as TREE05. Mixed must not be touched from here on, as adding an object
    // may move it.
    FObject& Hidden = Kinds.AddObject("HIDDENL", 20);
    Hidden.Flags = 8;
    Hidden.Vertices = {{0, 0, 0}, {0, RawOne, 0}};
    Hidden.AddFace({0, 1});
    Seeds.emplace_back("kinds.qrl", Kinds.Build());

    // Two rows sharing one record.
    FLayout Layout;
    std::vector<uint8> Shared = Shapes.Build(&Layout);
    // Row 2 belongs to the second object because row 0 is blank, and 17 skips the name to reach
    // the record offset. Both rows then name the cube's record, while the cylinder's record stays
    // in the file.
    PutInt32(Shared, static_cast<std::size_t>(Layout.EntryTableOffset + 2 * EntryRowBytes + 17),
             Layout.ObjectOffsets[0]);
    Seeds.emplace_back("shared.qrl", std::move(Shared));
    return Seeds;
}

// Overwrites existing bytes and never grows the array; at() throws when the range does not fit.
void FQuorlMeshFileWriter::PutInt32(std::vector<uint8>& Bytes, std::size_t Offset, int32 Value)
{
    const uint32 Bits = static_cast<uint32>(Value);
    for (std::size_t Index = 0; Index < 4; ++Index)
    {
        Bytes.at(Offset + Index) = static_cast<uint8>(Bits >> (8 * Index));
    }
}

void FQuorlMeshFileWriter::PutUInt16(std::vector<uint8>& Bytes, std::size_t Offset, uint16 Value)
{
    Bytes.at(Offset) = static_cast<uint8>(Value);
    Bytes.at(Offset + 1) = static_cast<uint8>(Value >> 8);
}

void WriteQuorlMeshLibrary(const FTemporaryFolder& Folder, std::string_view Root,
                           std::span<const FQuorlMeshFileWriter> Files)
{
    // An empty Root gives "GEO" and a Root of "Data" gives "Data/GEO".
    const std::string GeoFolder = Root.empty() ? std::string("GEO") : std::string(Root) + "/GEO";
    // The position in Files selects the file name. Entries after the third are ignored, and with
    // fewer than three the remaining names are not written.
    for (std::size_t Index = 0; Index < Files.size() && Index < 3; ++Index)
    {
        Folder.WriteBytes(GeoFolder + "/" + QuorlLibraryFileNames[Index], Files[Index].Build());
    }
}
