#include "Slate/Application/SlateApplication.h"

#include "Slate/Widgets/SWindow.h"

#include <algorithm>

FSlateApplication* FSlateApplication::Instance = nullptr;

FSlateApplication::FSlateApplication(std::shared_ptr<FSlateRenderer> InRenderer) : Renderer(std::move(InRenderer)) {}

FSlateApplication& FSlateApplication::Create(std::shared_ptr<FSlateRenderer> InRenderer)
{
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
    delete Instance;
    Instance = nullptr;
}

void FSlateApplication::SetRenderer(std::shared_ptr<FSlateRenderer> InRenderer)
{
    Renderer = InRenderer ? std::move(InRenderer) : std::make_shared<FSlateNullRenderer>();
}

void FSlateApplication::AddWindow(const std::shared_ptr<SWindow>& Window)
{
    if (Window && std::find(Windows.begin(), Windows.end(), Window) == Windows.end())
    {
        Windows.push_back(Window);
    }
}

void FSlateApplication::RemoveWindow(const std::shared_ptr<SWindow>& Window)
{
    Windows.erase(std::remove(Windows.begin(), Windows.end(), Window), Windows.end());
}

void FSlateApplication::Tick(float InDeltaSeconds)
{
    DeltaTime = InDeltaSeconds;
    CurrentTime += InDeltaSeconds;
}

void FSlateApplication::PaintWidget(const std::shared_ptr<SWidget>& Widget, const FVector2D& SizePixels, float Scale,
                                    FSlateWindowElementList& OutList, double Time, float Delta)
{
    OutList.Reset(SizePixels);
    if (!Widget)
    {
        return;
    }
    const float SafeScale = Scale > 0.0f ? Scale : 1.0f;
    Widget->SlatePrepass(SafeScale);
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
    ElementLists.resize(Painting.size());
    Batches.resize(Painting.size());
    for (std::size_t Index = 0; Index < Painting.size(); ++Index)
    {
        const SWindow& Window = *Painting[Index];
        PaintWidget(Painting[Index], Window.GetSizeInScreen(), Window.GetDPIScale() * ApplicationScale,
                    ElementLists[Index], CurrentTime, DeltaTime);
        Batcher.BatchWindow(ElementLists[Index], Batches[Index]);
    }
    if (Renderer)
    {
        Renderer->DrawWindows(Batches);
    }
}
