/*
 * Tests the page that lists city files, using real files in a temporary folder. The page gets
 * paths, shows a readable name for each and hands the chosen path to a callback. Input goes
 * through the Slate window, by pad and by keyboard. Without files the page has a help text and no
 * list, and Escape still cancels.
 */
#include "UI/Pickers/SVertigyroUserCityPicker.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "VertigyroRadoda/UI/Pickers/PickerPageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class UserCityPickerTest : public testing::Test
{
protected:
    void Show(std::vector<std::string> Files)
    {
        Page = SNew(SVertigyroUserCityPicker)
                   .CityFiles(std::move(Files))
                   .OnOpen_Lambda([this](const std::string& Path) { Opened.push_back(Path); })
                   .OnCancel_Lambda([this] { ++Cancels; });
        Window.Show(Page);
    }
    // Writes a city whose stored name may differ from its file name and returns the full path. A
    // failed write is reported with EXPECT, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::string WriteCity(const std::string& FileName, const std::string& StoredName)
    {
        FCityFileWriter Writer;
        Writer.CityName = StoredName;
        const std::string Path = Folder.File(FileName);
        EXPECT_TRUE(Writer.SaveToFile(Path)) << Path;
        return Path;
    }

    FTemporaryFolder Folder;
    FPickerPageWindow Window;
    std::shared_ptr<SVertigyroUserCityPicker> Page;
    std::vector<std::string> Opened;
    int32 Cancels = 0;
};
} // namespace

TEST_F(UserCityPickerTest, RowsShowReadableNamesInTheOrderGiven)
{
    const std::string Lakeside = WriteCity("lake.ux2", "  lakeside  ");
    // These four bytes are no complete city, so there is no stored name to read. The row's text is
    // made from "green_hill  city", where the underscore and the double space each become one
    // space.
    Folder.WriteFile("green_hill  city.ux2", "FORM");
    const std::string Broken = Folder.File("green_hill  city.ux2");
    Show({Lakeside, Broken});
    const std::vector<std::string> Texts = CollectTexts(Page);
    ASSERT_GE(Texts.size(), 3u);
    EXPECT_EQ(Texts[0], "Open An Urbanex File");
    EXPECT_EQ(Texts[1], "Lakeside");
    EXPECT_EQ(Texts[2], "Green Hill City") << "a broken file keeps its row, named from its file name";
    EXPECT_EQ(Page->GetItems()[1]->Path, Broken);
}

TEST_F(UserCityPickerTest, EnterOpensThePathAndEscapeCancels)
{
    const std::string First = WriteCity("a.ux2", "Alpha");
    const std::string Second = WriteCity("b.ux2", "Beta");
    Show({First, Second});
    // The pad press enters the list, Down moves to the second row and the keyboard's Enter opens
    // it, so both devices act on the same selection.
    Window.Pad(EKeys::Gamepad_FaceButton_Bottom);
    Window.Pad(EKeys::Gamepad_DPad_Down);
    Window.Key(EKeys::Enter);
    EXPECT_EQ(Opened, (std::vector<std::string>{Second}));
    Window.Key(EKeys::Escape);
    EXPECT_EQ(Cancels, 1);
}

TEST_F(UserCityPickerTest, AnEmptyFolderSaysWhereTheFilesGoAndOnlyCancels)
{
    Show({});
    const std::vector<std::string> Texts = CollectTexts(Page);
    ASSERT_GE(Texts.size(), 2u);
    // Calling rfind with position 0 can match at the start alone, so this tests the beginning of
    // the text and leaves the rest open.
    EXPECT_EQ(Texts[1].rfind("No .ux2 files found.\n\nThe original Vertigyro game files have to be in place.", 0), 0u)
        << Texts[1];
    EXPECT_EQ(Page->GetListView(), nullptr);
    Window.Key(EKeys::Enter);
    Page->OpenSelected();
    EXPECT_TRUE(Opened.empty());
    Window.Key(EKeys::Escape);
    EXPECT_EQ(Cancels, 1);
}
