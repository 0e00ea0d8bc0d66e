#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Text.h"
#include "UI/FrontEnd/VertigyroFrontEndPage.h"
#include "UI/InCity/VertigyroInputMappingList.h"
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include <memory>
#include <vector>

class ITableRow;
class STableViewBase;
class STextBlock;
class UVertigyroHangarArt;
struct FTableRowStyle;
struct FTableViewStyle;
template <typename ItemType> class SListView;

// The in-city controls page on the original input art: every binding with its command and key,
// a key another command also holds in red. A double click on a row, or Enter on the selected one,
// waits for the next key, mouse button or gamepad button (Escape leaves the binding alone). List
// All goes back to the top, Defaults puts the shipped bindings in the list, OK writes the list to
// the input settings and saves it, Cancel drops it. It switches no page itself.
class SVertigyroControlSettings : public SVertigyroNavigableMenu
{
public:
    SLATE_BEGIN_ARGS(SVertigyroControlSettings) : _Art(nullptr) {}
    SLATE_ARGUMENT(UVertigyroHangarArt*, Art)
    SLATE_EVENT(FSimpleDelegate, OnAccepted)
    SLATE_EVENT(FSimpleDelegate, OnCancelled)
    SLATE_END_ARGS()

    using FRowItem = std::shared_ptr<int32>;

    static constexpr const char* ArtName = "INPUT.BMP";
    static constexpr int32 NotArmed = -1;
    static inline const FLinearColor RowTextColor{0.1f, 0.11f, 0.1f, 1.0f};
    static inline const FLinearColor ArmedKeyColor{0.1f, 0.42f, 0.1f, 1.0f};
    static inline const FLinearColor ConflictKeyColor{0.6f, 0.08f, 0.08f, 1.0f};

    ~SVertigyroControlSettings() override;
    void Construct(const FArguments& InArgs);

    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    bool WantsRawKeys() const override { return ArmedIndex != NotArmed; }

    FText GetRowKeyText(int32 Index) const;
    FSlateColor GetRowKeyColor(int32 Index) const;
    void HandleRowDoubleClicked(FRowItem Item);
    FReply HandleListAllClicked();
    FReply HandleDefaultsClicked();
    FReply HandleOkClicked();
    FReply HandleCancelClicked();

    const FVertigyroInputMappingList& GetEditedMappings() const { return EditedMappings; }
    const std::vector<FRowItem>& GetRowItems() const { return RowItems; }
    const std::shared_ptr<SListView<FRowItem>>& GetMappingList() const { return MappingList; }
    const std::shared_ptr<STextBlock>& GetInstructionsText() const { return InstructionsText; }
    int32 GetArmedIndex() const { return ArmedIndex; }

private:
    void RebuildRowItems();
    void RefreshInstructions();
    std::shared_ptr<ITableRow> GenerateMappingRow(FRowItem Item, const std::shared_ptr<STableViewBase>& OwnerTable);
    void Arm(int32 Index);
    // The armed entry takes Key; the page goes back to idle.
    void Bind(const FKey& Key);
    void ApplyAndClose();
    void RestoreAndCancel();
    bool IsInList(int32 Index) const { return Index >= 0 && Index < static_cast<int32>(EditedMappings.size()); }

    UVertigyroHangarArt* Art = nullptr;
    FSimpleDelegate OnAccepted;
    FSimpleDelegate OnCancelled;
    FVertigyroInputMappingList EditedMappings;
    FVertigyroInputMappingList SnapshotMappings;
    std::vector<FRowItem> RowItems;
    std::shared_ptr<SListView<FRowItem>> MappingList;
    std::shared_ptr<STextBlock> InstructionsText;
    FVertigyroButtonStyleList ButtonStyles;
    std::shared_ptr<FTableViewStyle> ListStyle;
    std::shared_ptr<FTableRowStyle> RowStyle;
    int32 ArmedIndex = NotArmed;
};
