#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <memory>
#include <vector>

class FProcMeshSectionBuffer;
class UProceduralMeshComponent;
struct FFigureAdjustments;
struct FFigureScale;
struct FPrivAnimClip;
struct FPrivAnimFigure;

// Stick figures as procedural mesh sections: every frame of a clip is built once, as a body
// section and a head section, and an animation only switches which frame's sections show.

struct FFigureBuildOptions
{
    float TargetHeight = 44.0f; // only sets the per-part size step here
    int32 ColorVariant = 0;     // shifts the colour slots of recolourable parts
    float ThicknessScale = 1.0f;
    float MinPartSize = 0.75f;
    float DepthRatio = 0.6f;
    float PartSizeStep = 0.004f;
    float HeadUvOffset = 0.5f;
    uint8 PartMask = 1; // a part is built when its flags share a bit with it
    bool bTexturedHead = false;
};

// Clears the component and creates sections 2i (body) and 2i + 1 (head) for every frame i of the
// clip, always both, with only frame 0 visible. OutTexturedHeadBuilt tells whether a textured head
// went into the head sections. False, leaving the component as it was, for a null component, a
// figure whose part count differs from the clip's, or a clip without frames. The adjustments
// default to the process-wide set.
bool BuildPrivAnimFigureMesh(UProceduralMeshComponent* Component, const FPrivAnimFigure& Figure,
                             const FPrivAnimClip& Clip, const std::vector<FColor>& Palette,
                             const FFigureBuildOptions& Options, const FFigureScale& Scale, bool& OutTexturedHeadBuilt);
bool BuildPrivAnimFigureMesh(UProceduralMeshComponent* Component, const FPrivAnimFigure& Figure,
                             const FPrivAnimClip& Clip, const std::vector<FColor>& Palette,
                             const FFigureBuildOptions& Options, const FFigureScale& Scale,
                             const FFigureAdjustments& Adjustments, bool& OutTexturedHeadBuilt);

// Every frame's body and head sections of one clip as built, for all agents showing that clip to
// share: section 2i is frame i's body, 2i + 1 its head.
struct FFigureClipSections
{
    std::vector<std::shared_ptr<const FProcMeshSectionBuffer>> Sections;
    bool bTexturedHeadBuilt = false;
};

// The sections BuildPrivAnimFigureMesh would create, without a component; null where it fails.
std::shared_ptr<const FFigureClipSections>
BuildPrivAnimFigureSections(const FPrivAnimFigure& Figure, const FPrivAnimClip& Clip,
                            const std::vector<FColor>& Palette, const FFigureBuildOptions& Options,
                            const FFigureScale& Scale, const FFigureAdjustments& Adjustments);

// Clears the component and shows the clip's sections without copying them, only frame 0 visible.
// The component keeps ClipSections alive (so a cache may hold it weakly). Nothing for a null
// component or null sections.
void ShowFigureClipSections(UProceduralMeshComponent* Component,
                            const std::shared_ptr<const FFigureClipSections>& ClipSections);

// Shows exactly the sections of frame Frame mod FrameCount (negative frames count back from the
// end): section 2i, and 2i + 1 with bTwoSectionsPerFrame. Nothing for a null component or a count
// of 0 or less.
void ShowFigureFrameSections(UProceduralMeshComponent* Component, int32 FrameCount, int32 Frame,
                             bool bTwoSectionsPerFrame);
