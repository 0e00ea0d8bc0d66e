#include "UI/Pickers/SVertigyroUserCityPicker.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void CollectTexts(const std::shared_ptr<SWidget>& Widget, std::vector<std::string>& Out)
{
    if (Widget->GetType() == FName("STextBlock"))
    {
        Out.push_back(static_cast<const STextBlock&>(*Widget).GetText().ToString());
    }
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        CollectTexts(Widget->GetChildAt(Index), Out);
    }
}
} // namespace

TEST(UserCityPickerTest, TitleAsksForAnUrbanexFile)
{
    SVertigyroUserCityPicker::FArguments Args;
    Args.CityFiles({"/install/cities/harbor.ux2"});
    const std::shared_ptr<SVertigyroUserCityPicker> Picker =
        MakeSlateDecl<SVertigyroUserCityPicker>("SVertigyroUserCityPicker") <<= Args;
    std::vector<std::string> Texts;
    CollectTexts(Picker, Texts);
    ASSERT_FALSE(Texts.empty());
    EXPECT_EQ(Texts.front(), "Open An Urbanex File");
}
