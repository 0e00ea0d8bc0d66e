/*
 * Builds a column of text rows with button hotspots laid over them and turns mouse and keyboard
 * input into one action per row. Construct fixes the row count, and from then on input works on
 * row numbers: GetRowAction translates a row to an action, whose number in turn picks the label.
 * Selecting and activating are separate steps that meet in CurrentRow. SelectRow writes it,
 * ActivateCurrentRow sends its action through OnAction, and the labels compare themselves with it
 * whenever their colour is evaluated.
 */
#include "UI/InCity/SVertigyroSettingsMenu.h"

#include "Slate/Input/Events.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <algorithm>

namespace
{
constexpr int32 LabelFontPx = 26;
constexpr float RowPitch = 40.0f;
constexpr float RowHeight = 26.0f;
// Without the City Settings row the column starts one pitch lower.
constexpr float ColumnTopWithCitySettings = 64.0f;
// The difference of exactly one RowPitch keeps an action at the same height in both layouts.
// Options has its top at 114 either way: as row 1 from 64 (64 + 10 + 40) or as row 0 from 104 (104
// + 10).
constexpr float ColumnTopWithoutCitySettings = 104.0f;
const FSlateRect ArtRect(50, 10, 393, 443);
const FLinearColor LitLabelColor(234.0f / 255.0f, 239.0f / 255.0f, 154.0f / 255.0f, 1.0f);
const FLinearColor UnlitLabelColor(128.0f / 255.0f, 133.0f / 255.0f, 74.0f / 255.0f, 1.0f);

FSlateRect RowRect(float Left, float Right, float ColumnTop, int32 Row)
{
    const float Top = ColumnTop + 10.0f + RowPitch * static_cast<float>(Row);
    return FSlateRect(Left, Top, Right, Top + RowHeight);
}
} // namespace

SVertigyroSettingsMenu::~SVertigyroSettingsMenu() = default;

const FText& SVertigyroSettingsMenu::GetRowLabel(int32 ActionIndex)
{
    // Indexed by the enum's numeric value, so the order here must match
    // EVertigyroSettingsMenuAction. Being static, the table outlives the call, which is what lets
    // the function return a reference.
    static const FText Labels[ActionCount] = {
        NSLOCTEXT("VertigyroSettingsMenu", "CitySettings", "City Settings"),
        NSLOCTEXT("VertigyroSettingsMenu", "Options", "Options"),
        NSLOCTEXT("VertigyroSettingsMenu", "Sound", "Sound"),
        NSLOCTEXT("VertigyroSettingsMenu", "Controls", "Controls"),
        NSLOCTEXT("VertigyroSettingsMenu", "SaveGame", "Save Game"),
        NSLOCTEXT("VertigyroSettingsMenu", "SaveGameAs", "Save Game As"),
        NSLOCTEXT("VertigyroSettingsMenu", "LeaveCity", "Leave City"),
        NSLOCTEXT("VertigyroSettingsMenu", "Continue", "Continue"),
    };
    static const FText Empty;
    return ActionIndex >= 0 && ActionIndex < ActionCount ? Labels[ActionIndex] : Empty;
}

EVertigyroSettingsMenuAction SVertigyroSettingsMenu::GetRowAction(int32 Row) const
{
    // With City Settings hidden the rows shift by one: row 0 is Options (1) and row 6 is Continue
    // (7). The clamp keeps the cast inside the enum, so a row 7 in that layout would give 8 and be
    // held at 7.
    const int32 Action = std::clamp(Row + (bShowCitySettings ? 0 : 1), 0, ActionCount - 1);
    return static_cast<EVertigyroSettingsMenuAction>(Action);
}

FLinearColor SVertigyroSettingsMenu::GetRowColor(int32 Row) const
{
    return Row == CurrentRow ? LitLabelColor : UnlitLabelColor;
}

void SVertigyroSettingsMenu::Construct(const FArguments& InArgs)
{
    OnAction = InArgs._OnAction;
    // Set before the rows are built, because GetRowAction reads it to pick each label.
    bShowCitySettings = InArgs._bShowCitySettings;
    RowCount = bShowCitySettings ? ActionCount : ActionCount - 1;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPageSlot(*Canvas, ArtRect, MakeArtImage(InArgs._Art, ArtName));
    const float ColumnTop = bShowCitySettings ? ColumnTopWithCitySettings : ColumnTopWithoutCitySettings;
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        // The label ignores the mouse so that it cannot block the hotspot sharing its row. Its
        // colour is a callback, so moving CurrentRow relights the column without rebuilding it.
        AddPageSlot(*Canvas, RowRect(152, 393, ColumnTop, Row),
                    SNew(STextBlock)
                        .Visibility(EVisibility::HitTestInvisible)
                        .Text(GetRowLabel(static_cast<int32>(GetRowAction(Row))))
                        .Font(MakePageFont(LabelFontPx, true))
                        .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda(
                            [this, Row] { return FSlateColor(GetRowColor(Row)); })));
    }
    // The hotspots are the only items, so the menu base's item index is the row.
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        AddPageSlot(*Canvas, RowRect(70, 380, ColumnTop, Row),
                    MakeHotspotButton(FOnClicked::CreateLambda(
                                          [this, Row]
                                          {
                                              // Selection has to come first, as ActivateCurrentRow
                                              // takes its action from CurrentRow. On the row
                                              // already lit SelectRow returns early and the
                                              // activation still runs.
                                              SelectRow(Row);
                                              ActivateCurrentRow();
                                              return FReply::Handled();
                                          }),
                                      FSimpleDelegate::CreateLambda([this, Row] { SelectRow(Row); }), ButtonStyles,
                                      // On the 310 x 26 hotspot: 70 to 280 across, 3 above to 4 below, radius 8.
                                      std::make_shared<FVertigyroMenuFocusOutline>(
                                          4.0f / 13.0f, 7.0f / 31.0f, -3.0f / 26.0f, 28.0f / 31.0f, 30.0f / 26.0f)));
    }
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

void SVertigyroSettingsMenu::SelectRow(int32 ItemIndex)
{
    if (ItemIndex < 0 || ItemIndex >= RowCount || ItemIndex == CurrentRow)
    {
        return;
    }
    CurrentRow = ItemIndex;
    PlayFrontEndUiSound("menu");
}

void SVertigyroSettingsMenu::ActivateCurrentRow()
{
    OnAction.ExecuteIfBound(GetRowAction(CurrentRow));
}

FReply SVertigyroSettingsMenu::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    const EVertigyroListNavigation Step = GetListNavigation(Key);
    if (Step != EVertigyroListNavigation::None)
    {
        SelectRow(StepListIndex(Step, CurrentRow, RowCount));
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        ActivateCurrentRow();
        return FReply::Handled();
    }
    if (Key == EKeys::Escape)
    {
        // Reported directly, without moving CurrentRow, so Escape gives the same result whichever
        // row is lit.
        OnAction.ExecuteIfBound(EVertigyroSettingsMenuAction::Continue);
        return FReply::Handled();
    }
    // The spelled-out return type keeps the lambda returning a reference into the static label
    // table; a deduced type would copy the text. Searching by row rather than by action leaves a
    // hidden City Settings out of the match.
    const int32 Row = FindRowByInitial(Key, RowCount,
                                       [this](int32 Candidate) -> const FText&
                                       { return GetRowLabel(static_cast<int32>(GetRowAction(Candidate))); });
    if (Row < 0)
    {
        return FReply::Unhandled();
    }
    // An initial only lights its row; Enter or a click is still needed to activate it.
    SelectRow(Row);
    return FReply::Handled();
}
