#pragma once

#include "Core/Math/Box2D.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <memory>
#include <vector>

// Attached to a focusable widget to shape the outline drawn around it while it is current:
// corners as fractions of the widget's size (outside 0..1 for an outline larger than the
// widget) and a corner radius as a fraction of its height.
class FVertigyroMenuFocusOutline : public ISlateMetaData
{
public:
    SLATE_METADATA_TYPE(FVertigyroMenuFocusOutline, ISlateMetaData)

    FVertigyroMenuFocusOutline(float InCornerRadiusFraction, float InLeft, float InTop, float InRight, float InBottom)
        : CornerRadiusFraction(InCornerRadiusFraction), Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
    {
    }

    float CornerRadiusFraction = 0.0f;
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 1.0f;
    float Bottom = 1.0f;
};

// The base of every menu and dialog: lets a gamepad drive a screen laid out for the mouse. The
// menu keeps the keyboard focus and tracks one current item among its descendants (a button,
// check box, slider, combo box, list view or text box, known by widget type name), moves it by
// direction with a spatial search, presses it with the bottom face button, lets directions and
// confirmations reach it in an edit mode, and outlines it while the gamepad is in use.
// Keyboard keys are the derived screens' own (their OnKeyDown).
class SVertigyroNavigableMenu : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroNavigableMenu) {}
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    enum class EItemKind : uint8
    {
        None,
        Button,
        CheckBox,
        Slider,
        ComboBox,
        ListView,
        TextBox,
    };

    static constexpr float OutlineWidth = 2.0f;
    static constexpr float DefaultOutlineCornerRadius = 3.0f;
    // A cursor move up to this far (squared) is jitter and keeps the outline.
    static constexpr double MouseJitterSquared = 4.0;

    void Construct(const FArguments& InArgs);

    FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FNavigationReply OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent) override;
    bool SupportsKeyboardFocus() const override { return true; }

    // Told the index (in walk order) of the item that has just become current. Screens whose
    // rows are their first items highlight the row here.
    virtual void SelectRow(int32 ItemIndex) { (void)ItemIndex; }
    // True: every gamepad key goes to OnKeyDown unchanged, the right face button as Escape.
    virtual bool WantsRawKeys() const { return false; }

    // Walks the screen again and answers the current item, making the first item current when
    // the current one is gone. Null on a screen without items.
    std::shared_ptr<SWidget> ResolveFocusedItem();
    // The items below Widget in depth-first layout order; their geometries go to ItemGeometries.
    void CollectFocusableItems(const std::shared_ptr<SWidget>& Widget, const FGeometry& Geometry,
                               std::vector<std::shared_ptr<SWidget>>& OutItems);
    void MoveFocus(const FVector2D& Direction, uint32 UserIndex);
    // The best item from Current in Direction (screen axes, y down); Current when there is none.
    static int32 FindItemInDirection(const std::vector<FBox2D>& ItemRects, int32 CurrentIndex,
                                     const FVector2D& Direction);
    void ActivateFocusedItem(uint32 UserIndex);
    // A key down and up (no modifiers, not a repeat) through the application's input processing.
    void SendSyntheticKey(const FKey& Key, uint32 UserIndex);

    static EItemKind GetItemKind(const SWidget& Widget);
    std::shared_ptr<SWidget> GetFocusedItem() const { return FocusedItem.lock(); }
    bool IsEditingItem() const { return bEditingItem; }
    bool IsGamepadNavigation() const { return bGamepadNavigation; }

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    struct FItemGeometry
    {
        const SWidget* Widget = nullptr;
        FGeometry Geometry;
    };

    void WalkItems(std::vector<std::shared_ptr<SWidget>>& OutItems);
    // Resolves over a fresh walk left in OutItems; true in bOutRowSelected when the first item
    // was made current (the screen may have changed its page in SelectRow).
    std::shared_ptr<SWidget> ResolveFocusedItem(std::vector<std::shared_ptr<SWidget>>& OutItems, bool& bOutRowSelected);
    const FGeometry* FindItemGeometry(const SWidget* Item) const;
    void ScrollIntoView(const std::shared_ptr<SWidget>& Item) const;
    // A replaced page stays out of its window and must not take focus from the next one.
    bool IsInWindow() const;
    void FocusMenu(uint32 UserIndex);
    void FocusItem(uint32 UserIndex, const std::shared_ptr<SWidget>& Item);
    FReply SendKeyToSelf(const FGeometry& MyGeometry, const FKey& Key, uint32 UserIndex);

    std::weak_ptr<SWidget> FocusedItem;
    // The items of the last walk with the geometry they had, in walk order.
    std::vector<FItemGeometry> ItemGeometries;
    bool bEditingItem = false;
    bool bGamepadNavigation = false;
    bool bSendingSyntheticKey = false;
};
