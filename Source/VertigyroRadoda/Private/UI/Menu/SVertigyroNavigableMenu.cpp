/*
 * Turns gamepad input into moves, presses and edits on a page of ordinary Slate widgets. Key and
 * navigation events end in MoveFocus or ActivateFocusedItem, and both first walk the page again
 * through ResolveFocusedItem, so they act on the widgets shown now and not on a remembered list.
 * The current item is held weakly and is separate from the keyboard focus, which stays on the menu
 * except while a combo box, text box or list view is being edited. ItemGeometries belongs to the
 * latest walk and matches its item list index for index. Handlers called along the way may replace
 * the page, so the methods that call them hold a shared pointer to the menu, and focus is taken
 * only while it is still in a window.
 */
#include "UI/Menu/SVertigyroNavigableMenu.h"

#include "Core/Strings/CaseRules.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SComboBoxBase.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/SWindow.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace
{
const FLinearColor OutlineColor(1.0f, 0.8f, 0.15f, 1.0f);
const FLinearColor EditingOutlineColor(0.2f, 1.0f, 0.8f, 1.0f);

// Items ahead by no more than this are level with the current one.
constexpr double MinForwardDistance = 1.0;
// Distance ahead counts in full and sideways offset at a quarter, while a gap across the direction
// counts four times, so an item in the same row or column usually beats a nearer diagonal one.
constexpr double SidewaysWeight = 0.25;
constexpr double GapWeight = 4.0;

FKeyEvent MakePlainKeyEvent(const FKey& Key, uint32 UserIndex)
{
    return FKeyEvent(Key, FModifierKeysState(), UserIndex, false);
}

FVector2D CentreOf(const FBox2D& Rect)
{
    return (Rect.Min + Rect.Max) * 0.5;
}

// The type name is compared without regard to case. It is only a filter: callers that need the
// concrete class still do a dynamic_cast and check the result.
bool IsSameType(const SWidget& Widget, const char* TypeName)
{
    return EqualsIgnoreCase(Widget.GetType().ToString(), TypeName);
}
} // namespace

void SVertigyroNavigableMenu::Construct(const FArguments& InArgs)
{
    SetContent(InArgs._Content);
}

// Anything not recognised here is None, which makes the walk look inside it for items instead of
// stopping at it.
SVertigyroNavigableMenu::EItemKind SVertigyroNavigableMenu::GetItemKind(const SWidget& Widget)
{
    // A page has few type names and is walked at every move: each name is classified once.
    static std::unordered_map<FName, EItemKind> KindsByType;
    const FName& TypeName = Widget.GetType();
    if (const auto Found = KindsByType.find(TypeName); Found != KindsByType.end())
    {
        return Found->second;
    }
    const std::string Type = TypeName.ToString();
    EItemKind Kind = EItemKind::None;
    if (EqualsIgnoreCase(Type, "SButton"))
    {
        Kind = EItemKind::Button;
    }
    else if (EqualsIgnoreCase(Type, "SCheckBox"))
    {
        Kind = EItemKind::CheckBox;
    }
    else if (EqualsIgnoreCase(Type, "SVertigyroCheckupSlider"))
    {
        Kind = EItemKind::Slider;
    }
    else if (EqualsIgnoreCase(Type, "SEditableTextBox"))
    {
        // The combo box and list view below are matched by prefix because they are templates, and
        // their type names can carry the item type after the base name.
        Kind = EItemKind::TextBox;
    }
    else if (StartsWithIgnoreCase(Type, "SComboBox"))
    {
        Kind = EItemKind::ComboBox;
    }
    else if (StartsWithIgnoreCase(Type, "SListView"))
    {
        Kind = EItemKind::ListView;
    }
    // None is stored too, so plain layout widgets, the bulk of a page, also skip the string
    // comparisons next time.
    KindsByType.emplace(TypeName, Kind);
    return Kind;
}

// Section: keys, the mouse and navigation

FReply SVertigyroNavigableMenu::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    const bool bGamepadKey = Key.IsGamepadKey();
    // Keys made by SendSyntheticKey are keyboard keys that come back through this method. Without
    // this test, the first arrow sent to a combo box would count as keyboard use and hide the
    // outline.
    if (!bSendingSyntheticKey)
    {
        bGamepadNavigation = bGamepadKey;
    }
    if (!bGamepadKey)
    {
        // Keyboard keys go on to the focused widget and then to the derived screen's OnKeyDown.
        return FReply::Unhandled();
    }
    // A handler may replace the page while the key is being delivered.
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    const uint32 UserIndex = InKeyEvent.GetUserIndex();
    if (WantsRawKeys())
    {
        // In raw mode the current item is neither moved nor pressed, and the result of OnKeyDown
        // is passed back as it is.
        return Key == EKeys::Gamepad_FaceButton_Right ? SendKeyToSelf(MyGeometry, EKeys::Escape, UserIndex)
                                                      : OnKeyDown(MyGeometry, InKeyEvent);
    }
    if (Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_DPad_Up ||
        Key == EKeys::Gamepad_DPad_Down)
    {
        const FVector2D Direction = Key == EKeys::Gamepad_DPad_Left    ? FVector2D(-1.0, 0.0)
                                    : Key == EKeys::Gamepad_DPad_Right ? FVector2D(1.0, 0.0)
                                    : Key == EKeys::Gamepad_DPad_Up    ? FVector2D(0.0, -1.0)
                                                                       : FVector2D(0.0, 1.0);
        MoveFocus(Direction, UserIndex);
        return FReply::Handled();
    }
    if (Key == EKeys::Gamepad_FaceButton_Bottom)
    {
        // A held button repeats. Acting on repeats would flip edit mode on and off, so they are
        // swallowed: reported as handled, with nothing done.
        if (!InKeyEvent.IsRepeat())
        {
            ActivateFocusedItem(UserIndex);
        }
        return FReply::Handled();
    }
    if (Key == EKeys::Gamepad_FaceButton_Right)
    {
        if (!InKeyEvent.IsRepeat())
        {
            // Resolving first clears edit mode if the drop-down has already closed by itself. The
            // press then backs out of the page instead of being spent on an edit that is over.
            ResolveFocusedItem();
            if (bEditingItem)
            {
                if (FSlateApplication::IsInitialized())
                {
                    // Closes an open drop-down without choosing from it; the focus then returns to
                    // the menu so that directions move between items again.
                    FSlateApplication::Get().DismissAllMenus();
                }
                bEditingItem = false;
                FocusMenu(UserIndex);
            }
            else if (!IsSameType(*this, "SVertigyroMainMenu"))
            {
                // The main menu's Escape quits; only the keyboard reaches it.
                SendKeyToSelf(MyGeometry, EKeys::Escape, UserIndex);
            }
        }
        return FReply::Handled();
    }
    return FReply::Unhandled();
}

FReply SVertigyroNavigableMenu::SendKeyToSelf(const FGeometry& MyGeometry, const FKey& Key, uint32 UserIndex)
{
    // Calls the handler directly rather than through the application, so the key reaches this
    // screen whatever widget has the focus.
    return OnKeyDown(MyGeometry, MakePlainKeyEvent(Key, UserIndex));
}

FReply SVertigyroNavigableMenu::OnPreviewMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
    // A click ends the gamepad edit, whichever widget it lands on. It is left unhandled so that
    // the widget under the cursor still receives it.
    bEditingItem = false;
    return FReply::Unhandled();
}

FReply SVertigyroNavigableMenu::OnMouseMove(const FGeometry&, const FPointerEvent& MouseEvent)
{
    // The outline goes only when the squared distance exceeds the limit of 4: a move of (2, 0)
    // gives 4 and keeps it, while (2, 1) gives 5 and hides it.
    if (MouseEvent.GetCursorDelta().SizeSquared() > MouseJitterSquared)
    {
        bGamepadNavigation = false;
    }
    return FReply::Unhandled();
}

FNavigationReply SVertigyroNavigableMenu::OnNavigation(const FGeometry& MyGeometry,
                                                       const FNavigationEvent& InNavigationEvent)
{
    // Directions the engine derives from a controller are handled here, apart from the D-pad keys
    // that OnPreviewKeyDown takes. Navigation from other sources keeps the default behaviour.
    if (InNavigationEvent.GetNavigationGenesis() != EUINavigationGenesis::Controller)
    {
        return SCompoundWidget::OnNavigation(MyGeometry, InNavigationEvent);
    }
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    bGamepadNavigation = true;
    const uint32 UserIndex = InNavigationEvent.GetUserIndex();
    switch (InNavigationEvent.GetNavigationType())
    {
    case EUINavigation::Left:
        MoveFocus(FVector2D(-1.0, 0.0), UserIndex);
        break;
    case EUINavigation::Right:
        MoveFocus(FVector2D(1.0, 0.0), UserIndex);
        break;
    case EUINavigation::Up:
        MoveFocus(FVector2D(0.0, -1.0), UserIndex);
        break;
    case EUINavigation::Down:
        MoveFocus(FVector2D(0.0, 1.0), UserIndex);
        break;
    // Next, Previous and other kinds move nothing, but they are still stopped below.
    default:
        break;
    }
    // The engine's own focus search must not move focus off the menu.
    return FNavigationReply::Stop();
}

// Section: the walk and the current item

void SVertigyroNavigableMenu::CollectFocusableItems(const std::shared_ptr<SWidget>& Widget, const FGeometry& Geometry,
                                                    std::vector<std::shared_ptr<SWidget>>& OutItems)
{
    // A hidden or disabled container drops its whole subtree, so the items inside it cannot become
    // current.
    if (!Widget || Widget == SNullWidget::NullWidget || !Widget->GetVisibility().IsVisible() || !Widget->IsEnabled())
    {
        return;
    }
    const EItemKind Kind = GetItemKind(*Widget);
    if (Kind == EItemKind::Slider)
    {
        const auto* const Slider = dynamic_cast<const SVertigyroCheckupSlider*>(Widget.get());
        // A locked slider is left out entirely, so directional moves pass over it.
        if (Slider && Slider->IsLocked())
        {
            return;
        }
    }
    if (Kind != EItemKind::None)
    {
        const FVector2D& Size = Geometry.GetLocalSize();
        // An item with no area has no useful place in the spatial search and nothing to outline.
        // It is skipped, and its children are not searched either.
        if (Size.X > 0.0 && Size.Y > 0.0)
        {
            // Both lists must grow together: MoveFocus reads ItemGeometries with an index into
            // OutItems.
            OutItems.push_back(Widget);
            ItemGeometries.push_back(FItemGeometry{Widget.get(), Geometry});
        }
        // The walk stops at an item, so widgets inside a list view or a button are never items of
        // their own.
        return;
    }
    FArrangedChildren Arranged(EVisibility::Visible);
    // Arranging the children here gives positions for the present layout, even for widgets that
    // have not been painted yet.
    Widget->ArrangeChildren(Geometry, Arranged);
    for (const FArrangedWidget& Child : Arranged)
    {
        CollectFocusableItems(Child.Widget, Child.Geometry, OutItems);
    }
}

void SVertigyroNavigableMenu::WalkItems(std::vector<std::shared_ptr<SWidget>>& OutItems)
{
    ItemGeometries.clear();
    OutItems.clear();
    // Clearing a vector keeps its capacity, so the size reached by earlier walks serves as the
    // estimate for this one.
    OutItems.reserve(ItemGeometries.capacity());
    CollectFocusableItems(shared_from_this(), GetCachedGeometry(), OutItems);
}

const FGeometry* SVertigyroNavigableMenu::FindItemGeometry(const SWidget* Item) const
{
    const auto Found = std::find_if(ItemGeometries.begin(), ItemGeometries.end(),
                                    [Item](const FItemGeometry& Entry) { return Entry.Widget == Item; });
    // The pointer leads into ItemGeometries and is valid only until the next walk.
    return Found != ItemGeometries.end() ? &Found->Geometry : nullptr;
}

std::shared_ptr<SWidget> SVertigyroNavigableMenu::ResolveFocusedItem()
{
    std::vector<std::shared_ptr<SWidget>> Items;
    bool bRowSelected = false;
    return ResolveFocusedItem(Items, bRowSelected);
}

// Keeps the current item if the new walk still finds it, and otherwise falls back to the first
// one. The fallback calls SelectRow, which may change the page, so Items can be out of date when
// bOutRowSelected is true.
std::shared_ptr<SWidget> SVertigyroNavigableMenu::ResolveFocusedItem(std::vector<std::shared_ptr<SWidget>>& Items,
                                                                     bool& bOutRowSelected)
{
    bOutRowSelected = false;
    WalkItems(Items);
    const std::shared_ptr<SWidget> Current = FocusedItem.lock();
    if (Current && std::find(Items.begin(), Items.end(), Current) != Items.end())
    {
        if (bEditingItem && GetItemKind(*Current) == EItemKind::ComboBox)
        {
            const auto* const Combo = dynamic_cast<const SComboBoxBase*>(Current.get());
            // A drop-down can close without going through this class, for example after a click
            // elsewhere. Edit mode would then send the next direction to a closed box instead of
            // moving on.
            if (!Combo || !Combo->IsOpen())
            {
                bEditingItem = false;
            }
        }
        return Current;
    }
    // The edited item has left the page, or was never there, so edit mode must not carry over to
    // its replacement.
    bEditingItem = false;
    FocusedItem.reset();
    if (Items.empty())
    {
        return nullptr;
    }
    const std::shared_ptr<SWidget> First = Items.front();
    // Set before SelectRow, so an override that asks for the current item gets the new one.
    FocusedItem = First;
    bOutRowSelected = true;
    SelectRow(0);
    return First;
}

// Section: moving and activating

void SVertigyroNavigableMenu::MoveFocus(const FVector2D& Direction, uint32 UserIndex)
{
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    std::vector<std::shared_ptr<SWidget>> Items;
    bool bRowSelected = false;
    const std::shared_ptr<SWidget> Current = ResolveFocusedItem(Items, bRowSelected);
    if (!Current)
    {
        return;
    }
    if (bEditingItem)
    {
        if (GetItemKind(*Current) == EItemKind::Slider)
        {
            if (auto* const Slider = dynamic_cast<SVertigyroCheckupSlider*>(Current.get()))
            {
                // Sliders take the direction directly and need neither keyboard focus nor a
                // synthetic key.
                Slider->ApplyAnalogInput(Direction);
            }
            return;
        }
        const FKey Arrow = Direction.X < 0.0    ? EKeys::Left
                           : Direction.X > 0.0  ? EKeys::Right
                           : Direction.Y >= 0.0 ? EKeys::Down
                                                : EKeys::Up;
        // The arrow goes to whatever has the keyboard focus, which ActivateFocusedItem gave to the
        // item when editing began.
        SendSyntheticKey(Arrow, UserIndex);
        return;
    }
    // The walk the resolve made still holds unless the screen reacted to its first row.
    if (bRowSelected)
    {
        WalkItems(Items);
    }
    std::vector<FBox2D> Rects;
    Rects.reserve(Items.size());
    // Stays -1 if SelectRow replaced the page and the current item is not in the second walk. The
    // search then answers the first item, or -1 on an empty page.
    int32 CurrentIndex = -1;
    for (std::size_t Index = 0; Index < Items.size(); ++Index)
    {
        const FGeometry& Geometry = ItemGeometries[Index].Geometry;
        const FVector2D Position = Geometry.GetAbsolutePosition();
        // Local size times scale gives the size on screen: an item 100 wide at scale 1.5 covers
        // 150. Items under different scales can then be compared.
        Rects.emplace_back(Position, Position + Geometry.GetLocalSize() * static_cast<double>(Geometry.Scale));
        if (Items[Index] == Current)
        {
            CurrentIndex = static_cast<int32>(Index);
        }
    }
    const int32 Found = FindItemInDirection(Rects, CurrentIndex, Direction);
    if (Found < 0 || Found >= static_cast<int32>(Items.size()))
    {
        return;
    }
    const std::shared_ptr<SWidget>& Target = Items[static_cast<std::size_t>(Found)];
    FocusedItem = Target;
    // SelectRow may replace this page. FocusMenu comes afterwards and does nothing once the menu
    // is out of its window, so the new page keeps the focus.
    SelectRow(Found);
    ScrollIntoView(Target);
    FocusMenu(UserIndex);
}

// Scores each item lying ahead and takes the lowest. Going down from a box spanning x 0 to 100, y
// 0 to 20, a box with the same x at y 40 to 60 scores 40. One at x 120 to 220, y 20 to 40 is only
// 20 ahead, but adds 30 for its sideways offset of 120 and 80 for its gap of 20. It scores 130 and
// loses.
int32 SVertigyroNavigableMenu::FindItemInDirection(const std::vector<FBox2D>& ItemRects, int32 CurrentIndex,
                                                   const FVector2D& Direction)
{
    const int32 Count = static_cast<int32>(ItemRects.size());
    if (CurrentIndex < 0 || CurrentIndex >= Count)
    {
        return Count > 0 ? 0 : -1;
    }
    const FBox2D& Current = ItemRects[static_cast<std::size_t>(CurrentIndex)];
    const FVector2D Centre = CentreOf(Current);
    const bool bHorizontal = Direction.X != 0.0;
    int32 Best = CurrentIndex;
    double BestScore = std::numeric_limits<double>::infinity();
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (Index == CurrentIndex)
        {
            continue;
        }
        const FBox2D& Item = ItemRects[static_cast<std::size_t>(Index)];
        const FVector2D Offset = CentreOf(Item) - Centre;
        const double Forward = Direction.X * Offset.X + Direction.Y * Offset.Y;
        // Written as a negated test so that a NaN distance is rejected as well.
        if (!(Forward > MinForwardDistance))
        {
            continue;
        }
        // Positive when the two do not overlap across the direction.
        const double Gap = bHorizontal ? std::max(Current.Min.Y - Item.Max.Y, Item.Min.Y - Current.Max.Y)
                                       : std::max(Item.Min.X - Current.Max.X, Current.Min.X - Item.Max.X);
        const double Sideways = std::fabs(Direction.Y * Offset.X - Direction.X * Offset.Y);
        const double Score = Sideways * SidewaysWeight + Forward + GapWeight * std::max(Gap, 0.0);
        // The strict comparison gives a tie to the item that comes first in walk order.
        if (Score < BestScore)
        {
            BestScore = Score;
            Best = Index;
        }
    }
    return Best;
}

void SVertigyroNavigableMenu::ScrollIntoView(const std::shared_ptr<SWidget>& Item) const
{
    // Goes on past the first scroll box, since with nested boxes each one may have to scroll
    // before the item shows.
    for (std::shared_ptr<SWidget> Ancestor = Item->GetParentWidget(); Ancestor; Ancestor = Ancestor->GetParentWidget())
    {
        if (IsSameType(*Ancestor, "SScrollBox"))
        {
            if (auto* const ScrollBox = dynamic_cast<SScrollBox*>(Ancestor.get()))
            {
                ScrollBox->ScrollDescendantIntoView(Item, false, EDescendantScrollDestination::IntoView, 0.0f);
            }
        }
    }
}

// Buttons and check boxes are pressed at once; the other kinds enter edit mode on the first press.
// A second press leaves it again, except in a list view, where it confirms the row and editing
// goes on until the right face button or a mouse press ends it.
void SVertigyroNavigableMenu::ActivateFocusedItem(uint32 UserIndex)
{
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    const std::shared_ptr<SWidget> Item = ResolveFocusedItem();
    if (!Item)
    {
        return;
    }
    const EItemKind Kind = GetItemKind(*Item);
    if (Kind == EItemKind::Button || Kind == EItemKind::CheckBox)
    {
        const FGeometry* const Found = FindItemGeometry(Item.get());
        // Copied because the key handlers may start another walk, which would empty the vector
        // that Found points into.
        const FGeometry Geometry = Found ? *Found : Item->GetCachedGeometry();
        const FKeyEvent Space = MakePlainKeyEvent(EKeys::SpaceBar, UserIndex);
        // Slate presses a button on the key down and by default clicks it on the key up, so both
        // are sent. They go straight to the item, and the keyboard focus stays on the menu.
        Item->OnKeyDown(Geometry, Space);
        Item->OnKeyUp(Geometry, Space);
        return;
    }
    if (Kind == EItemKind::ListView && bEditingItem)
    {
        // Enter goes to the screen's own OnKeyDown, not to the list view.
        SendKeyToSelf(GetCachedGeometry(), EKeys::Enter, UserIndex);
        return;
    }
    // Remembered before the flip, because the steps below depend on whether this press starts or
    // ends the edit.
    const bool bWasEditing = bEditingItem;
    bEditingItem = !bEditingItem;
    if (Kind == EItemKind::ComboBox || Kind == EItemKind::TextBox)
    {
        // The item must have the focus before the Enter, which the application delivers to the
        // focused widget.
        FocusItem(UserIndex, Item);
        // The Enter opens or closes a drop-down; a text box only commits with it on the way out.
        if (Kind == EItemKind::ComboBox || bWasEditing)
        {
            SendSyntheticKey(EKeys::Enter, UserIndex);
        }
        if (bWasEditing)
        {
            FocusMenu(UserIndex);
        }
        return;
    }
    if (Kind == EItemKind::ListView && bEditingItem)
    {
        FocusItem(UserIndex, Item);
    }
    else
    {
        // Only a slider gets here. It is driven by direct calls, so the menu keeps the focus both
        // on entering and on leaving the edit.
        FocusMenu(UserIndex);
    }
}

void SVertigyroNavigableMenu::SendSyntheticKey(const FKey& Key, uint32 UserIndex)
{
    if (!FSlateApplication::IsInitialized())
    {
        return;
    }
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    // The old value is restored rather than false, so a key sent from inside another one's handler
    // does not clear the flag too early.
    const bool bWasSending = bSendingSyntheticKey;
    bSendingSyntheticKey = true;
    FSlateApplication& Application = FSlateApplication::Get();
    const FKeyEvent Event = MakePlainKeyEvent(Key, UserIndex);
    Application.ProcessKeyDownEvent(Event);
    Application.ProcessKeyUpEvent(Event);
    // This writes to the menu after the handlers have run, which is why KeepAlive must last until
    // here.
    bSendingSyntheticKey = bWasSending;
}

// Section: focus

bool SVertigyroNavigableMenu::IsInWindow() const
{
    if (!FSlateApplication::IsInitialized())
    {
        return false;
    }
    std::shared_ptr<const SWidget> Root = shared_from_this();
    // Climbs to the topmost parent. A page that has been taken down ends at a root that is not one
    // of the application's windows.
    while (const std::shared_ptr<SWidget> Parent = Root->GetParentWidget())
    {
        Root = Parent;
    }
    const std::vector<std::shared_ptr<SWindow>>& Windows = FSlateApplication::Get().GetTopLevelWindows();
    return std::any_of(Windows.begin(), Windows.end(),
                       [&Root](const std::shared_ptr<SWindow>& Window) { return Window.get() == Root.get(); });
}

void SVertigyroNavigableMenu::FocusMenu(uint32 UserIndex)
{
    if (IsInWindow())
    {
        FSlateApplication::Get().SetUserFocus(UserIndex, shared_from_this(), EFocusCause::Navigation);
    }
}

void SVertigyroNavigableMenu::FocusItem(uint32 UserIndex, const std::shared_ptr<SWidget>& Item)
{
    if (IsInWindow())
    {
        FSlateApplication::Get().SetUserFocus(UserIndex, Item, EFocusCause::Navigation);
    }
}

// Section: paint

int32 SVertigyroNavigableMenu::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                       const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                       int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const int32 MaxLayer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
                                                    InWidgetStyle, bParentEnabled);
    const std::shared_ptr<SWidget> Item = FocusedItem.lock();
    // The cached geometry used below means something only once the item has been painted, so a new
    // item gets its outline after its first paint.
    if (!bGamepadNavigation || !Item || !Item->GetVisibility().IsVisible() || !Item->HasBeenPainted())
    {
        return MaxLayer;
    }
    const FSlateRenderTransform& MenuToScreen = AllottedGeometry.AccumulatedRenderTransform;
    if (!MenuToScreen.IsInvertible())
    {
        return MaxLayer;
    }
    const FGeometry& ItemGeometry = Item->GetCachedGeometry();
    // Goes from the item to the screen and back into the menu's own space, because the box is
    // drawn with the menu's geometry. This takes in any scaling or scrolling between the two.
    const FSlateRenderTransform ItemToMenu =
        MenuToScreen.Inverse().Concatenate(ItemGeometry.AccumulatedRenderTransform);
    const FVector2D Size = ItemGeometry.GetLocalSize();
    const std::shared_ptr<FVertigyroMenuFocusOutline> Tag = Item->GetMetaData<FVertigyroMenuFocusOutline>();
    // The tag's fractions are of the item's size: a Left of -0.1 on an item 200 wide starts the
    // outline 20 units outside its left edge.
    const FVector2D LocalMin = Tag ? FVector2D(Tag->Left * Size.X, Tag->Top * Size.Y) : FVector2D::ZeroVector;
    const FVector2D LocalMax = Tag ? FVector2D(Tag->Right * Size.X, Tag->Bottom * Size.Y) : Size;
    const FVector2D Corner0 = ItemToMenu.TransformPoint(LocalMin);
    const FVector2D Corner1 = ItemToMenu.TransformPoint(LocalMax);
    // The item's height is measured in menu space before the fraction applies: 40 high at half
    // scale is 20, and a fraction of 0.5 gives a radius of 10.
    const double Radius = Tag ? Tag->CornerRadiusFraction * ItemToMenu.TransformVector(FVector2D(0.0, Size.Y)).Size()
                              : DefaultOutlineCornerRadius;
    // A mirroring transform can swap the corners, so they are sorted to keep the box size from
    // going negative.
    const FVector2D Min = FVector2D::Min(Corner0, Corner1);
    const FVector2D Max = FVector2D::Max(Corner0, Corner1);
    if (Min.ContainsNaN() || Max.ContainsNaN() || !std::isfinite(Radius))
    {
        return MaxLayer;
    }
    const FSlateRoundedBoxBrush Outline(FLinearColor::Transparent, static_cast<float>(Radius),
                                        bEditingItem ? EditingOutlineColor : OutlineColor, OutlineWidth);
    FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 1, AllottedGeometry.ToPaintGeometry(Min, Max - Min),
                               &Outline);
    // One layer above the children, and returned so that whatever is painted next goes above the
    // outline.
    return MaxLayer + 1;
}
