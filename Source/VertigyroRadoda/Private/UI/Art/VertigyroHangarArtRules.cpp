/*
 * Answers questions about hangar art from the bitmap's name alone, without touching a file or
 * keeping state. The replacement and size lookups cut the name down to its base name and walk a
 * fixed table in which the first matching row decides. The key functions format their arguments
 * into strings, so that equal requests give equal keys.
 */
#include "UI/Art/VertigyroHangarArtRules.h"

#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"

#include <algorithm>
#include <array>

namespace
{
// Replacements drawn for another picture than their own name says, tried before the general rule.
struct FReplacementRow
{
    std::string_view BaseName;
    // True matches each name that begins with BaseName, false only the whole name; letter case
    // does not matter either way.
    bool bPrefix;
    // In order of preference; an empty entry is an unused place and is skipped.
    std::array<std::string_view, 2> Files;
};

constexpr std::array<FReplacementRow, 5> ReplacementRows = {{
    // The mission button's upscale is the better drawing of the same button.
    {"BUTTON", false, {"MSSN_BTN-upscaled.png", "BUTTON-upscaled.png"}},
    {"MSSN_BTN", false, {"MSSN_BTN-upscaled.png", {}}},
    // The plain upscale shows the original's scan rows.
    {"MAIN1", false, {"MAIN1-upscaled-rows-off.png", "MAIN1-upscaled.png"}},
    {"SLIDERBH", false, {"SLIDERBH-no-blue.png", {}}},
    {"red-light", true, {"red-light-upscaled.png", "red-light.png"}},
}};

struct FOriginalSizeRow
{
    std::string_view BaseName;
    bool bPrefix;
    FIntPoint Size;
};

// Exact names come before the prefixes that would also match them.
constexpr std::array<FOriginalSizeRow, 11> OriginalSizeRows = {{
    {"CARSEL", false, {557, 743}},
    {"BUTTON", false, {300, 28}},
    {"MSSN_BTN", false, {300, 28}},
    {"FLAPBTN0", false, {74, 29}},
    {"FLAPBTN1", false, {38, 24}},
    {"FLAPBTN2", false, {34, 29}},
    {"FLAP-dispatch", false, {232, 58}},
    {"FLAP_DISPATCH", false, {232, 58}},
    {"FLAP", true, {138, 58}},
    {"SLIDERBH", true, {192, 32}},
    {"red-light", true, {33, 34}},
}};

template <typename RowType> bool RowMatches(const RowType& Row, std::string_view BaseName)
{
    // "red-light2" matches the prefix row "red-light", while "BUTTON2" does not match the exact
    // row "BUTTON".
    return Row.bPrefix ? StartsWithIgnoreCase(BaseName, Row.BaseName) : EqualsIgnoreCase(BaseName, Row.BaseName);
}

void AddOnce(std::vector<std::string>& Names, std::string Name)
{
    // The comparison respects letter case, unlike RowMatches, so names that differ only in case
    // are both kept.
    if (std::find(Names.begin(), Names.end(), Name) == Names.end())
    {
        Names.push_back(std::move(Name));
    }
}
} // namespace

std::string GetArtBaseName(std::string_view BitmapName)
{
    return FPaths::GetBaseFilename(BitmapName);
}

std::vector<std::string> GetPngReplacementCandidates(std::string_view BitmapName)
{
    // "bmp/BUTTON.BMP" gives MSSN_BTN-upscaled.png, BUTTON-upscaled.png and BUTTON.png: the
    // general rule's upscale is already in the list and is not added twice.
    const std::string BaseName = GetArtBaseName(BitmapName);
    std::vector<std::string> Candidates;
    for (const FReplacementRow& Row : ReplacementRows)
    {
        if (RowMatches(Row, BaseName))
        {
            for (const std::string_view File : Row.Files)
            {
                if (!File.empty())
                {
                    AddOnce(Candidates, std::string(File));
                }
            }
            // Only the first matching row counts; the general names below are still added after
            // it.
            break;
        }
    }
    AddOnce(Candidates, BaseName + "-upscaled.png");
    AddOnce(Candidates, BaseName + ".png");
    return Candidates;
}

FIntPoint GetBuiltInOriginalSize(std::string_view BitmapName)
{
    const std::string BaseName = GetArtBaseName(BitmapName);
    // The order of the table matters: "FLAPBTN0" stops at its exact row with 74 by 29, while
    // "FLAPBTN3" has none and falls to the "FLAP" prefix with 138 by 58.
    for (const FOriginalSizeRow& Row : OriginalSizeRows)
    {
        if (RowMatches(Row, BaseName))
        {
            return Row.Size;
        }
    }
    return FIntPoint(0, 0);
}

namespace VertigyroArtKeys
{
std::string SlatePng(std::string_view PngFileName)
{
    // A string view need not end in a zero, so its length is passed along with the pointer.
    return Printf("Slate/%.*s", static_cast<int>(PngFileName.size()), PngFileName.data());
}

std::string SubRect(std::string_view BitmapName, const FVertigyroArtRect& Rect, bool bUseTransparentIndex,
                    int32 Rotation, bool bPointFiltering)
{
    // Each argument that changes the picture is part of the key. FLAPBTN1.BMP with the rectangle
    // 34, 4, 38, 8, the transparent index, no rotation and point filtering gives
    // "FLAPBTN1.BMP@34,4,38,8k r0 point".
    return Printf("%.*s@%d,%d,%d,%d%s r%d%s", static_cast<int>(BitmapName.size()), BitmapName.data(), Rect.Left,
                  Rect.Top, Rect.Right, Rect.Bottom, bUseTransparentIndex ? "k" : "", Rotation,
                  bPointFiltering ? " point" : "");
}

std::string StripFrame(std::string_view BitmapName, int32 FrameIndex, int32 FrameCount)
{
    // Frame 1 of 3 of "A.BMP" gives "StripFrame/A.BMP#1of3".
    return Printf("StripFrame/%.*s#%dof%d", static_cast<int>(BitmapName.size()), BitmapName.data(), FrameIndex,
                  FrameCount);
}

std::string WholeOriginal(std::string_view BitmapName)
{
    return std::string(BitmapName) + "-WholeOriginal";
}

std::string OriginalDimensionsOnly(std::string_view BitmapName)
{
    return std::string(BitmapName) + "-OriginalDimensionsOnly";
}

std::string SharedBitmap(std::string_view BitmapName, bool bUseTransparentIndex)
{
    // The two variants need different suffixes, or a keyed and an opaque texture of one bitmap
    // would share an entry.
    return bUseTransparentIndex ? WholeOriginal(BitmapName) : std::string(BitmapName) + "-WholeOpaque";
}
} // namespace VertigyroArtKeys
