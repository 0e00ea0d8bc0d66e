#pragma once

#include "Core/CoreTypes.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A temporary original install ("Install") and project ("Project", whose content folder the
// engine reads while this lives) for tests of the menu art.
class FHangarArtFolders
{
public:
    FHangarArtFolders();
    // Art written into an install and a project content folder that another fixture owns and
    // has pointed the engine at.
    FHangarArtFolders(std::string InInstallRoot, std::string InContentRoot);

    std::string InstallRoot() const { return InstallRootPath; }
    std::string ContentFile(std::string_view Relative) const;
    // The content folder's "Slate", where replacement pictures live.
    std::string SlateFile(std::string_view Name) const { return ContentFile("Slate/" + std::string(Name)); }
    std::string InstallFile(std::string_view Relative) const { return InstallRootPath + "/" + std::string(Relative); }

    // An 8-bit bitmap of the test palette; without Indices pixel (x, y) has index BitmapIndexAt(x, y).
    void WriteBitmap(const std::string& Path, int32 Width, int32 Height, std::vector<uint8> Indices = {}) const;
    static uint8 BitmapIndexAt(int32 X, int32 Y) { return static_cast<uint8>((X + 7 * Y) % 250); }
    // The colour the reader makes of a test-palette index (opaque).
    static uint32 BitmapColorOf(uint8 Index);
    // A grey PNG.
    void WritePng(const std::string& Path, int32 Width, int32 Height) const;
    // Just enough of an MP4 file for the media player's checks.
    void WriteMovie(const std::string& Path) const;
    void WriteBytes(const std::string& Path, const std::vector<uint8>& Bytes) const;

private:
    FTemporaryFolder Folder;
    std::optional<FScopedEnvironmentVariable> ProjectDir;
    std::string InstallRootPath;
    std::string ContentRootPath;
};
