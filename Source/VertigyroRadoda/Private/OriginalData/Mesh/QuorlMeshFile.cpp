/*
 * Turns the bytes of a Quorl mesh file into a palette, geometry tables and a list of objects with
 * vertices and faces. Read loads the file and hands it to Parse, which clears the output, records
 * path and size, and runs a one-use parser over the bytes. The parser works in a fixed order:
 * directory, colour map, geometry tables, objects; later stages rely on offsets and counts that
 * earlier ones stored and checked. The first failure stops the run with a message, and the output
 * keeps what had been filled in by then.
 */
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Math/MathUtility.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "Core/Strings/Utf.h"

#include <algorithm>

// Sections: [LAYOUT] [BYTES] [PARSER] [FILE]

namespace
{
// [LAYOUT] Byte positions and sizes of the format.
constexpr int64 DirectoryBytes = 28;
// Directory positions count from the start of the file. The last field, at 24, is four bytes long
// and so ends exactly at DirectoryBytes.
constexpr int64 DirectorySizeAt = 4;
constexpr int64 DirectoryColorMapMarkerAt = 12;
constexpr int64 DirectoryColorMapOffsetAt = 16;
constexpr int64 DirectoryGeometryMarkerAt = 20;
constexpr int64 DirectoryGeometryOffsetAt = 24;

// The colour map must follow the directory directly. Because this offset is fixed, the two
// positions below can be absolute: 32 is byte 4 of the section and 57 is byte 29.
constexpr int32 RequiredColorMapOffset = 28;
constexpr int64 ColorMapSizeAt = 32;
// Exclusive bound: a stored size of 800 is rejected, 801 is accepted.
constexpr int32 ColorMapSizeAbove = 800;
constexpr int64 ColorMapPaletteOffsetAt = 57;
constexpr int32 PaletteColorCount = 256;
constexpr int64 PaletteBytes = PaletteColorCount * 3;

// A four-byte marker and five int32 fields: 4 + 5 * 4 = 24.
constexpr int64 GeometryHeaderBytes = 24;
constexpr int64 EntryRowBytes = 53;
constexpr int64 EntryNameBytes = 17;
constexpr int64 ObjectRowBytes = 36;

constexpr int64 ObjectHeaderBytes = 124;
// The label fills bytes 24 to 111 of the header, so the next field read starts at 112.
constexpr int64 ObjectLabelAt = 24;
constexpr int64 ObjectLabelBytes = 88;
constexpr int64 VertexBytes = 12;
constexpr int32 DeclaredSizeExtraBytes = 12;

constexpr int64 FaceHeaderBytes = 21;
constexpr int64 FaceBytesPerCorner = 10; // uint16 index, int32 u, int32 v

// Text fields never yield more characters than this, whatever the field's width.
constexpr int64 MaxFixedStringCharacters = 127;

// [BYTES] One character per byte up to a zero byte, the field's end or the data's end. Bytes above
// 127 stand for the characters U+0080..U+00FF, so the result is always valid UTF-8.
std::string ReadFixedByteString(const FByteReader& Data, int64 Position, int64 FieldBytes)
{
    std::string Text;
    // The widths passed in below are 4, 17 and 88, so the cap shortens none of them.
    const int64 Limit = std::min(FieldBytes, MaxFixedStringCharacters);
    // Testing each byte means a field cut off by the end of the data yields shorter text instead
    // of an error.
    for (int64 Index = 0; Index < Limit && Data.Has(Position + Index, 1); ++Index)
    {
        const uint8 Character = Data.Byte(Position + Index);
        if (Character == 0)
        {
            break;
        }
        AppendLatin1AsUtf8(Text, Character);
    }
    return Text;
}

// [PARSER]
class FQuorlMeshParser
{
public:
    // InFile must arrive with Path and FileSize set and its arrays empty, because the stages
    // compare against FileSize and append to the arrays. Both references must outlive the parser.
    FQuorlMeshParser(std::span<const uint8> Bytes, FQuorlMeshFile& InFile, std::string& InError)
        : Data(Bytes), File(InFile), Error(InError)
    {
    }

    bool Parse()
    {
        // This one test covers all the directory reads below, which is why they need no checks of
        // their own.
        if (Data.Size() < DirectoryBytes)
        {
            return Fail(Printf("'%s' is too small to be a Quorl mesh file: %d bytes.", PathText(),
                               static_cast<int32>(Data.Size())));
        }
        if (!ExpectMarker(0, "DIRC") || !ExpectMarker(DirectoryColorMapMarkerAt, "CMAP") ||
            !ExpectMarker(DirectoryGeometryMarkerAt, "GEOM"))
        {
            return false;
        }
        // The match must be exact. FileSize later serves as the end of the last object, so it has
        // to be the real length.
        const int32 DeclaredFileSize = Data.Int32LE(DirectorySizeAt);
        if (DeclaredFileSize != File.FileSize)
        {
            return Fail(Printf("'%s' declares file size %d but actual size is %d.", PathText(), DeclaredFileSize,
                               File.FileSize));
        }
        File.ColorMapOffset = Data.Int32LE(DirectoryColorMapOffsetAt);
        File.GeometryOffset = Data.Int32LE(DirectoryGeometryOffsetAt);
        // The geometry offset is only range-checked here; ParseGeometryTables then checks its
        // marker and header length.
        if (File.ColorMapOffset != RequiredColorMapOffset || File.GeometryOffset <= 0 ||
            File.GeometryOffset >= File.FileSize)
        {
            return Fail(Printf("'%s' has invalid CMAP/GEOM addresses.", PathText()));
        }
        // Short-circuiting keeps the order and stops at the first failed stage. ParseObjects needs
        // the entry rows that ParseGeometryTables fills.
        return ParseColorMap() && ParseGeometryTables() && ParseObjects();
    }

private:
    const char* PathText() const { return File.Path.c_str(); }

    // Returns false in every case so that callers can write "return Fail(...)". Taking the message
    // by value lets a caller build it from the current Error text before that text is replaced.
    bool Fail(std::string Message)
    {
        Error = std::move(Message);
        return false;
    }

    bool ExpectMarker(int64 Position, const char* Marker)
    {
        if (!Data.Has(Position, 4))
        {
            return Fail(Printf("'%s' is truncated before expected marker '%s' at byte %d.", PathText(), Marker,
                               static_cast<int32>(Position)));
        }
        // Reading stops at a zero byte, so a marker containing one compares as shorter text and
        // fails.
        const std::string Found = ReadFixedByteString(Data, Position, 4);
        if (Found != Marker)
        {
            return Fail(Printf("'%s' expected marker '%s' at byte %d but found '%s'.", PathText(), Marker,
                               static_cast<int32>(Position), Found.c_str()));
        }
        return true;
    }

    bool ParseColorMap()
    {
        if (!ExpectMarker(RequiredColorMapOffset, "CMAP"))
        {
            return false;
        }
        int32 ColorMapSize = 0;
        int32 PaletteOffset = 0;
        // The order matters: both values must have been read before they are tested. The palette
        // offset counts from the start of the file, not of the section, and the section size does
        // not limit where the palette lies.
        if (!Data.ReadInt32LE(ColorMapSizeAt, ColorMapSize) ||
            !Data.ReadInt32LE(ColorMapPaletteOffsetAt, PaletteOffset) || ColorMapSize <= ColorMapSizeAbove ||
            !Data.Has(PaletteOffset, PaletteBytes))
        {
            return Fail(Printf("'%s' has an invalid CMAP section.", PathText()));
        }
        File.Palette.reserve(PaletteColorCount);
        for (int32 Index = 0; Index < PaletteColorCount; ++Index)
        {
            // Three bytes per colour with the fourth component set to 255. Index 2 uses bytes 6 to
            // 8 of the palette, and index 255 ends at byte 767, the last one covered by the range
            // check.
            const int64 At = PaletteOffset + int64(Index) * 3;
            File.Palette.push_back(FColor(Data.Byte(At), Data.Byte(At + 1), Data.Byte(At + 2), 255));
        }
        return true;
    }

    bool ParseGeometryTables()
    {
        const int64 GeometryAt = File.GeometryOffset;
        if (!ExpectMarker(GeometryAt, "GEOM"))
        {
            return false;
        }
        if (!Data.Has(GeometryAt, GeometryHeaderBytes))
        {
            return Fail(Printf("'%s' is truncated inside the GEOM header at byte %d.", PathText(),
                               static_cast<int32>(GeometryAt)));
        }
        File.GeometrySize = Data.Int32LE(GeometryAt + 4);
        File.EntryCount = Data.Int32LE(GeometryAt + 8);
        File.ObjectCount = Data.Int32LE(GeometryAt + 12);
        const int32 EntryTableOffset = Data.Int32LE(GeometryAt + 16);
        const int32 ObjectTableOffset = Data.Int32LE(GeometryAt + 20);

        // There is one entry row more than there are objects, since row 0 describes none. One
        // entry with zero objects is therefore valid. The sum is widened so that the largest int32
        // object count cannot overflow.
        if (File.EntryCount <= 0 || int64(File.EntryCount) != int64(File.ObjectCount) + 1)
        {
            return Fail(Printf("'%s' has inconsistent GEOM counts: entries=%d objects=%d.", PathText(), File.EntryCount,
                               File.ObjectCount));
        }
        // Both tables are checked whole before anything is reserved, so a corrupt count cannot ask
        // for more rows than the file holds. Three entries need 159 bytes and their two object
        // rows need 72.
        if (!Data.Has(EntryTableOffset, int64(File.EntryCount) * EntryRowBytes) ||
            !Data.Has(ObjectTableOffset, int64(File.ObjectCount) * ObjectRowBytes))
        {
            return Fail(Printf("'%s' has geometry table ranges outside the file.", PathText()));
        }

        File.Entries.reserve(static_cast<std::size_t>(File.EntryCount));
        for (int32 Row = 0; Row < File.EntryCount; ++Row)
        {
            const int64 At = EntryTableOffset + int64(Row) * EntryRowBytes;
            FQuorlGeometryEntry& Entry = File.Entries.emplace_back();
            Entry.Ordinal = Row;
            Entry.Name = ReadFixedByteString(Data, At, EntryNameBytes);
            // The numbers start right after the 17-byte name. Bytes 25 to 28, 33 to 40 and 49 to
            // 52 of the row are not kept.
            Entry.ObjectOffset = Data.Int32LE(At + 17);
            Entry.Value21 = Data.Int32LE(At + 21);
            Entry.Value29 = Data.Int32LE(At + 29);
            Entry.Value41 = Data.Int32LE(At + 41);
            Entry.Value45 = Data.Int32LE(At + 45);
        }
        File.ObjectTable.reserve(static_cast<std::size_t>(File.ObjectCount));
        for (int32 Row = 0; Row < File.ObjectCount; ++Row)
        {
            const int64 At = ObjectTableOffset + int64(Row) * ObjectRowBytes;
            FQuorlObjectTableRow& TableRow = File.ObjectTable.emplace_back();
            TableRow.Ordinal = Row;
            // These rows are only stored; ParseObjects finds its records through the entry rows.
            // Bytes 8 to 11, 16 to 23 and 32 to 35 are not kept.
            TableRow.Value0 = Data.Int32LE(At);
            TableRow.Value4 = Data.Int32LE(At + 4);
            TableRow.Value12 = Data.Int32LE(At + 12);
            TableRow.Value24 = Data.Int32LE(At + 24);
            TableRow.Value28 = Data.Int32LE(At + 28);
        }
        return true;
    }

    bool ParseObjects()
    {
        // Rows may share a record, so an object's extent ends at the next distinct offset.
        std::vector<int32> ObjectOffsets;
        ObjectOffsets.reserve(File.Entries.size());
        for (std::size_t Row = 1; Row < File.Entries.size(); ++Row)
        {
            ObjectOffsets.push_back(File.Entries[Row].ObjectOffset);
        }
        // Sorting must come first, because unique removes only neighbouring duplicates. Offsets
        // 500, 200, 500 become 200, 500: the object at 200 ends at 500, and both rows at 500 end
        // at the file size.
        std::sort(ObjectOffsets.begin(), ObjectOffsets.end());
        ObjectOffsets.erase(std::unique(ObjectOffsets.begin(), ObjectOffsets.end()), ObjectOffsets.end());

        // Sized by rows, not by distinct offsets, because a shared record is parsed again into a
        // separate object for each row.
        File.Objects.reserve(ObjectOffsets.empty() ? 0 : File.Entries.size() - 1);
        for (std::size_t Row = 1; Row < File.Entries.size(); ++Row)
        {
            const FQuorlGeometryEntry& Entry = File.Entries[Row];
            // upper_bound finds the first offset strictly greater than this one, so a row never
            // ends at its own start.
            const auto Next = std::upper_bound(ObjectOffsets.begin(), ObjectOffsets.end(), Entry.ObjectOffset);
            const int64 End = Next != ObjectOffsets.end() ? int64(*Next) : int64(File.FileSize);
            FQuorlMeshObject Object;
            if (!ParseObject(Entry, End, Object))
            {
                return false;
            }
            File.Objects.push_back(std::move(Object));
        }
        return true;
    }

    // Fills Object from the record at the entry's offset; End is the first byte past its extent.
    // The caller adds the object to the list only on success, so a half-read one is dropped.
    bool ParseObject(const FQuorlGeometryEntry& Entry, int64 End, FQuorlMeshObject& Object)
    {
        const int64 At = Entry.ObjectOffset;
        if (!ExpectMarker(At, "OBJX"))
        {
            return false;
        }
        if (!Data.Has(At, ObjectHeaderBytes))
        {
            return Fail(
                Printf("'%s' is truncated inside the OBJX header at byte %d.", PathText(), static_cast<int32>(At)));
        }
        // The name comes from the entry row; only the label is stored in the record itself.
        Object.Name = Entry.Name;
        Object.Label = ReadFixedByteString(Data, At + ObjectLabelAt, ObjectLabelBytes);
        Object.Offset = Entry.ObjectOffset;
        // Wraps like the original's 32-bit sum instead of overflowing.
        Object.DeclaredSize = static_cast<int32>(Data.UInt32LE(At + 4) + uint32(DeclaredSizeExtraBytes));
        Object.VertexCount = Data.UInt16LE(At + 8);
        Object.FaceCount = Data.UInt16LE(At + 10);
        Object.Flags = Data.Int32LE(At + 12);
        Object.Value16 = Data.Int32LE(At + 16);
        Object.Value20 = Data.Int32LE(At + 20);
        Object.Value112 = Data.Int32LE(At + 112);
        Object.Value116 = Data.Int32LE(At + 116);
        Object.GeoId = Data.Int32LE(At + 120);

        const int64 Extent = End - At;
        // End can lie past the file when another row's offset does. With rows at 400 and 9000 in a
        // 5000-byte file, the object at 400 already fails here. Passing this test also means that
        // data before End is inside the file, which ParseFace relies on.
        if (Extent < 1 || End > File.FileSize)
        {
            return Fail(Printf("'%s' object '%s' has invalid table extent at byte %d.", PathText(), Object.Name.c_str(),
                               static_cast<int32>(At)));
        }
        Object.Extent = static_cast<int32>(Extent);

        // The vertex block is held against the file, not the extent, as the original did.
        const int64 VerticesAt = At + ObjectHeaderBytes;
        if (!Data.Has(VerticesAt, int64(Object.VertexCount) * VertexBytes))
        {
            return Fail(Printf("'%s' object '%s' has vertices outside the file.", PathText(), Object.Name.c_str()));
        }
        Object.Vertices.reserve(Object.VertexCount);
        for (int64 Vertex = 0; Vertex < Object.VertexCount; ++Vertex)
        {
            const int64 VertexAt = VerticesAt + Vertex * VertexBytes;
            Object.Vertices.emplace_back(Data.Int32LE(VertexAt), Data.Int32LE(VertexAt + 4),
                                         Data.Int32LE(VertexAt + 8));
        }

        int64 FaceAt = VerticesAt + int64(Object.VertexCount) * VertexBytes;
        // A corrupt face count must not reserve more faces than the extent could hold.
        const int64 FacesThatFit = FaceAt < End ? (End - FaceAt) / FaceHeaderBytes : 0;
        // With 210 bytes left and a stored count of 65535, space for 10 faces is reserved. This
        // does not shorten the loop, which still fails at the first face that does not fit.
        Object.Faces.reserve(static_cast<std::size_t>(std::min<int64>(Object.FaceCount, FacesThatFit)));
        for (int32 FaceIndex = 0; FaceIndex < Object.FaceCount; ++FaceIndex)
        {
            FQuorlMeshFace Face;
            if (!ParseFace(FaceAt, End, Face))
            {
                // Adds the object and face number to the message ParseFace left in Error.
                return Fail(Printf("%s Object '%s' face %d.", Error.c_str(), Object.Name.c_str(), FaceIndex));
            }
            // Steps by the stored size, so extra bytes after a face's corner data are skipped.
            // ParseFace accepts no size below 21, so the position always moves forward.
            FaceAt += Face.Size;
            Object.Faces.push_back(std::move(Face));
        }
        // Counts header, vertices and faces as walked. Two vertices and no faces give 124 + 24 =
        // 148.
        Object.ParsedSize = static_cast<int32>(FaceAt - At);
        return true;
    }

    // Reads one face starting at At, which must end no later than Boundary. A face with zero
    // corners is accepted and leaves both arrays empty.
    bool ParseFace(int64 At, int64 Boundary, FQuorlMeshFace& Face)
    {
        if (!ExpectMarker(At, "FACE"))
        {
            return false;
        }
        if (!Data.Has(At, FaceHeaderBytes))
        {
            return Fail(
                Printf("'%s' is truncated inside the FACE header at byte %d.", PathText(), static_cast<int32>(At)));
        }
        Face.Offset = static_cast<int32>(At);
        Face.Size = Data.Int32LE(At + 4);
        Face.VertexCount = Data.UInt16LE(At + 8);
        Face.Word10 = Data.UInt16LE(At + 10);
        Face.Word12 = Data.UInt16LE(At + 12);
        Face.Value14 = Data.Int32LE(At + 14);
        Face.Kind = Data.Byte(At + 18);
        Face.ColorIndex = Data.Byte(At + 19);
        Face.ColorIndexHigh = Data.Byte(At + 20);

        const int64 CornerCount = Face.VertexCount;
        const int64 MinimumSize = FaceHeaderBytes + FaceBytesPerCorner * CornerCount;
        // The size includes the header: four corners need at least 21 + 40 = 61 bytes. Zero and
        // negative sizes fail the first test, and a face ending exactly at Boundary passes. The
        // corner reads below depend on this check.
        if (Face.Size < MinimumSize || At + Face.Size > Boundary)
        {
            return Fail(Printf("'%s' has invalid FACE record at byte %d: size=%d min=%d boundary=%d.", PathText(),
                               static_cast<int32>(At), Face.Size, static_cast<int32>(MinimumSize),
                               static_cast<int32>(Boundary)));
        }

        const int64 IndicesAt = At + FaceHeaderBytes;
        // All indices come first, then all coordinate pairs. With four corners the indices fill
        // bytes 21 to 28 of the face and the pairs bytes 29 to 60.
        const int64 TexCoordsAt = IndicesAt + 2 * CornerCount;
        Face.VertexIndices.reserve(Face.VertexCount);
        Face.TexCoords.reserve(Face.VertexCount);
        for (int64 Corner = 0; Corner < CornerCount; ++Corner)
        {
            Face.VertexIndices.push_back(Data.UInt16LE(IndicesAt + 2 * Corner));
            Face.TexCoords.push_back(
                {Data.Int32LE(TexCoordsAt + 8 * Corner), Data.Int32LE(TexCoordsAt + 8 * Corner + 4)});
        }
        return true;
    }

    FByteReader Data;
    FQuorlMeshFile& File;
    std::string& Error;
};
} // namespace

// [FILE]
bool FQuorlMeshFile::Read(const std::string& Path, FQuorlMeshFile& OutFile, std::string& OutError)
{
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        // Clears the output on a failed load too, so results of an earlier read do not remain.
        OutFile = FQuorlMeshFile{};
        OutFile.Path = Path;
        OutError = Printf("Could not read Quorl mesh file '%s'.", Path.c_str());
        return false;
    }
    return Parse(Bytes, OutFile, Path, OutError);
}

// Path is not opened here; it is stored in the output and used in messages.
bool FQuorlMeshFile::Parse(std::span<const uint8> Bytes, FQuorlMeshFile& OutFile, const std::string& Path,
                           std::string& OutError)
{
    OutFile = FQuorlMeshFile{};
    OutFile.Path = Path;
    // Sizes and positions are kept as int32, so the length must fit before the cast below.
    if (Bytes.size() > static_cast<std::size_t>(MAX_int32))
    {
        OutError = Printf("'%s' is too large to be a Quorl mesh file.", Path.c_str());
        return false;
    }
    // Must be set before the parser runs, which compares it with the size in the directory.
    OutFile.FileSize = static_cast<int32>(Bytes.size());
    return FQuorlMeshParser(Bytes, OutFile, OutError).Parse();
}

// Searches in entry order and returns the first match, so a later object with the same name is not
// found. The result is null if nothing matches; otherwise it points into Objects and is valid only
// while that array is unchanged.
const FQuorlMeshObject* FQuorlMeshFile::FindObjectByName(std::string_view Name) const
{
    for (const FQuorlMeshObject& Object : Objects)
    {
        if (EqualsIgnoreCase(Object.Name, Name))
        {
            return &Object;
        }
    }
    return nullptr;
}
