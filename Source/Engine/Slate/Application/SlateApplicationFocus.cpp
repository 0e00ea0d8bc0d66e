/*
 * Builds widget paths from a screen position or from parent links, keeps keyboard focus per user
 * in UserFocus, and moves it by direction or tab order. Paths run from the root to the deepest
 * widget, so a forward loop previews and a backward loop bubbles. Key routing and navigation both
 * start at the focused widget, and navigation ends in SetUserFocus. UserFocus holds weak pointers,
 * so an entry can outlive its widget and then reads as no focus. Handlers may move focus
 * themselves, so the map is written before they are called.
 */
#include "Slate/Application/SlateApplication.h"

// Sections: paths, focus, navigation.

#include "Slate/Widgets/SWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Section: paths

FWidgetPath FSlateApplication::LocateWidgetsUnder(const FVector2D& Position) const
{
    // Menus are tried before windows, and both lists from the back, so the later entry wins where
    // several overlap.
    FWidgetPath Path;
    for (auto It = Menus.rbegin(); It != Menus.rend(); ++It)
    {
        if (HitTestWidget(FArrangedWidget{It->Content, GetMenuGeometry(*It)}, Position, Path))
        {
            return Path;
        }
    }
    for (auto It = Windows.rbegin(); It != Windows.rend(); ++It)
    {
        if (HitTestWidget(FArrangedWidget{*It, (*It)->GetWindowGeometry(ApplicationScale)}, Position, Path))
        {
            return Path;
        }
    }
    return Path;
}

FWidgetPath FSlateApplication::GetPathToWidget(const std::shared_ptr<SWidget>& Widget) const
{
    // Following the parent links gives the deepest widget first, hence the reversal. A null widget
    // gives an empty path.
    FWidgetPath Path;
    for (std::shared_ptr<SWidget> Walk = Widget; Walk; Walk = Walk->GetParentWidget())
    {
        Path.Widgets.push_back(FArrangedWidget{Walk, Walk->GetCachedGeometry()});
    }
    std::reverse(Path.Widgets.begin(), Path.Widgets.end());
    return Path;
}

bool FSlateApplication::RouteToFocusPath(uint32 UserIndex,
                                         const std::function<FReply(SWidget&, const FGeometry&)>& Handler,
                                         const std::function<FReply(SWidget&, const FGeometry&)>* Preview)
{
    // With no live focus the event goes to the game viewport, and with no viewport either it
    // counts as unhandled.
    std::shared_ptr<SWidget> Focused = GetUserFocusedWidget(UserIndex);
    if (!Focused)
    {
        Focused = GetGameViewportWidget();
    }
    if (!Focused)
    {
        return false;
    }
    // The path is taken once and holds shared pointers, so its widgets stay alive and the walk
    // keeps its order even if a handler moves focus.
    const FWidgetPath Path = GetPathToWidget(Focused);
    if (Preview)
    {
        // Preview runs from the root down, so a parent can take a key before its child. A handled
        // preview ends the routing and the bubbling pass below never starts.
        for (const FArrangedWidget& Arranged : Path.Widgets)
        {
            const FReply Reply = (*Preview)(*Arranged.Widget, Arranged.Geometry);
            if (Reply.IsEventHandled())
            {
                ProcessReply(Reply, Path, nullptr, UserIndex);
                return true;
            }
        }
    }
    for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend(); ++It)
    {
        const FReply Reply = Handler(*It->Widget, It->Geometry);
        if (Reply.IsEventHandled())
        {
            ProcessReply(Reply, Path, nullptr, UserIndex);
            return true;
        }
    }
    return false;
}

// Section: focus

std::shared_ptr<SWidget> FSlateApplication::GetUserFocusedWidget(uint32 UserIndex) const
{
    const auto Found = UserFocus.find(UserIndex);
    return Found != UserFocus.end() ? Found->second.lock() : nullptr;
}

bool FSlateApplication::IsFocusedByAnyUser(const SWidget* Widget) const
{
    return std::any_of(UserFocus.begin(), UserFocus.end(),
                       [Widget](const auto& Entry) { return Entry.second.lock().get() == Widget; });
}

bool FSlateApplication::SetUserFocus(uint32 UserIndex, const std::shared_ptr<SWidget>& Widget, EFocusCause Cause)
{
    if (!Widget)
    {
        ClearUserFocus(UserIndex, Cause);
        return true;
    }
    if (!Widget->SupportsKeyboardFocus() || !Widget->GetVisibility().IsVisible() || !Widget->IsEnabled())
    {
        return false;
    }
    const std::shared_ptr<SWidget> Previous = GetUserFocusedWidget(UserIndex);
    if (Previous == Widget)
    {
        return true;
    }
    // The map changes first, so a widget asking about focus inside OnFocusLost already sees the
    // new state. If that handler moves focus elsewhere, the check after it keeps this widget from
    // being told of focus it no longer has; the call still returns true.
    UserFocus[UserIndex] = Widget;
    const FFocusEvent Event(Cause, UserIndex);
    if (Previous)
    {
        Previous->OnFocusLost(Event);
    }
    // The new widget may pass focus on in its reply.
    if (GetUserFocusedWidget(UserIndex) == Widget)
    {
        const FReply Reply = Widget->OnFocusReceived(Widget->GetCachedGeometry(), Event);
        if (Reply.IsEventHandled())
        {
            ProcessReply(Reply, GetPathToWidget(Widget), nullptr, UserIndex);
        }
    }
    return true;
}

void FSlateApplication::ClearUserFocus(uint32 UserIndex, EFocusCause Cause)
{
    const std::shared_ptr<SWidget> Previous = GetUserFocusedWidget(UserIndex);
    UserFocus.erase(UserIndex);
    if (Previous)
    {
        Previous->OnFocusLost(FFocusEvent(Cause, UserIndex));
    }
}

void FSlateApplication::SetAllUserFocus(const std::shared_ptr<SWidget>& Widget, EFocusCause Cause)
{
    // Each user is looked up again after the one before, since focus handlers may change the
    // map; no list is built, so handing focus back every frame costs no allocation.
    SetUserFocus(0, Widget, Cause);
    for (auto Next = UserFocus.upper_bound(0); Next != UserFocus.end();)
    {
        // Copied out because the call can erase the entry Next points at. Searching by number
        // still works then: with users 0, 1 and 3, the loop looks above 0, finds 1, looks above 1
        // and finds 3.
        const uint32 User = Next->first;
        SetUserFocus(User, Widget, Cause);
        Next = UserFocus.upper_bound(User);
    }
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause Cause)
{
    // Without a viewport focus stays as it is; passing null on would clear it instead.
    if (const std::shared_ptr<SWidget> Viewport = GetGameViewportWidget())
    {
        SetAllUserFocus(Viewport, Cause);
    }
}

// Section: navigation

bool FSlateApplication::ProcessNavigation(uint32 UserIndex, EUINavigation Navigation, EUINavigationGenesis Genesis)
{
    const std::shared_ptr<SWidget> Focused = GetUserFocusedWidget(UserIndex);
    if (!Focused)
    {
        return false;
    }
    const FNavigationEvent Event(Modifiers, UserIndex, Navigation, Genesis);
    const FWidgetPath Path = GetPathToWidget(Focused);
    // Asks the focused widget first, then its parents. Stop consumes the move with focus
    // unchanged, Explicit ends the walk whether or not its recipient takes focus, and other rules
    // pass the question up.
    for (auto It = Path.Widgets.rbegin(); It != Path.Widgets.rend(); ++It)
    {
        const FNavigationReply Reply = It->Widget->OnNavigation(It->Geometry, Event);
        switch (Reply.GetBoundaryRule())
        {
        case EUINavigationRule::Stop:
            return true;
        case EUINavigationRule::Explicit:
            return Reply.GetFocusRecipient() &&
                   SetUserFocus(UserIndex, Reply.GetFocusRecipient(), EFocusCause::Navigation);
        default:
            break;
        }
    }
    const std::shared_ptr<SWidget> Target = FindNavigationTarget(Focused, Navigation);
    return Target && SetUserFocus(UserIndex, Target, EFocusCause::Navigation);
}

namespace
{
void CollectFocusable(const std::shared_ptr<SWidget>& Widget, std::vector<std::shared_ptr<SWidget>>& Out)
{
    // A hidden or disabled widget cuts off its whole subtree, whereas one that is merely
    // unfocusable or unpainted is left out while its children are still visited. Next and Previous
    // follow the resulting order, parents before children.
    if (!Widget || !Widget->GetVisibility().IsVisible() || !Widget->IsEnabled())
    {
        return;
    }
    if (Widget->SupportsKeyboardFocus() && Widget->HasBeenPainted())
    {
        Out.push_back(Widget);
    }
    for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
    {
        CollectFocusable(Widget->GetChildAt(Index), Out);
    }
}
} // namespace

std::shared_ptr<SWidget> FSlateApplication::FindNavigationTarget(const std::shared_ptr<SWidget>& From,
                                                                 EUINavigation Navigation) const
{
    // The search stays within the window (or menu) the focused widget is in.
    std::shared_ptr<SWidget> Root = From;
    while (Root->GetParentWidget())
    {
        Root = Root->GetParentWidget();
    }
    std::vector<std::shared_ptr<SWidget>> Candidates;
    CollectFocusable(Root, Candidates);
    const auto Self = std::find(Candidates.begin(), Candidates.end(), From);
    if (Navigation == EUINavigation::Next || Navigation == EUINavigation::Previous)
    {
        if (Candidates.empty())
        {
            return nullptr;
        }
        const std::ptrdiff_t Count = static_cast<std::ptrdiff_t>(Candidates.size());
        std::ptrdiff_t Index = Self == Candidates.end() ? -1 : Self - Candidates.begin();
        // Both directions wrap. With three candidates, Next from 2 gives 3 % 3 = 0, and Previous
        // from 0 gives (0 - 1 + 3) % 3 = 2; adding Count keeps the remainder from going negative.
        Index = Navigation == EUINavigation::Next ? (Index + 1) % Count : (Index - 1 + Count) % Count;
        return Candidates[static_cast<std::size_t>(Index)];
    }
    // Spatial: among the widgets wholly beyond the focused one's edge in that direction, the
    // nearest, with distance off the axis counting double.
    const FSlateRect FromRect = From->GetCachedGeometry().GetRenderBoundingRect();
    const FVector2D FromCentre((FromRect.Left + FromRect.Right) * 0.5, (FromRect.Top + FromRect.Bottom) * 0.5);
    constexpr float EdgeTolerance = 0.5f;
    std::shared_ptr<SWidget> Best;
    double BestScore = std::numeric_limits<double>::max();
    for (const std::shared_ptr<SWidget>& Candidate : Candidates)
    {
        if (Candidate == From)
        {
            continue;
        }
        const FSlateRect Rect = Candidate->GetCachedGeometry().GetRenderBoundingRect();
        const FVector2D Centre((Rect.Left + Rect.Right) * 0.5, (Rect.Top + Rect.Bottom) * 0.5);
        bool bBeyond = false;
        double Along = 0.0;
        double Across = 0.0;
        switch (Navigation)
        {
        case EUINavigation::Left:
            // The tolerance lets edges that overlap slightly count as beyond. If FromRect.Left is
            // 100, a Rect.Right of 100.4 passes, and its Along of -0.4 is raised to 0 in the
            // score.
            bBeyond = Rect.Right <= FromRect.Left + EdgeTolerance;
            Along = FromRect.Left - Rect.Right;
            Across = std::fabs(Centre.Y - FromCentre.Y);
            break;
        case EUINavigation::Right:
            bBeyond = Rect.Left >= FromRect.Right - EdgeTolerance;
            Along = Rect.Left - FromRect.Right;
            Across = std::fabs(Centre.Y - FromCentre.Y);
            break;
        case EUINavigation::Up:
            bBeyond = Rect.Bottom <= FromRect.Top + EdgeTolerance;
            Along = FromRect.Top - Rect.Bottom;
            Across = std::fabs(Centre.X - FromCentre.X);
            break;
        default:
            bBeyond = Rect.Top >= FromRect.Bottom - EdgeTolerance;
            Along = Rect.Top - FromRect.Bottom;
            Across = std::fabs(Centre.X - FromCentre.X);
            break;
        }
        if (!bBeyond)
        {
            continue;
        }
        // A widget with a gap of 20 and its centre 10 off the axis scores 20 + 2 * 10 = 40 and
        // beats one straight ahead at 50. Equal scores keep the earlier candidate.
        const double Score = std::max(0.0, Along) + 2.0 * Across;
        if (Score < BestScore)
        {
            BestScore = Score;
            Best = Candidate;
        }
    }
    return Best;
}
