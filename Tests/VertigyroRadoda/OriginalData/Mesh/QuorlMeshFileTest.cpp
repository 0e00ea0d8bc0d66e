/*
 * Checks the mesh file parser against byte arrays that a writer builds in memory. Most tests start
 * from one two-object file, and the writer's recorded layout tells them where each record begins,
 * so they can compare offsets or overwrite chosen bytes. The parser reads a directory, then the
 * palette section, the geometry tables and the object records with their faces, and a fault is
 * reported by the first check that meets it. A patched file must therefore stay valid up to the
 * spot under test, or another message appears.
 */
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using FWriter = FQuorlMeshFileWriter;
// The bytes are handed over directly, so this path is not opened. It comes back in File.Path and,
// in quotes, at the head of the error messages.
const std::string TestPath = "test/VYR3D1.QRL";

// Two objects: a triangle with texture coordinates and a quad, so faces and rows can be broken.
FWriter MakeTwoObjectWriter()
{
    // The values differ from field to field, so that two swapped reads show up. Both references
    // into TRI01 are finished with before QUAD02 is added, so neither is used after the object
    // list has grown.
    FWriter Writer;
    FWriter::FObject& Triangle = Writer.AddObject("TRI01", 7);
    Triangle.Label = "a triangle";
    Triangle.Flags = 0x10;
    Triangle.Value16 = 16;
    Triangle.Value20 = 20;
    Triangle.Value112 = 112;
    Triangle.Value116 = 116;
    Triangle.Vertices = {{0, 0, 0}, {FWriter::RawOne, 0, 0}, {0, FWriter::RawOne, -FWriter::RawOne}};
    FWriter::FFace& Face = Triangle.AddFace({0, 1, 2}, 42, 18);
    Face.ColorIndexHigh = 3;
    Face.Word10 = 0x1010;
    Face.Word12 = 0x1212;
    Face.Value14 = -14;
    // Two pairs for three corners, on purpose: the third corner must come back with the
    // missing-coordinate value.
    Face.TexCoords = {{0, 0}, {FWriter::RawOne, 0}};

    FWriter::FObject& Quad = Writer.AddObject("QUAD02", 8);
    Quad.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Quad.AddFace({0, 1, 2, 3}, 5);
    // A face with two corners is legal. As the last face in the file it also serves as the spot
    // for a late fault.
    Quad.AddFace({3, 2}, 6);
    return Writer;
}

bool ParseBytes(const std::vector<uint8>& Bytes, FQuorlMeshFile& File, std::string& Error)
{
    return FQuorlMeshFile::Parse(Bytes, File, TestPath, Error);
}

std::string ParseError(const std::vector<uint8>& Bytes)
{
    FQuorlMeshFile File;
    std::string Error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns a string.
    EXPECT_FALSE(ParseBytes(Bytes, File, Error));
    return Error;
}
} // namespace

TEST(QuorlMeshFile, ParsesEveryFieldFromItsOffset)
{
    FWriter::FLayout Layout;
    const std::vector<uint8> Bytes = MakeTwoObjectWriter().Build(&Layout);
    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Bytes, File, Error)) << Error;

    EXPECT_EQ(File.Path, TestPath);
    EXPECT_EQ(File.FileSize, static_cast<int32>(Bytes.size()));
    // The directory takes the first 28 bytes: DIRC with the file size at byte 4, CMAP with its
    // address at 16 and GEOM with its address at 24. The palette section must follow directly.
    EXPECT_EQ(File.ColorMapOffset, 28);
    EXPECT_EQ(File.GeometryOffset, Layout.GeometryOffset);
    // The geometry block has no end mark of its own here; its size is what remains up to the end
    // of the file.
    EXPECT_EQ(File.GeometrySize, Layout.FileSize - Layout.GeometryOffset);
    // The entry table has one row more than there are objects. Row 0 has an empty name and no
    // object, so object N belongs to row N + 1.
    EXPECT_EQ(File.EntryCount, 3);
    EXPECT_EQ(File.ObjectCount, 2);

    ASSERT_EQ(File.Palette.size(), 256u);
    EXPECT_EQ(File.Palette[0], FColor(0, 255, 0, 255));
    // The test palette stores red as the index, green as 255 minus the index and blue as the low
    // byte of seven times the index. For 200 that gives 200, 55 and 1400 & 255 = 120.
    EXPECT_EQ(File.Palette[200], FColor(200, 55, (200 * 7) & 255, 255));

    ASSERT_EQ(File.Entries.size(), 3u);
    EXPECT_EQ(File.Entries[0].Name, "");
    EXPECT_EQ(File.Entries[2].Ordinal, 2);
    EXPECT_EQ(File.Entries[2].Name, "QUAD02");
    EXPECT_EQ(File.Entries[2].ObjectOffset, Layout.ObjectOffsets[1]);
    // The value carries its own position: 2102 is byte 21 of row 2. Reading from a wrong offset or
    // a wrong row therefore gives a different number.
    EXPECT_EQ(File.Entries[2].Value21, 2102);
    EXPECT_EQ(File.Entries[2].Value29, 2902);
    EXPECT_EQ(File.Entries[2].Value41, 4102);
    EXPECT_EQ(File.Entries[2].Value45, 4502);
    ASSERT_EQ(File.ObjectTable.size(), 2u);
    EXPECT_EQ(File.ObjectTable[1].Ordinal, 1);
    EXPECT_EQ(File.ObjectTable[1].Value0, 101);
    EXPECT_EQ(File.ObjectTable[1].Value4, 401);
    EXPECT_EQ(File.ObjectTable[1].Value12, 1201);
    EXPECT_EQ(File.ObjectTable[1].Value24, 2401);
    EXPECT_EQ(File.ObjectTable[1].Value28, 2801);

    ASSERT_EQ(File.Objects.size(), 2u);
    const FQuorlMeshObject& Triangle = File.Objects[0];
    EXPECT_EQ(Triangle.Name, "TRI01");
    EXPECT_EQ(Triangle.Label, "a triangle");
    EXPECT_EQ(Triangle.GeoId, 7);
    EXPECT_EQ(Triangle.Offset, Layout.ObjectOffsets[0]);
    // An object's extent runs to the next object's offset. TRI01 fills its extent exactly: a
    // 124-byte header, 3 vertices of 12 bytes and one 51-byte face make 211.
    EXPECT_EQ(Triangle.Extent, Layout.ObjectOffsets[1] - Layout.ObjectOffsets[0]);
    EXPECT_EQ(Triangle.ParsedSize, Triangle.Extent);
    EXPECT_EQ(Triangle.DeclaredSize, Triangle.Extent);
    EXPECT_EQ(Triangle.VertexCount, 3);
    EXPECT_EQ(Triangle.FaceCount, 1);
    EXPECT_EQ(Triangle.Flags, 0x10);
    EXPECT_EQ(Triangle.Value16, 16);
    EXPECT_EQ(Triangle.Value20, 20);
    EXPECT_EQ(Triangle.Value112, 112);
    EXPECT_EQ(Triangle.Value116, 116);
    EXPECT_EQ(Triangle.Vertices[2], FIntVector(0, FWriter::RawOne, -FWriter::RawOne));

    ASSERT_EQ(Triangle.Faces.size(), 1u);
    const FQuorlMeshFace& Face = Triangle.Faces[0];
    EXPECT_EQ(Face.Offset, Layout.FaceOffsets[0][0]);
    // A face takes 21 header bytes and 10 more for each corner.
    EXPECT_EQ(Face.Size, 21 + 30);
    EXPECT_EQ(Face.VertexCount, 3);
    EXPECT_EQ(Face.Word10, 0x1010);
    EXPECT_EQ(Face.Word12, 0x1212);
    EXPECT_EQ(Face.Value14, -14);
    EXPECT_EQ(Face.Kind, 18);
    EXPECT_EQ(Face.ColorIndex, 42);
    EXPECT_EQ(Face.ColorIndexHigh, 3);
    EXPECT_EQ(Face.VertexIndices, (std::vector<uint16>{0, 1, 2}));
    ASSERT_EQ(Face.TexCoords.size(), 3u);
    EXPECT_EQ(Face.TexCoords[1].U, FWriter::RawOne);
    EXPECT_EQ(Face.TexCoords[2].U, QuorlMissingTexCoord);
    EXPECT_EQ(Face.TexCoords[2].V, QuorlMissingTexCoord);

    // No object follows the last one, so its extent ends with the file.
    EXPECT_EQ(File.Objects[1].Extent, Layout.FileSize - Layout.ObjectOffsets[1]);
    EXPECT_EQ(File.Objects[1].Faces[1].VertexIndices, (std::vector<uint16>{3, 2}));
}

TEST(QuorlMeshFile, ReportsEachFaultWithItsMessage)
{
    FWriter::FLayout Layout;
    const std::vector<uint8> Good = MakeTwoObjectWriter().Build(&Layout);
    const int32 Size = Layout.FileSize;
    const int32 Geometry = Layout.GeometryOffset;
    const int32 Object0 = Layout.ObjectOffsets[0];
    const int32 Object1 = Layout.ObjectOffsets[1];
    const int32 Face0 = Layout.FaceOffsets[0][0];
    // Row 1 is the first row that points at an object. Byte 17 of a row holds the object's offset,
    // which some cases below overwrite.
    const int32 EntryRow1 = Layout.EntryTableOffset + FWriter::EntryRowBytes;
    const int32 EntryRow2 = EntryRow1 + FWriter::EntryRowBytes;
    const std::string P = "'" + TestPath + "'";

    // One fault: a label for the failure output, the change made to a good file, and the exact
    // message expected.
    struct FCase
    {
        const char* What;
        std::function<void(std::vector<uint8>&)> Break;
        std::string Message;
    };
    // Limits are missed by one byte where possible. A palette 767 bytes before the end lacks one
    // of its 768, and three 53-byte rows starting at Size - 158 overrun by one. Moving the GEOM
    // address to Object0 + 24 lands on the label "a triangle", hence 'a tr'. A face of 50 bytes is
    // under its minimum of 51, and 52 crosses into the next object.
    const FCase Cases[] = {
        {"marker", [](auto& B) { B[1] = 'X'; }, P + " expected marker 'DIRC' at byte 0 but found 'DXRC'."},
        {"short marker", [](auto& B) { B[13] = 0; }, P + " expected marker 'CMAP' at byte 12 but found 'C'."},
        {"GEOM marker", [](auto& B) { B[20] = 'g'; }, P + " expected marker 'GEOM' at byte 20 but found 'gEOM'."},
        {"declared size", [&](auto& B) { FWriter::PutInt32(B, 4, Size + 1); },
         P + " declares file size " + std::to_string(Size + 1) + " but actual size is " + std::to_string(Size) + "."},
        {"CMAP address", [](auto& B) { FWriter::PutInt32(B, 16, 29); }, P + " has invalid CMAP/GEOM addresses."},
        {"GEOM at 0", [](auto& B) { FWriter::PutInt32(B, 24, 0); }, P + " has invalid CMAP/GEOM addresses."},
        {"GEOM at end", [&](auto& B) { FWriter::PutInt32(B, 24, Size); }, P + " has invalid CMAP/GEOM addresses."},
        {"CMAP section marker", [](auto& B) { B[28] = 'X'; },
         P + " expected marker 'CMAP' at byte 28 but found 'XMAP'."},
        {"CMAP size 800", [](auto& B) { FWriter::PutInt32(B, 32, 800); }, P + " has an invalid CMAP section."},
        {"palette negative", [](auto& B) { FWriter::PutInt32(B, 57, -1); }, P + " has an invalid CMAP section."},
        {"palette 767 bytes", [&](auto& B) { FWriter::PutInt32(B, 57, Size - 767); },
         P + " has an invalid CMAP section."},
        {"GEOM section marker", [&](auto& B) { FWriter::PutInt32(B, 24, Object0 + 24); },
         P + " expected marker 'GEOM' at byte " + std::to_string(Object0 + 24) + " but found 'a tr'."},
        {"no entries",
         [&](auto& B)
         {
             // With 0 entries and -1 objects there is still one entry more than objects, so the
             // difference alone would pass. The counts must also be rejected for being too low.
             FWriter::PutInt32(B, Geometry + 8, 0);
             FWriter::PutInt32(B, Geometry + 12, -1);
         },
         P + " has inconsistent GEOM counts: entries=0 objects=-1."},
        {"counts", [&](auto& B) { FWriter::PutInt32(B, Geometry + 12, 3); },
         P + " has inconsistent GEOM counts: entries=3 objects=3."},
        {"entry table past end", [&](auto& B) { FWriter::PutInt32(B, Geometry + 16, Size - 3 * 53 + 1); },
         P + " has geometry table ranges outside the file."},
        {"object table negative", [&](auto& B) { FWriter::PutInt32(B, Geometry + 20, -36); },
         P + " has geometry table ranges outside the file."},
        {"OBJX marker", [&](auto& B) { B[Object1] = 'o'; },
         P + " expected marker 'OBJX' at byte " + std::to_string(Object1) + " but found 'oBJX'."},
        {"OBJX offset negative", [&](auto& B) { FWriter::PutInt32(B, EntryRow1 + 17, -4); },
         P + " is truncated before expected marker 'OBJX' at byte -4."},
        // Row 1 is parsed first, so its extent ends at row 2's offset, which lies past the file.
        {"extent past end", [&](auto& B) { FWriter::PutInt32(B, EntryRow2 + 17, Size + 100); },
         P + " object 'TRI01' has invalid table extent at byte " + std::to_string(Object0) + "."},
        {"vertices", [&](auto& B) { FWriter::PutUInt16(B, Object1 + 8, 60000); },
         P + " object 'QUAD02' has vertices outside the file."},
        {"FACE marker", [&](auto& B) { B[Face0 + 3] = 'X'; },
         P + " expected marker 'FACE' at byte " + std::to_string(Face0) + " but found 'FACX'. Object 'TRI01' face 0."},
        {"FACE too small", [&](auto& B) { FWriter::PutInt32(B, Face0 + 4, 50); },
         P + " has invalid FACE record at byte " + std::to_string(Face0) +
             ": size=50 min=51 boundary=" + std::to_string(Object1) + ". Object 'TRI01' face 0."},
        {"FACE past extent", [&](auto& B) { FWriter::PutInt32(B, Face0 + 4, 52); },
         P + " has invalid FACE record at byte " + std::to_string(Face0) +
             ": size=52 min=51 boundary=" + std::to_string(Object1) + ". Object 'TRI01' face 0."},
        // A face count larger than stored runs into the next object's record.
        {"face count", [&](auto& B) { FWriter::PutUInt16(B, Object0 + 10, 2); },
         P + " expected marker 'FACE' at byte " + std::to_string(Object1) +
             " but found 'OBJX'. Object 'TRI01' face 1."},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh copy for each case, so that faults do not add up.
        std::vector<uint8> Bytes = Good;
        Case.Break(Bytes);
        const std::string Error = ParseError(Bytes);
        EXPECT_EQ(Error, Case.Message) << Case.What;
    }
}

TEST(QuorlMeshFile, TruncatedHeadersFailWithTheirOwnMessage)
{
    FWriter::FLayout Layout;
    const std::vector<uint8> Good = MakeTwoObjectWriter().Build(&Layout);
    const std::string P = "'" + TestPath + "'";

    // One byte less than the directory needs.
    EXPECT_EQ(ParseError(std::vector<uint8>(Good.begin(), Good.begin() + 27)),
              P + " is too small to be a Quorl mesh file: 27 bytes.");

    // A 28-byte file with a correct directory passes the size gate and fails at the CMAP section.
    std::vector<uint8> Directory(Good.begin(), Good.begin() + 28);
    // The declared size must follow the cut, or the size check would answer first. The GEOM
    // address moves to 20 because its old value would lie outside the shortened file and be
    // rejected before the palette section is read.
    FWriter::PutInt32(Directory, 4, 28);
    FWriter::PutInt32(Directory, 24, 20);
    EXPECT_EQ(ParseError(Directory), P + " is truncated before expected marker 'CMAP' at byte 28.");
    // Up to the palette offset field the section cannot be read whole, which makes it invalid.
    std::vector<uint8> ShortColorMap(Good.begin(), Good.begin() + 40);
    // The palette offset field covers bytes 57 to 60. At 40 bytes the section's marker can still
    // be read but that field cannot.
    FWriter::PutInt32(ShortColorMap, 4, 40);
    FWriter::PutInt32(ShortColorMap, 24, 20);
    EXPECT_EQ(ParseError(ShortColorMap), P + " has an invalid CMAP section.");

    // Each header cut short after its marker: move the file's end to just past the marker.
    struct FCut
    {
        // The length the file is cut to, which is also written into its declared size.
        int32 At;
        std::string Message;
    };
    // Both cuts fall in the last object, so the tables and TRI01 before it stay readable. 100
    // bytes are too few for the 124-byte object header, and 20 are one too few for the 21-byte
    // face header.
    const int32 Object1 = Layout.ObjectOffsets[1];
    const int32 Face = Layout.FaceOffsets[1][0];
    const FCut Cuts[] = {
        {Object1 + 100, P + " is truncated inside the OBJX header at byte " + std::to_string(Object1) + "."},
        {Face + 20,
         P + " is truncated inside the FACE header at byte " + std::to_string(Face) + ". Object 'QUAD02' face 0."},
    };
    for (const FCut& Cut : Cuts)
    {
        std::vector<uint8> Bytes(Good.begin(), Good.begin() + Cut.At);
        FWriter::PutInt32(Bytes, 4, Cut.At);
        EXPECT_EQ(ParseError(Bytes), Cut.Message);
    }

    // The GEOM header is read after the palette, so put it last: at the end of a file with room for
    // its marker and less than the 24 header bytes.
    std::vector<uint8> Bytes = Good;
    // The new header goes behind all existing data, so the palette section stays whole and parsing
    // gets as far as the geometry header.
    const int32 GeometryAt = static_cast<int32>(Bytes.size());
    // Four marker bytes and 19 more make 23, one short of the 24 needed.
    Bytes.insert(Bytes.end(), {'G', 'E', 'O', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    FWriter::PutInt32(Bytes, 4, static_cast<int32>(Bytes.size()));
    FWriter::PutInt32(Bytes, 24, GeometryAt);
    EXPECT_EQ(ParseError(Bytes),
              P + " is truncated inside the GEOM header at byte " + std::to_string(GeometryAt) + ".");
}

TEST(QuorlMeshFile, AcceptsTheFormatsLimits)
{
    // A file without objects still has the unnamed row 0, so one entry and no objects is the
    // smallest valid pair of counts.
    const std::vector<uint8> Empty = FWriter().Build();
    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Empty, File, Error)) << Error;
    EXPECT_EQ(File.EntryCount, 1);
    EXPECT_EQ(File.ObjectCount, 0);
    EXPECT_TRUE(File.Objects.empty());

    // A palette that ends exactly at the end of the file; CMAP size 801.
    std::vector<uint8> PaletteAtEnd = Empty;
    // The palette's address is counted from the start of the file, so the palette may lie outside
    // its section, here as 768 bytes behind everything else.
    const int32 PaletteAt = static_cast<int32>(PaletteAtEnd.size());
    for (int32 Index = 0; Index < 256; ++Index)
    {
        PaletteAtEnd.insert(PaletteAtEnd.end(), {uint8(Index), 9, 8});
    }
    FWriter::PutInt32(PaletteAtEnd, 4, static_cast<int32>(PaletteAtEnd.size()));
    FWriter::PutInt32(PaletteAtEnd, 57, PaletteAt);
    ASSERT_TRUE(ParseBytes(PaletteAtEnd, File, Error)) << Error;
    // The last colour's blue is the final byte of the file. A bounds check that is one byte too
    // strict would reject it.
    EXPECT_EQ(File.Palette[255], FColor(255, 9, 8, 255));
}

TEST(QuorlMeshFile, RowsSharingARecordParseTheSameBytes)
{
    FWriter Writer = MakeTwoObjectWriter();
    // The third object supplies the next distinct offset, at which the shared record's extent has
    // to end.
    Writer.AddObject("THIRD03", 9).Vertices = {{5, 6, 7}};
    FWriter::FLayout Layout;
    std::vector<uint8> Bytes = Writer.Build(&Layout);
    // Row 2 points at row 1's record; row 1's extent still ends at the next distinct offset.
    FWriter::PutInt32(Bytes, Layout.EntryTableOffset + 2 * FWriter::EntryRowBytes + 17, Layout.ObjectOffsets[0]);

    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Bytes, File, Error)) << Error;
    ASSERT_EQ(File.Objects.size(), 3u);
    EXPECT_EQ(File.Objects[1].Name, "QUAD02");
    // The name comes from the table row and the id from the record, so QUAD02 keeps its own name
    // but reports TRI01's 7.
    EXPECT_EQ(File.Objects[1].GeoId, 7);
    EXPECT_EQ(File.Objects[1].Offset, File.Objects[0].Offset);
    // Rows 1 and 2 now hold equal offsets. Taking simply the next row's offset would give row 1 an
    // extent of 0.
    EXPECT_EQ(File.Objects[0].Extent, Layout.ObjectOffsets[2] - Layout.ObjectOffsets[0]);
    EXPECT_EQ(File.Objects[1].Extent, File.Objects[0].Extent);
    // The shared record has one face; QUAD02's own record, which has two, is no longer reached.
    EXPECT_EQ(File.Objects[1].Faces.size(), 1u);
    EXPECT_EQ(File.Objects[2].Vertices[0], FIntVector(5, 6, 7));
}

TEST(QuorlMeshFile, VerticesMayRunPastTheExtentButNotTheFile)
{
    FWriter::FLayout Layout;
    std::vector<uint8> Bytes = MakeTwoObjectWriter().Build(&Layout);
    const int32 Object0 = Layout.ObjectOffsets[0];
    // No faces, and enough vertices to reach into the next object's record.
    const uint16 VertexCount = static_cast<uint16>((Layout.ObjectOffsets[1] - Object0 - 124) / 12 + 3);
    // The space behind TRI01's header is 211 - 124 = 87 bytes, room for 7 whole vertices. Adding 3
    // gives 10, which end at 124 + 120 = 244, past the extent of 211 but inside the file.
    FWriter::PutUInt16(Bytes, static_cast<std::size_t>(Object0 + 8), VertexCount);
    // With the face count left at 1 the parser would look for a FACE marker behind the enlarged
    // vertex list, in the middle of the next record.
    FWriter::PutUInt16(Bytes, static_cast<std::size_t>(Object0 + 10), 0);

    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Bytes, File, Error)) << Error;
    const FQuorlMeshObject& Object = File.Objects[0];
    EXPECT_EQ(Object.Vertices.size(), VertexCount);
    EXPECT_EQ(Object.ParsedSize, 124 + 12 * VertexCount);
    EXPECT_GT(Object.ParsedSize, Object.Extent);
}

TEST(QuorlMeshFile, FaceLargerThanItsCornersSkipsToItsDeclaredEnd)
{
    FWriter Writer;
    FWriter::FObject& Object = Writer.AddObject("PADDED");
    Object.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Seven extra bytes follow the corners and are counted in the declared size, 51 + 7 = 58. The
    // next face must be sought at that declared end; going by the corner count would look seven
    // bytes too early.
    Object.AddFace({0, 1, 2}, 1).PaddingBytes = 7;
    Object.AddFace({2, 1, 0}, 2);
    FWriter::FLayout Layout;
    const std::vector<uint8> Bytes = Writer.Build(&Layout);

    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Bytes, File, Error)) << Error;
    const FQuorlMeshObject& Parsed = File.Objects[0];
    ASSERT_EQ(Parsed.Faces.size(), 2u);
    EXPECT_EQ(Parsed.Faces[0].Size, 51 + 7);
    EXPECT_EQ(Parsed.Faces[1].Offset, Layout.FaceOffsets[0][1]);
    EXPECT_EQ(Parsed.Faces[1].ColorIndex, 2);
    // The padding counts as parsed, so the object still reaches exactly to the end of the file.
    EXPECT_EQ(Parsed.ParsedSize, Layout.FileSize - Layout.ObjectOffsets[0]);
}

TEST(QuorlMeshFile, NamesFillTheirFieldAndKeepHighBytesAsCharacters)
{
    FWriter Writer;
    // This fills the field right up to the object offset at byte 17 of the row, so reading must
    // stop at the field's width and not wait for a zero byte.
    Writer.AddObject("ABCDEFGHIJKLMNOPQ");       // 17 bytes, no terminator
    Writer.AddObject(std::string("CAF\xC9", 4)); // one byte 0xC9
    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Writer.Build(), File, Error)) << Error;
    EXPECT_EQ(File.Objects[0].Name, "ABCDEFGHIJKLMNOPQ");
    // The stored byte is taken as a character code and not copied as it is, so one byte in the
    // file becomes two in the string.
    EXPECT_EQ(File.Objects[1].Name, "CAF\xC3\x89"); // U+00C9 in UTF-8
}

TEST(QuorlMeshFile, ReadsThroughAnyLetterCaseAndReportsAMissingFile)
{
    const FTemporaryFolder Folder;
    Folder.WriteBytes("Geo/Vyr3d2.qrl", MakeTwoObjectWriter().Build());

    FQuorlMeshFile File;
    std::string Error;
    // Only the spelling differs from the file written above, in the folder name as well as in the
    // file name.
    const std::string Path = Folder.File("GEO/VYR3D2.QRL");
    ASSERT_TRUE(FQuorlMeshFile::Read(Path, File, Error)) << Error;
    // The path is kept as the caller wrote it and is not replaced by the spelling on disk.
    EXPECT_EQ(File.Path, Path);
    EXPECT_EQ(File.Objects.size(), 2u);

    const std::string Missing = Folder.File("GEO/none.qrl");
    // A file that cannot be read gets its own message, since there are no bytes to parse.
    EXPECT_FALSE(FQuorlMeshFile::Read(Missing, File, Error));
    EXPECT_EQ(Error, "Could not read Quorl mesh file '" + Missing + "'.");
}

TEST(QuorlMeshFile, FindsTheFirstObjectOfANameIgnoringCase)
{
    FWriter Writer;
    // The two names are equal once letter case is ignored, so the earlier one wins and the id
    // tells them apart.
    Writer.AddObject("Tower", 1);
    Writer.AddObject("TOWER", 2);
    FQuorlMeshFile File;
    std::string Error;
    ASSERT_TRUE(ParseBytes(Writer.Build(), File, Error)) << Error;
    ASSERT_NE(File.FindObjectByName("tower"), nullptr);
    EXPECT_EQ(File.FindObjectByName("tower")->GeoId, 1);
    // The whole name has to match; the first four letters of "tower" are not enough.
    EXPECT_EQ(File.FindObjectByName("towe"), nullptr);
}

TEST(QuorlMeshFile, KeepsWhatWasParsedBeforeAFault)
{
    FWriter::FLayout Layout;
    std::vector<uint8> Bytes = MakeTwoObjectWriter().Build(&Layout);
    // Breaks the marker of QUAD02's second face, the last face in the file, so the tables, TRI01
    // and QUAD02's first face have been read by then.
    Bytes[static_cast<std::size_t>(Layout.FaceOffsets[1][1])] = 'X';
    FQuorlMeshFile File;
    // A failed parse must overwrite whatever message the caller's string held before.
    std::string Error = "stale";
    EXPECT_FALSE(ParseBytes(Bytes, File, Error));
    EXPECT_NE(Error, "stale");
    EXPECT_EQ(File.Entries.size(), 3u);
    // An object joins the list only once it is complete. QUAD02 fails at its second face and is
    // left out, although its first face was good, so after a failure callers may find a partly
    // filled file.
    ASSERT_EQ(File.Objects.size(), 1u);
    EXPECT_EQ(File.Objects[0].Name, "TRI01");
}
