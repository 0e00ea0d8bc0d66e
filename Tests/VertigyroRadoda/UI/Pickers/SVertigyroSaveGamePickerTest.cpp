#include "UI/Pickers/SVertigyroSaveGamePicker.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Input/Keys.h"
#include "Slate/Input/Events.h"

#include <gtest/gtest.h>

TEST(SaveGamePickerTest, OnAnEmptyPageEnterOpensNothingAndEscapeCancels)
{
    struct FCase
    {
        const FKey* Key;
        bool bHandled;
        int32 Cancels;
    };
    const FCase Cases[] = {{&EKeys::Enter, true, 0}, {&EKeys::Escape, true, 1}, {&EKeys::Tab, false, 0}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Key->ToString());
        int32 Cancels = 0;
        SVertigyroSaveGamePicker::FArguments Args;
        Args.OnCancel_Lambda([&Cancels] { ++Cancels; });
        const std::shared_ptr<SVertigyroSaveGamePicker> Picker =
            MakeSlateDecl<SVertigyroSaveGamePicker>("SVertigyroSaveGamePicker") <<= Args;
        const FReply Reply = Picker->OnKeyDown(FGeometry(), FKeyEvent(*Case.Key, FModifierKeysState(), 0, false));
        EXPECT_EQ(Reply.IsEventHandled(), Case.bHandled);
        EXPECT_EQ(Cancels, Case.Cancels);
    }
}
