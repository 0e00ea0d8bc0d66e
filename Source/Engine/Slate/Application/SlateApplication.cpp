/*
 * Owns the single application object and drives its frame in two steps. Tick advances time, runs
 * the pre-processors, checks the mouse capture and decides which tool tip shows;
 * TickAndDrawWidgets then paints each window into its own element list, batches it and hands the
 * batches to the renderer. Menus, tool tip and drag decorator are painted into the first window's
 * list before it is batched. Cursor, menu and decorator positions are kept in window pixels and
 * divided by the scale to get the Slate units that layout uses.
 */
#include "Slate/Application/SlateApplication.h"

// Sections: life, windows and the frame, overlays (menus, tool tip, drag decorator).

#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <algorithm>

FSlateApplication* FSlateApplication::Instance = nullptr;

// Section: life

FSlateApplication::FSlateApplication(std::shared_ptr<FSlateRenderer> InRenderer)
    : Renderer(std::move(InRenderer)), PlatformCursor(std::make_shared<FNullCursor>())
{
}

FSlateApplication::~FSlateApplication() = default;

FSlateApplication& FSlateApplication::Create(std::shared_ptr<FSlateRenderer> InRenderer)
{
    // Any earlier application is destroyed before the new one is built, so references from a
    // previous Create or Get end here.
    Shutdown();
    if (!InRenderer)
    {
        InRenderer = std::make_shared<FSlateNullRenderer>();
    }
    Instance = new FSlateApplication(std::move(InRenderer));
    return *Instance;
}

void FSlateApplication::Shutdown()
{
    // Cleared first: widgets asked about focus while the tree goes see no application.
    FSlateApplication* const Dying = Instance;
    Instance = nullptr;
    delete Dying;
}

void FSlateApplication::SetRenderer(std::shared_ptr<FSlateRenderer> InRenderer)
{
    // Null selects the null renderer, as in Create, so a renderer is always set.
    Renderer = InRenderer ? std::move(InRenderer) : std::make_shared<FSlateNullRenderer>();
}

void FSlateApplication::SetPlatformCursor(std::shared_ptr<ICursor> InCursor)
{
    PlatformCursor = InCursor ? std::move(InCursor) : std::make_shared<FNullCursor>();
}

// Section: windows and the frame

void FSlateApplication::AddWindow(const std::shared_ptr<SWindow>& Window)
{
    // Null and already listed windows are ignored. Order matters: the first window carries the
    // overlays and supplies the scale for menus.
    if (Window && std::find(Windows.begin(), Windows.end(), Window) == Windows.end())
    {
        Windows.push_back(Window);
    }
}

void FSlateApplication::RemoveWindow(const std::shared_ptr<SWindow>& Window)
{
    Windows.erase(std::remove(Windows.begin(), Windows.end(), Window), Windows.end());
}

float FSlateApplication::GetScaleOfFirstWindow() const
{
    // Without a window the DPI part counts as 1, leaving just the application scale.
    return (Windows.empty() ? 1.0f : Windows.front()->GetDPIScale()) * ApplicationScale;
}

void FSlateApplication::Tick(float InDeltaSeconds)
{
    DeltaTime = InDeltaSeconds;
    CurrentTime += InDeltaSeconds;
    // Iterates over a copy, so a processor may register or unregister processors from its own
    // Tick.
    for (const std::shared_ptr<IInputProcessor>& Processor : CopyPreProcessors())
    {
        Processor->Tick(InDeltaSeconds, *this, PlatformCursor);
    }
    // A captor that went away or stopped being visible loses the capture.
    if (!MouseCaptor.expired())
    {
        const std::shared_ptr<SWidget> Captor = MouseCaptor.lock();
        if (!Captor->GetVisibility().IsVisible() || !Captor->IsEnabled())
        {
            ReleaseAllPointerCapture();
        }
    }
    else
    {
        MouseCaptor.reset();
    }

    // Tool tips: the deepest hovered widget that has one, after a short rest; the text is read once,
    // when it shows.
    std::shared_ptr<SWidget> Owner;
    for (auto It = HoveredWidgets.rbegin(); It != HoveredWidgets.rend() && !Owner; ++It)
    {
        const std::shared_ptr<SWidget> Widget = It->lock();
        if (Widget && Widget->HasToolTip())
        {
            Owner = Widget;
        }
    }
    // A new owner, no owner or a running drag restarts the wait. The tick that finds a new owner
    // adds no time: with 0.2 s frames the tip shows on the fourth tick, after 0.2, 0.4 and 0.6 s
    // have been counted.
    if (!Owner || Owner != ToolTipOwner.lock() || IsDragDropping())
    {
        ToolTipOwner = Owner;
        ToolTipHoverSeconds = 0.0;
        ToolTipText.reset();
    }
    else if (!ToolTipText)
    {
        ToolTipHoverSeconds += InDeltaSeconds;
        if (ToolTipHoverSeconds >= ToolTipDelaySeconds)
        {
            // Even an empty text sets the optional, so the widget is not asked again;
            // PaintOverlays then draws nothing for it.
            ToolTipText = Owner->GetToolTipText();
        }
    }
}

const FText& FSlateApplication::GetShownToolTipText() const
{
    // The reference into ToolTipText holds only until the tip is reset, which the next Tick may
    // do.
    return ToolTipText ? *ToolTipText : FText::GetEmpty();
}

void FSlateApplication::PaintWidget(const std::shared_ptr<SWidget>& Widget, const FVector2D& SizePixels, float Scale,
                                    FSlateWindowElementList& OutList, double Time, float Delta)
{
    // Reset comes before the null check, so a null widget leaves an empty list rather than the
    // previous frame's elements.
    OutList.Reset(SizePixels);
    if (!Widget)
    {
        return;
    }
    const float SafeScale = Scale > 0.0f ? Scale : 1.0f;
    // Desired sizes have to be measured at this scale before Paint arranges anything with them.
    Widget->SlatePrepass(SafeScale);
    // The root geometry is in Slate units: 1920 x 1080 pixels at scale 1.5 become 1280 x 720
    // units. The clipping rectangle below stays in pixels.
    const FGeometry Root = FGeometry::MakeRoot(SizePixels / static_cast<double>(SafeScale), SafeScale);
    const FSlateRect WindowRect(0.0f, 0.0f, static_cast<float>(SizePixels.X), static_cast<float>(SizePixels.Y));
    FPaintArgs Args;
    Args.CurrentTime = Time;
    Args.DeltaTime = Delta;
    Widget->Paint(Args, Root, WindowRect, OutList, 0, FWidgetStyle(), true);
}

void FSlateApplication::TickAndDrawWidgets()
{
    // Copied: a widget's tick may open or close windows.
    const std::vector<std::shared_ptr<SWindow>> Painting = Windows;
    // Sized to the copy, so each index refers to the same window in all three vectors even if
    // Windows changes while painting.
    ElementLists.resize(Painting.size());
    Batches.resize(Painting.size());
    for (std::size_t Index = 0; Index < Painting.size(); ++Index)
    {
        const SWindow& Window = *Painting[Index];
        const float Scale = Window.GetDPIScale() * ApplicationScale;
        PaintWidget(Painting[Index], Window.GetSizeInScreen(), Scale, ElementLists[Index], CurrentTime, DeltaTime);
        if (Index == 0)
        {
            PaintOverlays(ElementLists[Index], Scale);
        }
        // Batching comes after PaintOverlays; in the other order the overlays would be missing
        // from the first window's batches.
        Batcher.BatchWindow(ElementLists[Index], Batches[Index]);
    }
    if (Renderer)
    {
        Renderer->DrawWindows(Batches);
    }
}

// Section: overlays

FGeometry FSlateApplication::GetMenuGeometry(const FMenu& Menu) const
{
    const float Scale = GetScaleOfFirstWindow();
    const FGeometry Root = Windows.empty() ? FGeometry::MakeRoot(FVector2D(1.0, 1.0), Scale)
                                           : Windows.front()->GetWindowGeometry(ApplicationScale);
    // The size is the content's desired size, so its SlatePrepass must have run before this is
    // called.
    return Root.MakeChild(Menu.Position / static_cast<double>(Scale), Menu.Content->GetDesiredSize());
}

void FSlateApplication::PaintOverlays(FSlateWindowElementList& List, float Scale)
{
    // Starts from the highest layer the window has used. If that is 7, the first overlay paints at
    // 8; if its Paint returns 10, the next one starts at 11.
    int32 Layer = 0;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        Layer = std::max(Layer, Element.Layer);
    }
    const FSlateRect WindowRect(0.0f, 0.0f, static_cast<float>(List.GetWindowSize().X),
                                static_cast<float>(List.GetWindowSize().Y));
    FPaintArgs Args;
    Args.CurrentTime = CurrentTime;
    Args.DeltaTime = DeltaTime;
    const auto PaintAbove = [&](const std::shared_ptr<SWidget>& Widget, const FGeometry& Geometry)
    { Layer = Widget->Paint(Args, Geometry, WindowRect, List, Layer + 1, FWidgetStyle(), true); };

    // Copied so that a menu opened or closed during painting does not disturb the loop; the copy
    // also keeps each content alive.
    const std::vector<FMenu> Open = Menus;
    for (const FMenu& Menu : Open)
    {
        Menu.Content->SlatePrepass(Scale);
        PaintAbove(Menu.Content, GetMenuGeometry(Menu));
    }
    const FGeometry Root = FGeometry::MakeRoot(List.GetWindowSize() / static_cast<double>(Scale), Scale);
    if (ToolTipText && !ToolTipText->IsEmpty())
    {
        const std::shared_ptr<SWidget> ToolTip = SNew(SBorder)
                                                     .BorderImage(FCoreStyle::Get().GetBrush("ToolTip.Background"))
                                                     .Padding(FMargin(6.0f, 3.0f))[SNew(STextBlock).Text(*ToolTipText)];
        ToolTip->SlatePrepass(Scale);
        // Below and right of the cursor, kept inside the window.
        FVector2D Position = CursorPosition / static_cast<double>(Scale) + FVector2D(12.0, 16.0);
        const FVector2D Size = ToolTip->GetDesiredSize();
        // At scale 2 a 1920-pixel window is 960 units wide. With the cursor at pixel 1900 the tip
        // would start at 950 + 12 = 962; a tip 100 units wide is moved back to 860. The outer max
        // keeps a tip wider than the window at 0.
        Position.X = std::max(0.0, std::min(Position.X, Root.Size.X - Size.X));
        Position.Y = std::max(0.0, std::min(Position.Y, Root.Size.Y - Size.Y));
        PaintAbove(ToolTip, Root.MakeChild(Position, Size));
    }
    if (DragDropContent && DragDecorator)
    {
        DragDecorator->SlatePrepass(Scale);
        PaintAbove(DragDecorator, Root.MakeChild(DragDropContent->DecoratorPosition / static_cast<double>(Scale),
                                                 DragDecorator->GetDesiredSize()));
    }
}

void FSlateApplication::PushMenu(const std::shared_ptr<SWidget>& Parent, const std::shared_ptr<SWidget>& Content,
                                 const FVector2D& Position)
{
    if (!Content)
    {
        return;
    }
    // Bubbling from inside the menu reaches the widget that opened it.
    Content->AssignParentWidget(Parent);
    const float Scale = GetScaleOfFirstWindow();
    // Measured now because the placement below reads the desired size.
    Content->SlatePrepass(Scale);
    FVector2D Placed = Position;
    if (!Windows.empty())
    {
        // A menu larger than the window keeps its top-left corner in view.
        const FVector2D Room = Windows.front()->GetSizeInScreen() - Content->GetDesiredSize() * Scale;
        Placed.X = std::max(0.0, std::min(Placed.X, Room.X));
        Placed.Y = std::max(0.0, std::min(Placed.Y, Room.Y));
    }
    Menus.push_back(FMenu{Parent, Content, Placed});
}

void FSlateApplication::DismissMenuByWidget(const std::shared_ptr<SWidget>& Content)
{
    for (std::size_t Index = 0; Index < Menus.size(); ++Index)
    {
        if (Menus[Index].Content == Content)
        {
            // Menus are stored in opening order, so cutting the list here also closes the later
            // ones: of three menus, dismissing the second leaves the first. Content that is not
            // open changes nothing.
            Menus.resize(Index);
            return;
        }
    }
}

void FSlateApplication::DismissAllMenus()
{
    Menus.clear();
}

bool FSlateApplication::IsMenuOpen(const std::shared_ptr<SWidget>& Content) const
{
    return std::any_of(Menus.begin(), Menus.end(), [&Content](const FMenu& Menu) { return Menu.Content == Content; });
}
