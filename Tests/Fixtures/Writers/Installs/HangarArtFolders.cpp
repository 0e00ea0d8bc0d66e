/*
 * Sets up an install folder and a project content folder and writes pictures, movie stubs and raw
 * bytes into them. The default constructor makes both inside its own temporary folder and points
 * the engine at the project through an environment variable; the other constructor works in
 * folders owned elsewhere. The write methods take whole paths, as InstallFile, ContentFile and
 * SlateFile return them, and a write reported as failed ends the process through Require.
 */
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include "Core/Image/PngWriter.h"
#include "Core/Math/Color.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
void Require(bool bDone, const std::string& Path)
{
    if (!bDone)
    {
        std::fprintf(stderr, "Test fixture could not write '%s'\n", Path.c_str());
        std::abort();
    }
}
} // namespace

FHangarArtFolders::FHangarArtFolders()
    : InstallRootPath(Folder.File("Install")), ContentRootPath(Folder.File("Project/Content"))
{
    // Stays empty in the other constructor, which leaves the environment to the owner of the
    // folders. As a member declared after Folder it is destroyed first, so the variable's scope
    // ends before the temporary folder's does.
    ProjectDir.emplace("VERTIGYRO_PROJECT_DIR", Folder.File("Project"));
    Folder.MakeFolder("Install");
    Folder.MakeFolder("Project/Content/Slate");
}

FHangarArtFolders::FHangarArtFolders(std::string InInstallRoot, std::string InContentRoot)
    : InstallRootPath(std::move(InInstallRoot)), ContentRootPath(std::move(InContentRoot))
{
    // Folders that already exist are accepted, so several of these objects may share one install.
    std::filesystem::create_directories(InstallRootPath);
    std::filesystem::create_directories(ContentRootPath + "/Slate");
}

std::string FHangarArtFolders::ContentFile(std::string_view Relative) const
{
    return ContentRootPath + "/" + std::string(Relative);
}

void FHangarArtFolders::WriteBitmap(const std::string& Path, int32 Width, int32 Height,
                                    std::vector<uint8> Indices) const
{
    FWindowsBitmapWriter Writer;
    Writer.Width = Width;
    Writer.Height = Height;
    Writer.Palette = FWindowsBitmapWriter::MakeTestPalette();
    // Pixel (3, 2) gets 3 + 14 = 17, and (249, 1) wraps from 256 to 6.
    if (Indices.empty())
    {
        for (int32 Y = 0; Y < Height; ++Y)
        {
            for (int32 X = 0; X < Width; ++X)
            {
                Indices.push_back(BitmapIndexAt(X, Y));
            }
        }
    }
    Writer.Picture = std::move(Indices);
    Require(Writer.SaveToFile(Path), Path);
}

uint32 FHangarArtFolders::BitmapColorOf(uint8 Index)
{
    return FWindowsBitmapWriter::MakeTestPalette()[Index].WithAlpha(255).ToPackedARGB();
}

void FHangarArtFolders::WritePng(const std::string& Path, int32 Width, int32 Height) const
{
    const std::vector<FColor> Pixels(static_cast<std::size_t>(Width) * Height, FColor(128, 128, 128, 255));
    Require(FPngWriter::WriteBgra8(Path, Width, Height, Pixels), Path);
}

void FHangarArtFolders::WriteMovie(const std::string& Path) const
{
    WriteBytes(Path, {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0});
}

void FHangarArtFolders::WriteBytes(const std::string& Path, const std::vector<uint8>& Bytes) const
{
    // Creates missing parents, so callers may name a file in a folder that does not exist yet.
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream Stream(Path, std::ios::binary | std::ios::trunc);
    Stream.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // A file that could not be opened also leaves the stream false and is caught here.
    Require(static_cast<bool>(Stream), Path);
}
