/*
 * Checks that a bitmap is found under either bmp or BMP below the root, whatever the case of the
 * name asked for, and that a missing file, an empty name or an empty root gives an empty path.
 */
#include "OriginalData/Images/OriginalBitmapFile.h"

#include "Core/Files/FileManager.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST(OriginalBitmapFile, FindsAFileInEitherFolderCaseAndNothingWithoutRootOrName)
{
    const FTemporaryFolder Folder;
    const std::string Root = Folder.File("Install");
    Folder.WriteFile("Install/bmp/dash5.bmp", "x");
    Folder.WriteFile("Install/BMP/VYR3D.BMP", "y");

    const std::string Dash = FindOriginalBitmapFile(Root, "DASH5.BMP");
    EXPECT_TRUE(IFileManager::Get().FileExists(Dash)) << Dash;
    EXPECT_EQ(FindOriginalBitmapFile(Root, "vyr3d.bmp"), Folder.File("Install/BMP/vyr3d.bmp"));
    EXPECT_EQ(FindOriginalBitmapFile(Root, "MISSING.BMP"), "");
    EXPECT_EQ(FindOriginalBitmapFile(Root, ""), "");
    EXPECT_EQ(FindOriginalBitmapFile("", "DASH5.BMP"), "");
}
