/*
 * Turns a clip of skeleton poses into mesh sections that can be built once and then only shown or
 * hidden. For each frame, the builder decodes every shown part's pose, adds a box or ellipsoid to
 * a body or head buffer, applies any adjustment kept for that part, and packs both buffers into
 * sections. The result is a shared set that needs no component, so several components can show it.
 * Showing the set comes first, and choosing a frame after that relies on its fixed order of body
 * then head.
 */
#include "OriginalAssets/PrivAnimFigureMesh.h"

#include "OriginalData/Figures/FigureAdjustments.h"
#include "OriginalData/Figures/FigureMeshBuffers.h"
#include "OriginalData/Figures/FigurePartFrame.h"
#include "OriginalData/Figures/PrivAnimDf.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

#include <algorithm>
#include <limits>

namespace
{
// Part kinds of the skeleton rows.
namespace EFigurePartKind
{
// Rows of this kind are skipped by the build loop and add no geometry.
constexpr uint8 None = 0;
constexpr uint8 Sphere = 8;
constexpr uint8 Head = 9;
constexpr uint8 TaperedBox = 10;
constexpr uint8 Cube = 12;
constexpr uint8 Sphere13 = 13;
constexpr uint8 Sphere14 = 14;
} // namespace EFigurePartKind

// A slot shifted by the colour variant wraps at this count, so slots 0 to 13 stay within the set.
constexpr int32 ColorSlotCount = 14;
constexpr int32 PaletteEntriesPerSlot = 16;
// Slot s reads palette entry 36 + 16 * s, so slot 0 reads entry 36 and slot 13 reads entry 244.
constexpr int32 FirstSlotPaletteIndex = 36;
constexpr FLinearColor FallbackPartColor(0.6f, 0.55f, 0.5f, 1.0f);
constexpr float HeadHorizontalRadiusRatio = 0.75f;
constexpr float SphereRadiusRatio = 0.9f;
constexpr float TaperReach = 2.0f / 3.0f;
constexpr float CubeThicknessRatio = 0.001f;
constexpr float MinDepthRatio = 0.05f;
constexpr float MaxDepthRatio = 1.0f;

// Passed for the three UV channels besides UV0, which the figures leave empty.
const std::vector<FVector2D> NoUVs;

// These kinds are built around the start point alone, so they have no start-to-end axis to adjust
// along. Keep the list in step with the switch in AddPart: a kind missing here is adjusted in a
// frame made from both pose points.
bool IsRoundOrCube(uint8 Kind)
{
    return Kind == EFigurePartKind::Sphere || Kind == EFigurePartKind::Head || Kind == EFigurePartKind::Cube ||
           Kind == EFigurePartKind::Sphere13 || Kind == EFigurePartKind::Sphere14;
}

// Gives the whole part one palette colour. Slot 12 with variant 3 becomes 15 % 14 = 1 and reads
// entry 1 * 16 + 36 = 52. A row with a nonzero FixedColor keeps its own slot whatever the variant.
FLinearColor PartColor(const FPrivAnimSkeletonRow& Row, int32 ColorVariant, const std::vector<FColor>& Palette)
{
    int32 Slot = Row.ColorSlot;
    if (Row.FixedColor == 0 && ColorVariant != 0)
    {
        Slot = (Slot + ColorVariant) % ColorSlotCount;
    }
    const int32 Index = Slot * PaletteEntriesPerSlot + FirstSlotPaletteIndex;
    // A palette that is empty or too short gives the fallback colour instead of a read past its
    // end.
    if (Index < 0 || Index >= static_cast<int32>(Palette.size()))
    {
        return FallbackPartColor;
    }
    return FLinearColor(Palette[static_cast<std::size_t>(Index)]);
}

// Pose bytes count Z downwards from the top of the figure, hence the subtraction. With ByteScale
// 0.5 and TopHeight 40, a Z of 10 lands at height 35 and a Z of -4 at 42.
FVector DecodePosePoint(int8 X, int8 Y, int8 Z, const FFigureScale& Scale)
{
    return FVector(static_cast<float>(X) * Scale.ByteScale, static_cast<float>(Y) * Scale.ByteScale,
                   Scale.TopHeight - static_cast<float>(Z) * Scale.ByteScale);
}

// Scales the vertices a part just added about the centre of their bounds in the part's frame and
// shifts them; nothing when the part added none to this buffer.
void AdjustAddedVertices(FFigureMeshBuffers& Buffers, int32 FirstVertex, const FFigurePartAdjustment& Adjustment,
                         const FPartFrame& Frame, double OffsetFactor)
{
    const int32 End = Buffers.VertexCount();
    if (FirstVertex >= End)
    {
        return;
    }
    // The bounds start inside out, so the first vertex replaces both corners. lowest() is needed
    // because min() of a floating type is its smallest positive value.
    FVector Lowest(std::numeric_limits<double>::max());
    FVector Highest(std::numeric_limits<double>::lowest());
    for (int32 Index = FirstVertex; Index < End; ++Index)
    {
        const FVector Local = Frame.ToLocal(Buffers.Positions[static_cast<std::size_t>(Index)]);
        Lowest = FVector(std::min(Lowest.X, Local.X), std::min(Lowest.Y, Local.Y), std::min(Lowest.Z, Local.Z));
        Highest = FVector(std::max(Highest.X, Local.X), std::max(Highest.Y, Local.Y), std::max(Highest.Z, Local.Z));
    }
    // The centre is found in the part's own axes and then taken back to the space of the stored
    // positions. The pivot has to be final before the second loop starts moving vertices.
    const FVector Pivot = Frame.ToWorld((Lowest + Highest) * 0.5);
    for (int32 Index = FirstVertex; Index < End; ++Index)
    {
        const std::size_t At = static_cast<std::size_t>(Index);
        Buffers.Positions[At] = AdjustPartPoint(Adjustment, Buffers.Positions[At], Pivot, OffsetFactor, Frame);
        Buffers.Normals[At] = AdjustPartNormal(Frame, Buffers.Normals[At], Adjustment.Scale);
        // A tangent runs along the surface, so it is stretched per axis in the part's frame like
        // the shape itself, then normalised again because scaling changes its length.
        FVector Tangent = Frame.ToLocal(Buffers.Tangents[At].TangentX);
        Tangent =
            FVector(Tangent.X * Adjustment.Scale.X, Tangent.Y * Adjustment.Scale.Y, Tangent.Z * Adjustment.Scale.Z);
        Buffers.Tangents[At] = FProcMeshTangent(SafeUnit(Frame.ToWorld(Tangent)), false);
    }
}

// Values that stay the same for every part and frame of one build, worked out once from the
// options and the scale.
struct FFigureBuildConstants
{
    float Thickness = 0.0f;  // engine units per size unit
    float MinSize = 0.0f;    // the smallest size a part is built with
    float DepthRatio = 1.0f; // world-x squash of the boxes
    float SizeStep = 0.0f;   // added per part index, so later parts grow slightly
};

// Negative options count as 0, and the depth ratio is held between 0.05 and 1 so boxes never
// become fully flat. With the default step 0.004, height 44 and 11 parts, SizeStep is 0.176 / 11 =
// 0.016, so part 10 grows by 0.16.
FFigureBuildConstants MakeConstants(const FFigureBuildOptions& Options, const FFigureScale& Scale, int32 PartCount)
{
    FFigureBuildConstants Constants;
    Constants.Thickness = std::max(Options.ThicknessScale, 0.0f) * Scale.ByteScale;
    Constants.MinSize = std::max(Options.MinPartSize, 0.0f);
    Constants.DepthRatio = std::clamp(Options.DepthRatio, MinDepthRatio, MaxDepthRatio);
    Constants.SizeStep =
        PartCount > 0 ? std::max(Options.PartSizeStep, 0.0f) * Options.TargetHeight / static_cast<float>(PartCount)
                      : 0.0f;
    return Constants;
}

// One part of one frame into the body or head buffer.
void AddPart(const FPrivAnimSkeletonRow& Row, int32 PartIndex, const FPrivAnimPose& Pose,
             const FFigureBuildOptions& Options, const FFigureScale& Scale, const FFigureBuildConstants& Constants,
             const std::vector<FColor>& Palette, FFigureMeshBuffers& Body, FFigureMeshBuffers& Head,
             bool& OutTexturedHeadBuilt, FVector& OutStart, FVector& OutEnd)
{
    // Both points go back to the caller, which needs them to make the part's adjustment frame.
    OutStart = DecodePosePoint(Pose.X1, Pose.Y1, Pose.Z1, Scale);
    OutEnd = DecodePosePoint(Pose.X2, Pose.Y2, Pose.Z2, Scale);
    const FLinearColor Color = PartColor(Row, Options.ColorVariant, Palette);
    const float Step = static_cast<float>(PartIndex) * Constants.SizeStep;
    // The minimum applies before scaling and the step after it. SizeB 0.5 with MinSize 0.75 and
    // Thickness 0.4 gives 0.75 * 0.5 * 0.4 = 0.15, plus the step.
    const float HalfWidth = std::max(Row.SizeB, Constants.MinSize) * 0.5f * Constants.Thickness + Step;
    const float Size = std::max(Row.SizeA, Constants.MinSize);
    switch (Row.Kind)
    {
    case EFigurePartKind::Head:
    {
        // The horizontal radius follows the height, step included: a height of 2 gives 1.5.
        const float Height = Size * Constants.Thickness + Step;
        const double Horizontal = HeadHorizontalRadiusRatio * Height;
        if (Options.bTexturedHead)
        {
            // A textured head goes to its own buffer in white with the UV offset; a plain one
            // joins the body in its part colour.
            Head.AddEllipsoid(OutStart, Horizontal, Height, FLinearColor::White, Options.HeadUvOffset);
            OutTexturedHeadBuilt = true;
        }
        else
        {
            Body.AddEllipsoid(OutStart, Horizontal, Height, Color, std::nullopt);
        }
        break;
    }
    case EFigurePartKind::Sphere:
    case EFigurePartKind::Sphere13:
    case EFigurePartKind::Sphere14:
    {
        const float Radius = Size * SphereRadiusRatio * Constants.Thickness + Step;
        Body.AddEllipsoid(OutStart, Radius, Radius, Color, std::nullopt);
        break;
    }
    // The second half width shrinks with the taper: 0.6 leaves 1 - 0.4 = 0.6 of the first, and 1.5
    // or more closes it to a point instead of turning negative.
    case EFigurePartKind::TaperedBox:
        Body.AddBox(OutStart, OutEnd, HalfWidth, HalfWidth * std::max(1.0f - Row.Taper * TaperReach, 0.0f), Color,
                    Constants.DepthRatio);
        break;
    case EFigurePartKind::Cube:
    {
        // The row's own sizes and the end point play no part here. The result is a thin square
        // plate around the start point, its half height a thousandth of its half width, without
        // the depth squash.
        const float CubeHalf = Constants.MinSize * 0.5f * Constants.Thickness + Step;
        const FVector Reach(0.0, 0.0, CubeHalf * CubeThicknessRatio);
        Body.AddBox(OutStart - Reach, OutStart + Reach, CubeHalf, CubeHalf, Color, 1.0);
        break;
    }
    // Any kind not named above becomes a straight box between the two pose points.
    default:
        Body.AddBox(OutStart, OutEnd, HalfWidth, HalfWidth, Color, Constants.DepthRatio);
        break;
    }
}
} // namespace

bool BuildPrivAnimFigureMesh(UProceduralMeshComponent* Component, const FPrivAnimFigure& Figure,
                             const FPrivAnimClip& Clip, const std::vector<FColor>& Palette,
                             const FFigureBuildOptions& Options, const FFigureScale& Scale, bool& OutTexturedHeadBuilt)
{
    return BuildPrivAnimFigureMesh(Component, Figure, Clip, Palette, Options, Scale, GetFigureAdjustments(),
                                   OutTexturedHeadBuilt);
}

bool BuildPrivAnimFigureMesh(UProceduralMeshComponent* Component, const FPrivAnimFigure& Figure,
                             const FPrivAnimClip& Clip, const std::vector<FColor>& Palette,
                             const FFigureBuildOptions& Options, const FFigureScale& Scale,
                             const FFigureAdjustments& Adjustments, bool& OutTexturedHeadBuilt)
{
    // Sections are finished before the component is touched, and OutTexturedHeadBuilt is written
    // only on success.
    if (!Component)
    {
        return false;
    }
    const std::shared_ptr<const FFigureClipSections> ClipSections =
        BuildPrivAnimFigureSections(Figure, Clip, Palette, Options, Scale, Adjustments);
    if (!ClipSections)
    {
        return false;
    }
    ShowFigureClipSections(Component, ClipSections);
    OutTexturedHeadBuilt = ClipSections->bTexturedHeadBuilt;
    return true;
}

std::shared_ptr<const FFigureClipSections>
BuildPrivAnimFigureSections(const FPrivAnimFigure& Figure, const FPrivAnimClip& Clip,
                            const std::vector<FColor>& Palette, const FFigureBuildOptions& Options,
                            const FFigureScale& Scale, const FFigureAdjustments& Adjustments)
{
    const int32 PartCount = static_cast<int32>(Figure.SkeletonRows.size());
    // The pose count is checked as well, so the index Frame * PartCount + Part stays inside the
    // array below. Surplus poses are ignored.
    if (PartCount != Clip.PartCount || Clip.FrameCount < 1 ||
        Clip.Poses.size() < static_cast<std::size_t>(Clip.FrameCount) * static_cast<std::size_t>(PartCount))
    {
        return nullptr;
    }
    auto ClipSections = std::make_shared<FFigureClipSections>();
    ClipSections->Sections.reserve(2 * static_cast<std::size_t>(Clip.FrameCount));
    // Refers to the flag inside the shared set. A textured head in any frame sets it, and later
    // frames do not clear it.
    bool& OutTexturedHeadBuilt = ClipSections->bTexturedHeadBuilt;
    const FFigurePartAdjustmentMap* const PartAdjustments = FFigureAdjustments::FindFigure(Adjustments, Figure.Name);
    const FFigureBuildConstants Constants = MakeConstants(Options, Scale, Clip.PartCount);

    // Looked up by name once per part rather than once per part and frame.
    std::vector<const FFigurePartAdjustment*> AdjustmentOfPart(static_cast<std::size_t>(PartCount), nullptr);
    // A figure without adjustments leaves every entry null, and its parts are then used as built.
    if (PartAdjustments)
    {
        for (int32 Part = 0; Part < PartCount; ++Part)
        {
            const FPrivAnimSkeletonRow& Row = Figure.SkeletonRows[static_cast<std::size_t>(Part)];
            AdjustmentOfPart[static_cast<std::size_t>(Part)] =
                FFigureAdjustments::FindPart(*PartAdjustments, Row.PartName);
        }
    }

    // Kept per thread: every agent's clip change would otherwise grow a fresh set of arrays.
    thread_local FFigureMeshBuffers Body;
    thread_local FFigureMeshBuffers Head;
    for (int32 Frame = 0; Frame < Clip.FrameCount; ++Frame)
    {
        // The buffers outlive the call, so without the reset a frame would also contain the parts
        // of the frame before it, or of another figure.
        Body.Reset();
        Head.Reset();
        for (int32 Part = 0; Part < PartCount; ++Part)
        {
            const FPrivAnimSkeletonRow& Row = Figure.SkeletonRows[static_cast<std::size_t>(Part)];
            const FFigurePartAdjustment* const Adjustment = AdjustmentOfPart[static_cast<std::size_t>(Part)];
            // A skipped part keeps its index, so hiding one does not change the size step of the
            // others.
            if (Row.Kind == EFigurePartKind::None || (Row.Flags & Options.PartMask) == 0 ||
                (Adjustment && !Adjustment->bVisible))
            {
                continue;
            }
            // Poses lie frame after frame: with 11 parts, part 3 of frame 2 is entry 2 * 11 + 3 =
            // 25.
            const FPrivAnimPose& Pose = Clip.Poses[static_cast<std::size_t>(Frame * PartCount + Part)];
            // Vertex counts from before the part mark where its own vertices begin, so the
            // adjustment leaves earlier parts alone.
            const int32 FirstBodyVertex = Body.VertexCount();
            const int32 FirstHeadVertex = Head.VertexCount();
            FVector Start;
            FVector End;
            AddPart(Row, Part, Pose, Options, Scale, Constants, Palette, Body, Head, OutTexturedHeadBuilt, Start, End);
            if (Adjustment)
            {
                const FPartFrame PartFrame =
                    IsRoundOrCube(Row.Kind) ? FPartFrame() : MakePartFrame(Start, End, Constants.DepthRatio);
                // The part went into just one of the buffers; the call for the other finds no new
                // vertices and returns.
                AdjustAddedVertices(Body, FirstBodyVertex, *Adjustment, PartFrame, Scale.ByteScale);
                AdjustAddedVertices(Head, FirstHeadVertex, *Adjustment, PartFrame, Scale.ByteScale);
            }
        }
        // Both sections are stored even when a buffer is empty, and body comes first. The 2i and
        // 2i + 1 numbering depends on this.
        for (const FFigureMeshBuffers* const Buffers : {&Body, &Head})
        {
            FProcMeshSection Section;
            FillProcMeshSection_LinearColor(Section, Buffers->Positions, Buffers->Triangles, Buffers->Normals,
                                            Buffers->UV0, NoUVs, NoUVs, NoUVs, Buffers->Colors, Buffers->Tangents,
                                            false);
            ClipSections->Sections.push_back(FProcMeshSectionBuffer::Make(std::move(Section)));
        }
    }
    return ClipSections;
}

void ShowFigureClipSections(UProceduralMeshComponent* Component,
                            const std::shared_ptr<const FFigureClipSections>& ClipSections)
{
    if (!Component || !ClipSections)
    {
        return;
    }
    // Every section holds the whole set, so the set lives as long as any component shows a part of it.
    Component->SetSharedMeshSections(ClipSections->Sections, ClipSections, 2);
}

void ShowFigureFrameSections(UProceduralMeshComponent* Component, int32 FrameCount, int32 Frame,
                             bool bTwoSectionsPerFrame)
{
    if (!Component || FrameCount <= 0)
    {
        return;
    }
    // The C++ remainder keeps the sign of the dividend, so the count is added and the remainder
    // taken again. With 10 frames, -1 becomes (-1 + 10) % 10 = 9 and 12 becomes 2.
    const int32 Shown = ((Frame % FrameCount) + FrameCount) % FrameCount;
    // Visits every section rather than just the new pair, so whatever frame was showing is hidden
    // without having to be remembered. Frame 3 shows section 6, and section 7 too when heads are
    // wanted.
    for (int32 Section = 0; Section < Component->GetNumSections(); ++Section)
    {
        const bool bVisible = Section == 2 * Shown || (bTwoSectionsPerFrame && Section == 2 * Shown + 1);
        Component->SetMeshSectionVisible(Section, bVisible);
    }
}
