// The people data: parsing a 2 MB people.df of behaviour programs and a privanim.df of 40 figures
// with 30 clips each, then building every frame of a 100-frame clip of a 15-part figure into mesh
// sections. Each step is timed on its own, in milliseconds.
#include "OriginalAssets/PrivAnimFigureMesh.h"
#include "OriginalData/Figures/PrivAnimDf.h"
#include "OriginalData/People/PeopleDf.h"

#include "Core/Strings/Printf.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "Object/ObjectGlobals.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <benchmark/benchmark.h>

namespace
{
// Three benchmarks over data made in memory, with no files read. MakePeopleDf and MakePrivAnimDf
// write synthetic containers that ParsePeople and ParsePrivAnim parse again and again, while
// BuildClipFrames parses one small figure as setup and times only the mesh building. All input is
// made before the timed loops, and it depends only on the constants here, so runs can be compared.
constexpr int32 ProgramCount = 1700;
constexpr int32 InstructionsPerProgram = 100;
constexpr int32 FigureCount = 40;
constexpr int32 ClipsPerFigure = 30;
constexpr int32 FramesPerClip = 16;
constexpr int32 PartsPerFigure = 15;
constexpr int32 BuiltClipFrames = 100;

// Writes the same 100 instructions under every program, giving each its own name and an id from
// 128 to 1827.
std::vector<uint8> MakePeopleDf()
{
    FDfFileWriter Writer;
    std::vector<FDfFileWriter::FInstruction> Instructions(InstructionsPerProgram);
    for (int32 Index = 0; Index < InstructionsPerProgram; ++Index)
    {
        // The first field cycles through 0 to 39. Index + 1 ends at 100, so it fits its single
        // byte; more than 255 instructions would wrap it.
        Instructions[Index] = {static_cast<uint16>(Index % 40),
                               static_cast<uint8>(Index + 1),
                               0xFE,
                               {static_cast<uint16>(Index), 2, 3, 4}};
    }
    for (int32 Program = 0; Program < ProgramCount; ++Program)
    {
        Writer.Add("BHAV", static_cast<uint16>(128 + Program), Printf("prog%d", Program),
                   FDfFileWriter::BehaviorProgram(Instructions));
    }
    return Writer.Build();
}

// Returns six signed bytes per part, all parts of frame 0 first, then those of frame 1, and so on.
// 16 frames of 15 parts give 240 entries.
std::vector<std::array<int8, 6>> MakePoints(int32 Frames, int32 Seed)
{
    std::vector<std::array<int8, 6>> Points;
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        for (int32 Part = 0; Part < PartsPerFigure; ++Part)
        {
            // Swing stays within -5 to 5 and repeats every 11 frames: frame 2 with seed 0 gives 6
            // - 5 = 1. Seed must not be negative, or the remainder could fall below zero. The
            // other values run from -60 to 8, well inside int8.
            const int8 Swing = static_cast<int8>((Frame * 3 + Seed) % 11 - 5);
            Points.push_back({Swing, static_cast<int8>(Part - 7), static_cast<int8>(-60 + Part * 4),
                              static_cast<int8>(-Swing), static_cast<int8>(Part - 6),
                              static_cast<int8>(-52 + Part * 4)});
        }
    }
    return Points;
}

// Three base-36 characters, unique per clip, then the character the ARPP name replaces.
std::string PoseKey(int32 Index)
{
    // Index 1199, the last clip, has digits 0, 33 and 11, which gives "0xbk". Keys stay unique up
    // to 46,655.
    const char* const Digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    return {Digits[Index / 1296 % 36], Digits[Index / 36 % 36], Digits[Index % 36], 'k'};
}

std::vector<uint8> MakePrivAnimDf()
{
    FDfFileWriter Writer;
    const std::vector<FDfFileWriter::FSkeletonPart> Parts = MakePersonSkeleton();
    for (int32 Figure = 0; Figure < FigureCount; ++Figure)
    {
        std::vector<std::pair<std::string, std::string>> Clips;
        for (int32 Clip = 0; Clip < ClipsPerFigure; ++Clip)
        {
            // Numbers the clips across all figures, 0 to 1199. The clip names C000 to C029 recur
            // in each figure, so the pose key and id come from this number instead.
            const int32 Index = Figure * ClipsPerFigure + Clip;
            Clips.emplace_back(Printf("C%03d", Clip), PoseKey(Index));
            // The frame and part counts passed here must agree with the number of entries
            // MakePoints returns.
            Writer.AddClipPoses(PoseKey(Index), static_cast<uint16>(Index), FramesPerClip, PartsPerFigure,
                                MakePoints(FramesPerClip, Index));
        }
        Writer.AddFigure(Printf("F%02dxbody", Figure), static_cast<uint16>(Figure), Parts, Clips);
    }
    return Writer.Build();
}

void ParsePeople(benchmark::State& State)
{
    const std::vector<uint8> Bytes = MakePeopleDf();
    for (auto _ : State)
    {
        // A fresh set each time, so its allocation and release are part of the measured cost.
        FBehaviorProgramSet Programs;
        std::string Error;
        if (!ParsePeopleDf(Bytes, Programs, Error))
        {
            State.SkipWithError(Error.c_str());
            return;
        }
        benchmark::DoNotOptimize(Programs);
    }
    State.counters["FileBytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(ParsePeople)->Unit(benchmark::kMillisecond);

void ParsePrivAnim(benchmark::State& State)
{
    const std::vector<uint8> Bytes = MakePrivAnimDf();
    for (auto _ : State)
    {
        FPrivAnimData Data;
        std::string Error;
        // The count must come to 40 * 30 = 1200, so a parse that dropped clips is not timed as a
        // full one.
        if (!ParsePrivAnimDf(Bytes, Data, Error) || Data.Clips.size() != FigureCount * ClipsPerFigure)
        {
            State.SkipWithError(Error.c_str());
            return;
        }
        benchmark::DoNotOptimize(Data);
    }
    State.counters["FileBytes"] = static_cast<double>(Bytes.size());
}
BENCHMARK(ParsePrivAnim)->Unit(benchmark::kMillisecond);

void BuildClipFrames(benchmark::State& State)
{
    FDfFileWriter Writer;
    Writer.AddFigure("Blonde", 1, MakePersonSkeleton(), {{"1Wal", "walk"}});
    Writer.AddClipPoses("walk", 1, BuiltClipFrames, PartsPerFigure, MakePoints(BuiltClipFrames, 0));
    FPrivAnimData Data;
    std::string Error;
    if (!ParsePrivAnimDf(Writer.Build(), Data, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    // Figure and Clip refer into Data, which therefore has to outlive the loop and stay unchanged.
    const FPrivAnimFigure& Figure = Data.Figures[0];
    // The name has to match the clip given to AddFigure above, since the result is dereferenced.
    const FPrivAnimClip& Clip = *Data.FindClip(Figure, "1Wal");
    std::vector<FColor> Palette(256, FColor(200, 150, 100, 255));
    FFigureBuildOptions Options;
    Options.bTexturedHead = true;
    // Depends only on the clip and the target height, so it is worked out once outside the timing.
    const FFigureScale Scale = FPrivAnimClip::ComputeHeightScale(Clip, Options.TargetHeight);
    // One component serves every iteration, so all builds after the first go into a component
    // already used.
    UProceduralMeshComponent* const Component = NewObject<UProceduralMeshComponent>(nullptr, "BenchFigure");
    for (auto _ : State)
    {
        bool bTexturedHead = false;
        if (!BuildPrivAnimFigureMesh(Component, Figure, Clip, Palette, Options, Scale, bTexturedHead))
        {
            State.SkipWithError("the figure was not built");
            // Leaves the loop rather than the function, so the component is still destroyed below.
            break;
        }
    }
    // Read before the component is destroyed on the next line.
    State.counters["Sections"] = Component->GetNumSections();
    Component->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
BENCHMARK(BuildClipFrames)->Unit(benchmark::kMillisecond);
} // namespace
