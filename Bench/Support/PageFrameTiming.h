#pragma once

// One iteration is a frame of a page at 1920 x 1080 after a step: layout, paint and batching.
// "us_per_frame" is the time per frame in microseconds.

#include "Slate/Application/SlateApplication.h"
#include "Slate/Rendering/ElementBatcher.h"

#include "Support/PerItemTiming.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

inline void RunPageFrames(benchmark::State& State, const std::shared_ptr<SWidget>& Page,
                          const std::function<void()>& Step)
{
    const FVector2D Size(1920, 1080);
    FSlateWindowElementList List;
    FSlateBatchedWindow Batched;
    FSlateElementBatcher Batcher;
    TimeCalls(State, "us_per_frame", MicrosecondsPerSecond,
              [&]
              {
                  Step();
                  Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 60.0f);
                  List.Reset(Size);
                  FSlateApplication::PaintWidget(Page, Size, 1.0f, List);
                  Batcher.BatchWindow(List, Batched);
                  benchmark::DoNotOptimize(Batched.Vertices.data());
              });
    State.counters["elements"] = static_cast<double>(List.GetDrawElements().size());
    State.counters["draw_calls"] = Batched.GetNumDrawCalls();
}
