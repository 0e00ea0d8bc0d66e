/*
 * Checks loading of a root folder's figure data, palette and head images as one shared, read-only
 * cache. A load needs the figure file under X and a palette from a mesh file under GEO; the head
 * bitmap under BMP is optional. The outcome is kept per absolute root, failures included, so each
 * scenario takes a fresh temporary folder and the order of writing files and loading matters.
 */
#include "OriginalData/Figures/PrivAnimCache.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"
#include "Fixtures/Writers/Files/QuorlBitmapWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// One figure with one part and a one-pose clip is enough for the figure file to parse.
void WriteFigures(const FTemporaryFolder& Folder, std::string_view Relative)
{
    FDfFileWriter Writer;
    Writer.AddFigure("Blonde", 1, {{.Kind = 2, .Name = "body", .Parent = ""}}, {{"1Wal", "walk"}});
    Writer.AddClipPoses("walk", 1, 1, 1, {{0, 0, -40, 0, 0, 0}});
    Folder.WriteBytes(Relative, Writer.Build());
}

void WriteMeshFile(const FTemporaryFolder& Folder, std::string_view Relative)
{
    FQuorlMeshFileWriter Mesh;
    Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CUBE", 1));
    Folder.WriteBytes(Relative, Mesh.Build());
}

// Images 0..5, image k being k + 1 pixels wide.
void WriteHeads(const FTemporaryFolder& Folder, std::string_view Relative)
{
    FQuorlBitmapWriter Bitmap;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        // The width identifies the image: id 4 must come back 5 pixels wide.
        Bitmap.Images.push_back(
            FQuorlBitmapWriter::MakeImage(Index + 1, 1, std::vector<uint8>(static_cast<std::size_t>(Index + 1), 7)));
    }
    Folder.WriteBytes(Relative, Bitmap.Build());
}
} // namespace

TEST(PrivAnimCacheTest, ReadsARootOnceAndSharesIt)
{
    FTemporaryFolder Folder;
    WriteFigures(Folder, "X/privanim.df");
    WriteMeshFile(Folder, "geo/VYR3D2.QRL");
    WriteHeads(Folder, "bmp/vyr3d.bmp");

    std::string Error;
    const std::shared_ptr<const FPrivAnimCache> Cache = LoadPrivAnimCache(Folder.Path(), Error);
    ASSERT_NE(Cache, nullptr) << Error;
    EXPECT_EQ(Cache->Data.Figures.size(), 1u);
    // The mesh file is the only one here written with this palette, so the palette must have been
    // read from it.
    EXPECT_EQ(Cache->Palette, FQuorlMeshFileWriter::MakeDefaultPalette());
    ASSERT_EQ(Cache->HeadImages.size(), 2u) << "ids 4 and 5 of the head table are in the bitmap";
    EXPECT_EQ(Cache->HeadImages.at(4).Width, 5);
    EXPECT_EQ(Cache->HeadImages.at(5).Width, 6);

    // With X gone a second read would fail, and a path through X/.. can match only if it is
    // reduced as text.
    std::filesystem::remove_all(Folder.File("X"));
    EXPECT_EQ(LoadPrivAnimCache(Folder.Path() + "/X/..", Error), Cache) << "the same absolute root, not read again";
}

TEST(PrivAnimCacheTest, AFailedRootIsRememberedUntilRestart)
{
    FTemporaryFolder Folder;
    std::string Error;
    // The figure file and the palette are both missing, and the figure file is the one reported,
    // so it is looked for first.
    EXPECT_EQ(LoadPrivAnimCache(Folder.Path(), Error), nullptr);
    EXPECT_EQ(Error, "privanim.df not found under '" + Folder.Path() + "/X'.");

    // The root now has both files it needs, yet the remembered failure must win.
    WriteFigures(Folder, "X/PRIVANIM.DF");
    WriteMeshFile(Folder, "GEO/vyr3d1.qrl");
    EXPECT_EQ(LoadPrivAnimCache(Folder.Path(), Error), nullptr) << "the disk is not read again";
    EXPECT_EQ(Error, "privanim data under '" + Folder.Path() +
                         "' previously failed to load: privanim.df not found under '" + Folder.Path() + "/X'.")
        << "the first cause and its path are kept";

    FTemporaryFolder NoPalette;
    WriteFigures(NoPalette, "X/privanim.df");
    EXPECT_EQ(LoadPrivAnimCache(NoPalette.Path(), Error), nullptr);
    EXPECT_EQ(Error, "No GEO CMAP palette found under '" + NoPalette.Path() + "/GEO'.");
    WriteMeshFile(NoPalette, "GEO/vyr3d1.qrl");
    EXPECT_EQ(LoadPrivAnimCache(NoPalette.Path(), Error), nullptr);
    EXPECT_EQ(Error, "privanim data under '" + NoPalette.Path() +
                         "' previously failed to load: No GEO CMAP palette found under '" + NoPalette.Path() + "/GEO'.")
        << "each root keeps its own first cause";

    FTemporaryFolder NoHeads;
    WriteFigures(NoHeads, "X/privanim.df");
    WriteMeshFile(NoHeads, "GEO/VYR3D3.QRL");
    NoHeads.WriteFile("BMP/VYR3D.BMP", "not a bitmap");
    const std::shared_ptr<const FPrivAnimCache> Cache = LoadPrivAnimCache(NoHeads.Path(), Error);
    ASSERT_NE(Cache, nullptr) << Error;
    EXPECT_TRUE(Cache->HeadImages.empty()) << "an undecodable bitmap only leaves the heads empty";
}
