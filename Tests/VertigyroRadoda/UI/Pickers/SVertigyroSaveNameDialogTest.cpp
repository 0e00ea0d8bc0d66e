/*
 * Tests the dialog that names a saved game, with the name box focused as in real use. Text and
 * keys go through Slate to the box, and the dialog reports a name or a cancel through callbacks
 * that the fixture records. A blank name is refused with an error on the box, and just losing the
 * focus saves nothing.
 */
#include "UI/Pickers/SVertigyroSaveNameDialog.h"

#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "VertigyroRadoda/UI/Pickers/PickerPageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class SaveNameDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Dialog = SNew(SVertigyroSaveNameDialog)
                     .InitialName("Career - Harbor")
                     .OnSave_Lambda([this](const std::string& Name) { Saved.push_back(Name); })
                     .OnCancel_Lambda([this] { ++Cancels; });
        Window.Show(Dialog);
        // As the host does when the page opens.
        FPickerPageWindow::App().SetKeyboardFocus(Dialog->GetNameBox());
    }
    SEditableTextBox& Box() const { return *Dialog->GetNameBox(); }
    void Retype(const std::u32string& Text)
    {
        // With the whole text selected, the first typed character replaces it, so no earlier text
        // is left in front of the new name.
        Box().SelectAllText();
        Window.Type(Text);
    }

    FPickerPageWindow Window;
    std::shared_ptr<SVertigyroSaveNameDialog> Dialog;
    std::vector<std::string> Saved;
    int32 Cancels = 0;
};
} // namespace

TEST_F(SaveNameDialogTest, TheDefaultNameIsAllSelectedAndTypingReplacesIt)
{
    const std::vector<std::string> Texts = CollectTexts(Dialog);
    ASSERT_GE(Texts.size(), 2u);
    EXPECT_EQ(Texts[0], "Save A Vertigyro Game");
    EXPECT_EQ(Texts[1], "Name this saved game:");
    EXPECT_EQ(Box().GetText().ToString(), "Career - Harbor");
    EXPECT_EQ(Box().GetSelectionStart(), 0);
    // "Career - Harbor" has 15 characters, so 0 to 15 covers the whole name.
    EXPECT_EQ(Box().GetSelectionEnd(), 15);
    Window.Type(U"N");
    EXPECT_EQ(Box().GetText().ToString(), "N");
}

TEST_F(SaveNameDialogTest, BlanksShowTheErrorUntilAValidNameIsSaved)
{
    Retype(U"   ");
    Window.Key(EKeys::Enter);
    EXPECT_TRUE(Saved.empty());
    EXPECT_EQ(Box().GetError(), "Enter a name for the saved game.");
    EXPECT_EQ(Cancels, 0) << "the dialog stays";

    // Characters go to the focused widget, so the box is focused again before typing, wherever the
    // refused Enter left the focus.
    FPickerPageWindow::App().SetKeyboardFocus(Dialog->GetNameBox());
    Retype(U"  My Harbor");
    Window.Key(EKeys::Enter);
    EXPECT_EQ(Saved, (std::vector<std::string>{"  My Harbor"})) << "passed on exactly as typed";
    EXPECT_FALSE(Box().HasError());
}

TEST_F(SaveNameDialogTest, EscapeCancelsEvenWithTheErrorShown)
{
    Retype(U"  ");
    Dialog->Submit();
    ASSERT_TRUE(Box().HasError());
    Window.Key(EKeys::Escape);
    EXPECT_EQ(Cancels, 1);
    EXPECT_TRUE(Saved.empty());
}

TEST_F(SaveNameDialogTest, FocusLossCommitsNothing)
{
    Retype(U"Harbor Night");
    FPickerPageWindow::App().SetKeyboardFocus(Dialog);
    EXPECT_TRUE(Saved.empty());
    // The unsaved text is still in the box, and an explicit submit delivers it once.
    Dialog->Submit();
    EXPECT_EQ(Saved, (std::vector<std::string>{"Harbor Night"}));
}
