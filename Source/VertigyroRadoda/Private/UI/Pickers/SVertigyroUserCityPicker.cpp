#include "UI/Pickers/SVertigyroUserCityPicker.h"

#include "Core/Files/Paths.h"
#include "Input/Keys.h"
#include "OriginalData/OriginalDataRoots.h"
#include "Slate/Input/Events.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "UI/Pickers/VertigyroPickerFrame.h"

namespace
{
constexpr int32 RowFontPx = 14;
constexpr float RowHeight = 30.0f;
const FLinearColor SelectedRowColor(0.20f, 0.34f, 0.55f, 0.45f);
const char* const SelectSound = "menu";
} // namespace

SVertigyroUserCityPicker::~SVertigyroUserCityPicker() = default;

std::string SVertigyroUserCityPicker::MakeRowCaption(const std::string& Path)
{
    return FPaths::GetBaseFilename(Path);
}

void SVertigyroUserCityPicker::Construct(const FArguments& InArgs)
{
    CityFiles = InArgs._CityFiles;
    OnOpen = InArgs._OnOpen;
    OnCancel = InArgs._OnCancel;
    UVertigyroHangarArt* const Art = InArgs._Art;

    std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    AddPickerFrame(*Canvas, Art, NSLOCTEXT("VertigyroUserCityPicker", "Title", "Open An Urbanex File"));
    if (CityFiles.empty())
    {
        const FText Empty =
            FText::Format(NSLOCTEXT("VertigyroUserCityPicker", "NoCities", "No .ux2 files found.\n\n{0}"),
                          MakeMissingOriginalGameDataText());
        AddPageSlot(*Canvas, VertigyroPickerFrame::ListRect, MakePickerEmptyText(Art, Empty));
    }
    else
    {
        List = SNew(SScrollBox);
        for (int32 Row = 0; Row < static_cast<int32>(CityFiles.size()); ++Row)
        {
            List->AddSlot()[MakeRow(Art, Row)];
        }
        AddPageSlot(*Canvas, VertigyroPickerFrame::ListRect, List);
    }
    AddPickerOpenButton(*Canvas, Art, NSLOCTEXT("VertigyroUserCityPicker", "Ok", "OK"),
                        FOnClicked::CreateLambda(
                            [this]
                            {
                                OpenSelected();
                                return FReply::Handled();
                            }),
                        ButtonStyles);
    AddPickerCancelButton(*Canvas, Art,
                          FOnClicked::CreateLambda(
                              [this]
                              {
                                  OnCancel.ExecuteIfBound();
                                  return FReply::Handled();
                              }),
                          ButtonStyles);
    SVertigyroNavigableMenu::Construct(SVertigyroNavigableMenu::FArguments()[MakeScaledPage(Canvas)]);
}

std::shared_ptr<SWidget> SVertigyroUserCityPicker::MakeRow(UVertigyroHangarArt* Art, int32 Row)
{
    std::shared_ptr<SButton> Button =
        MakeArtButton(Art, FText::FromString(MakeRowCaption(CityFiles[static_cast<std::size_t>(Row)])), RowFontPx,
                      FOnClicked::CreateLambda(
                          [this, Row]
                          {
                              // A click on another row only selects it; a second click opens it.
                              if (Row == SelectedRow)
                              {
                                  OpenSelected();
                              }
                              else
                              {
                                  SelectCity(Row);
                              }
                              return FReply::Handled();
                          }),
                      ButtonStyles);
    RowButtons.push_back(Button);
    return SNew(SBorder)
        .BorderImage(FCoreStyle::Get().GetBrush("WhiteBrush"))
        .BorderBackgroundColor(TAttribute<FSlateColor>::CreateLambda(
            [this, Row] { return FSlateColor(Row == SelectedRow ? SelectedRowColor : FLinearColor::Transparent); }))
        .Padding(FMargin(4.0f, 1.0f, 4.0f, 1.0f))[SNew(SBox).HeightOverride(std::optional<float>(RowHeight))[Button]];
}

void SVertigyroUserCityPicker::SelectCity(int32 Row)
{
    if (Row < 0 || Row >= static_cast<int32>(CityFiles.size()) || Row == SelectedRow)
    {
        return;
    }
    SelectedRow = Row;
    PlayFrontEndUiSound(SelectSound);
    if (List)
    {
        List->ScrollDescendantIntoView(RowButtons[static_cast<std::size_t>(Row)]);
    }
}

void SVertigyroUserCityPicker::OpenSelected()
{
    if (SelectedRow >= 0 && SelectedRow < static_cast<int32>(CityFiles.size()))
    {
        OnOpen.ExecuteIfBound(CityFiles[static_cast<std::size_t>(SelectedRow)]);
    }
}

FReply SVertigyroUserCityPicker::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    if (Key == EKeys::Escape)
    {
        OnCancel.ExecuteIfBound();
        return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
        OpenSelected();
        return FReply::Handled();
    }
    const EVertigyroListNavigation Step = GetListNavigation(Key);
    if (Step == EVertigyroListNavigation::None)
    {
        return FReply::Unhandled();
    }
    const int32 Next = StepListIndex(Step, SelectedRow, static_cast<int32>(CityFiles.size()));
    if (Next >= 0)
    {
        SelectCity(Next);
    }
    return FReply::Handled();
}
