// A HUD-sized widget tree laid out, painted and batched each frame, as the cockpit and menus use
// the toolkit: eight panels over eight textures, 338 widgets, 64 text runs of which ten change
// every frame. The time per iteration is one frame; the counters give the draw calls the batcher made.

#include "Render/Texture/Texture2D.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBorder.h"
#include "Slate/Widgets/Layout/SBoxPanel.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SSpacer.h"
#include "Slate/Widgets/Notifications/SProgressBar.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int PanelCount = 8;
constexpr int RowsPerPanel = 8;
// The first ten runs are all eight rows of the first panel and the first two rows of the second.
constexpr int ChangingTexts = 10;

struct FHud
{
    std::vector<UTexture2D*> Textures;
    // Widgets keep plain pointers to the brushes, so each brush has its own allocation and stays
    // put when the vector grows. Window is declared later and is therefore destroyed first, before
    // the brushes it draws with.
    std::vector<std::unique_ptr<FSlateBrush>> Brushes;
    std::shared_ptr<SWindow> Window;
    int32 Widgets = 0;
    int32 TextRuns = 0;
    int64 Frame = 0;

    void Build()
    {
        std::shared_ptr<SOverlay> Root = SNew(SOverlay);
        ++Widgets;
        for (int Panel = 0; Panel < PanelCount; ++Panel)
        {
            Textures.push_back(UTexture2D::CreateTransient(64, 64));
            Brushes.push_back(std::make_unique<FSlateBrush>());
            Brushes.back()->SetResourceObject(Textures.back());
            Brushes.back()->DrawAs = ESlateBrushDrawType::Box;
            // A box brush takes its margin as a fraction of the texture, so 0.25 of 64 texels
            // keeps a border of 16 unstretched.
            Brushes.back()->Margin = FMargin(0.25f);
            const FSlateBrush* const Brush = Brushes.back().get();
            std::shared_ptr<SVerticalBox> Rows = SNew(SVerticalBox);
            // Counts the vertical box and the border that wraps it further down. With 5 widgets in
            // each of 64 rows, plus the overlay and the window, the total is 1 + 16 + 320 + 1 =
            // 338.
            Widgets += 2;
            for (int Row = 0; Row < RowsPerPanel; ++Row)
            {
                const bool bChanging = TextRuns < ChangingTexts;
                TAttribute<FText> Text = FText::FromString("Altitude 1200 ft");
                if (bChanging)
                {
                    // The text is worked out whenever the attribute is read: in frame 3, row 2
                    // shows 3 * 7 + 2 = "23 kt". The lambda holds this, so the FHud must stay
                    // where it is after Build.
                    Text = TAttribute<FText>::CreateLambda(
                        [this, Row] { return FText::FromString(std::to_string(Frame * 7 + Row) + " kt"); });
                }
                Rows->AddSlot().AutoHeight()
                    [SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SNew(SImage).Image(Brush)] +
                     SHorizontalBox::Slot().AutoWidth()[SNew(SSpacer).Size(FVector2D(4, 4))] +
                     SHorizontalBox::Slot().FillWidth(1.0f)[SNew(STextBlock).Text(Text).ShadowOffset(FVector2D(1, 1))] +
                     SHorizontalBox::Slot().FillWidth(1.0f)[SNew(SProgressBar).Percent(std::optional<float>(0.5f))]];
                Widgets += 5;
                ++TextRuns;
            }
            // Even panels go left and odd ones right, and the integer division gives each pair one
            // height. Panel 5, for example, sits on the right at 2 * 260 = 520.
            Root->AddSlot()
                .HAlign(Panel % 2 ? HAlign_Right : HAlign_Left)
                .VAlign(VAlign_Top)
                .Padding(FMargin(0.0f, Panel / 2 * 260.0f, 0.0f, 0.0f))[SNew(SBorder).BorderImage(Brush)[Rows]];
        }
        Window = SNew(SWindow).ClientSize(FVector2D(1920, 1080))[Root];
        ++Widgets;
        FSlateApplication::Get().AddWindow(Window);
    }
};

void BM_SlateHudFrame(benchmark::State& State)
{
    // Must come before Build, which adds its window through FSlateApplication::Get().
    FSlateApplication::Create();
    FHud Hud;
    Hud.Build();
    FSlateApplication& Application = FSlateApplication::Get();
    // One frame is drawn untimed, so that the first layout and other one-time work stay out of the
    // figures.
    Application.Tick(0.016f);
    Application.TickAndDrawWidgets();
    for (auto _ : State)
    {
        // Moving the frame number on is what changes the ten live texts; without it each frame
        // would show the same strings.
        ++Hud.Frame;
        Application.Tick(0.016f);
        Application.TickAndDrawWidgets();
    }
    // The counters describe the last frame drawn. They are read through references into the
    // application, so this has to happen before Shutdown.
    const FSlateBatchedWindow& Batched = Application.GetLastBatches().front();
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
    State.counters["widgets"] = Hud.Widgets;
    State.counters["text_runs"] = Hud.TextRuns;
    State.counters["elements"] =
        static_cast<double>(Application.GetLastElementLists().front().GetDrawElements().size());
    FSlateApplication::Shutdown();
    // The textures are released only after the application that drew them has shut down.
    for (UTexture2D* Texture : Hud.Textures)
    {
        Texture->ConditionalBeginDestroy();
    }
}
BENCHMARK(BM_SlateHudFrame)->Unit(benchmark::kMillisecond);
} // namespace
