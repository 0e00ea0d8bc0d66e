#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/CaseRules.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The stick figures of "X/privanim.df": per figure (BODC) a skeleton (ARCP) and a clip list
// (ARLU), and per clip its poses (ARPP), read into plain records. Nothing is drawn here.

struct FPrivAnimSkeletonRow
{
    uint8 Kind = 0; // 0: no geometry
    uint8 Byte1 = 0;
    uint8 Byte2 = 0;
    uint8 ColorSlot = 0;
    uint8 Flags = 0;
    uint8 FixedColor = 0; // non-zero: the figure's colour variant does not apply
    std::string PartName;
    std::string ParentName;
    // The last row whose PartName equals ParentName ignoring case; -1 when none.
    int32 ParentIndex = -1;
    float SizeA = 0.0f;
    float SizeB = 0.0f;
    float Taper = 0.0f;
};

// Two end points of a part in figure units, z growing downwards.
struct FPrivAnimPose
{
    int8 X1 = 0;
    int8 Y1 = 0;
    int8 Z1 = 0;
    int8 Unused1 = 0;
    int8 X2 = 0;
    int8 Y2 = 0;
    int8 Z2 = 0;
    int8 Unused2 = 0;
};

// Engine units per figure byte, and the height at which a pose byte of 0 lies.
struct FFigureScale
{
    float ByteScale = 1.0f;
    float TopHeight = 0.0f;
};

struct FPrivAnimClip
{
    std::string Name; // the pose resource key of the clip list, not the ARPP name
    int32 FrameCount = 0;
    int32 PartCount = 0;
    // FrameCount * PartCount; pose f of part p at p + f * PartCount.
    std::vector<FPrivAnimPose> Poses;

    // Scales the first frame to WantedHeight standing on height 0 (PrivAnimClipHeights.cpp).
    static FFigureScale ComputeHeightScale(const FPrivAnimClip& Clip, float WantedHeight);
    // How far (never negative) the clip's lowest point lies below its first frame's lowest point.
    static float ComputeLowestPointDrop(const FPrivAnimClip& Clip, const FFigureScale& Scale);
};

// The drop of A minus the drop of B, never negative: how far to lower a figure playing A so that it
// stands where it stands playing B.
float ComputeFigureHeightOffset(const FPrivAnimClip& A, const FPrivAnimClip& B, const FFigureScale& Scale);

struct FPrivAnimFigure
{
    std::string Name; // the BODC resource name
    std::vector<FPrivAnimSkeletonRow> SkeletonRows;
    // Clip name to an index into FPrivAnimData::Clips; a name listed twice keeps its last entry.
    std::map<std::string, int32, FCaseFoldLess> ClipIndexByName;
};

struct FPrivAnimData
{
    std::vector<FPrivAnimFigure> Figures; // in BODC order
    // Shared: figures whose clip lists name the same pose resource key point to one clip.
    std::vector<FPrivAnimClip> Clips;

    // First figure whose name equals Name ignoring case, or -1.
    int32 FindFigureIndex(std::string_view Name) const;
    // Null when the figure's own list lacks the name.
    const FPrivAnimClip* FindClip(const FPrivAnimFigure& Figure, std::string_view ClipName) const;
};

// The first of "X/privanim.df", "X/PrivAnim.df", "X/PRIVANIM.DF" under Root that exists (spelt
// exactly first, then ignoring case, as the on-disk path), or "". The file is not read.
std::string FindPrivAnimDfPath(const std::string& Root);

// On failure OutData is empty.
bool ReadPrivAnimDf(const std::string& Path, FPrivAnimData& OutData, std::string& OutError);
bool ParsePrivAnimDf(std::span<const uint8> Bytes, FPrivAnimData& OutData, std::string& OutError);
