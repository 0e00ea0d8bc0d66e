// The menu art: a cached piece of a picture with and without an upscaled replacement (beside 300
// other replacement files), and the first brush of a 640 x 480 original bitmap (read, converted
// and made a texture). Times in microseconds.
#include "UI/Art/VertigyroHangarArt.h"

#include "Core/Strings/Printf.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Object/ObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 OtherReplacementCount = 300;

struct FBenchArt
{
    FHangarArtFolders Folders;
    UVertigyroHangarArt* Art = nullptr;

    explicit FBenchArt(bool bWithReplacement)
    {
        for (int32 Index = 0; Index < OtherReplacementCount; ++Index)
        {
            Folders.WritePng(Folders.SlateFile(Printf("ART%03d-upscaled.png", Index)), 4, 4);
        }
        if (bWithReplacement)
        {
            Folders.WritePng(Folders.SlateFile("MSSN_BTN-upscaled.png"), 1200, 112);
        }
        Folders.WriteBitmap(Folders.InstallFile("BMP/BUTTON.BMP"), 300, 28);
        Folders.WriteBitmap(Folders.InstallFile("BMP/MAIN1.BMP"), 640, 480);
        Art = NewHangarArt(nullptr, "BenchArt");
        Art->SetOriginalGameRoot(Folders.InstallRoot());
    }
    ~FBenchArt()
    {
        Art->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
};

void CachedSubRect(benchmark::State& State, bool bWithReplacement)
{
    FBenchArt Bench(bWithReplacement);
    const std::string Name = "BUTTON.BMP";
    const FVertigyroArtRect Rect{0, 0, 150, 28};
    if (!Bench.Art->GetSubRectBrush(Name, Rect, true))
    {
        State.SkipWithError("no brush");
        return;
    }
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Bench.Art->GetSubRectBrush(Name, Rect, true));
    }
}

void BM_CachedSubRectWithReplacement(benchmark::State& State)
{
    CachedSubRect(State, true);
}
BENCHMARK(BM_CachedSubRectWithReplacement)->Unit(benchmark::kMicrosecond);

void BM_CachedSubRectFromBitmap(benchmark::State& State)
{
    CachedSubRect(State, false);
}
BENCHMARK(BM_CachedSubRectFromBitmap)->Unit(benchmark::kMicrosecond);

void BM_FirstBrushOf640x480Bitmap(benchmark::State& State)
{
    FBenchArt Bench(false);
    for (auto _ : State)
    {
        State.PauseTiming();
        // Another root empties the caches, so the next call reads and converts the file again.
        Bench.Art->SetOriginalGameRoot("");
        Bench.Art->SetOriginalGameRoot(Bench.Folders.InstallRoot());
        PurgeDestroyedObjects();
        State.ResumeTiming();
        if (!Bench.Art->GetBrush("MAIN1.BMP", false))
        {
            State.SkipWithError("no brush");
            return;
        }
    }
}
BENCHMARK(BM_FirstBrushOf640x480Bitmap)->Unit(benchmark::kMicrosecond);
} // namespace
