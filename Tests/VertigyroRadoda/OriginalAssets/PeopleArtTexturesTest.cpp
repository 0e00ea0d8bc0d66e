/*
 * Takes the shared PEOPLE1 loader through a missing file, a bitmap of the wrong size and a good
 * sheet, all in one folder and in that order. A failure must give a message and must not stick
 * once the file changes, while a success is kept and handed out again.
 */
#include "OriginalAssets/PeopleArtTextures.h"

#include "Render/Texture/Texture2D.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WindowsBitmapWriter.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <gtest/gtest.h>

TEST(PeopleArtTexturesTest, AFailedSheetIsReadAgainOnceItsFileChanges)
{
    FTemporaryFolder Folder;
    UTexture2D* Texture = nullptr;
    std::string Error;
    EXPECT_FALSE(LoadSharedPeople1Texture(Folder.Path(), Texture, Error));
    EXPECT_NE(Error, "");

    // A file of another size than the good sheet's, so the change shows within the same second.
    FWindowsBitmapWriter Narrow;
    // The bitmap itself is readable, so the refusal comes from the size check: 300 pixels wide
    // instead of 324.
    Narrow.Width = 300;
    Narrow.Height = 99;
    Narrow.Picture.assign(300 * 99, 1);
    Narrow.Palette = FWindowsBitmapWriter::MakeTestPalette();
    ASSERT_TRUE(Narrow.SaveToFile(Folder.File("BMP/PEOPLE1.BMP")));
    EXPECT_FALSE(LoadSharedPeople1Texture(Folder.Path(), Texture, Error));
    EXPECT_NE(Error.find("decoded to 300x99"), std::string::npos) << Error;

    WritePeople1Sheet(Folder);
    ASSERT_TRUE(LoadSharedPeople1Texture(Folder.Path(), Texture, Error)) << Error;
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetSizeX(), 324);
    UTexture2D* Again = nullptr;
    EXPECT_TRUE(LoadSharedPeople1Texture(Folder.Path(), Again, Error));
    EXPECT_EQ(Again, Texture) << "a good sheet is made once";
}
