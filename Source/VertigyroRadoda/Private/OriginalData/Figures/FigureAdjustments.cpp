/*
 * Reads per-part offset, scale and visibility settings for figures from a JSON file and keeps them
 * for the rest of the run. GetFigureAdjustments loads the file on its first call and passes the
 * text to ParseFigureAdjustments, which accepts or rejects it as a whole. Callers then look up a
 * figure and, within its map, a part; a null result at either step means there is no entry.
 */
#include "OriginalData/Figures/FigureAdjustments.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

namespace
{
// Ordered, so the first failure and the last of repeated names follow the file's order.
using FJson = nlohmann::ordered_json;

constexpr int32 SupportedVersion = 1;
// Both ranges include their ends. The lower scale bound also rules out zero and negative scales,
// so [1, 0, 1] is rejected.
constexpr double MaxAbsoluteOffset = 10000.0;
constexpr double MinScale = 0.01;
constexpr double MaxScale = 100.0;

bool ReadBoundedTriple(const FJson& Part, const char* Key, double Min, double Max, FVector& Out)
{
    const auto Found = Part.find(Key);
    if (Found == Part.end() || !Found->is_array() || Found->size() != 3)
    {
        return false;
    }
    double Values[3] = {};
    for (std::size_t Index = 0; Index < 3; ++Index)
    {
        const FJson& Element = (*Found)[Index];
        if (!Element.is_number())
        {
            return false;
        }
        Values[Index] = Element.get<double>();
        // A NaN would pass both range comparisons, since each is false for it, so the finite test
        // is needed as well.
        if (!std::isfinite(Values[Index]) || Values[Index] < Min || Values[Index] > Max)
        {
            return false;
        }
    }
    // Written only once all three numbers have passed, so a failed call leaves Out as it was.
    Out = FVector(Values[0], Values[1], Values[2]);
    return true;
}
} // namespace

const FFigurePartAdjustmentMap* FFigureAdjustments::FindFigure(const FFigureAdjustments& Adjustments,
                                                               std::string_view FigureName)
{
    const auto Found = Adjustments.PartsByFigure.find(FigureName);
    // The pointer leads into Adjustments and is valid only as long as that object and its entry
    // exist.
    return Found == Adjustments.PartsByFigure.end() ? nullptr : &Found->second;
}

const FFigurePartAdjustment* FFigureAdjustments::FindPart(const FFigurePartAdjustmentMap& Parts,
                                                          std::string_view PartName)
{
    const auto Found = Parts.find(PartName);
    return Found == Parts.end() ? nullptr : &Found->second;
}

const FFigureAdjustments& GetFigureAdjustments()
{
    // Runs once, on the first call, so later edits to the file are not seen until a restart. A
    // missing file and a rejected text both leave Loaded at its defaults, because the parser
    // writes it only on success.
    static const FFigureAdjustments Adjustments = []
    {
        FFigureAdjustments Loaded;
        std::string Text;
        std::string Error;
        if (FFileHelper::LoadFileToString(Text, FPaths::Combine(FPaths::ProjectDir(), "Config/FigureAdjustments.json")))
        {
            ParseFigureAdjustments(Text, Loaded, Error);
        }
        return Loaded;
    }();
    return Adjustments;
}

bool ParseFigureAdjustments(std::string_view Text, FFigureAdjustments& OutAdjustments, std::string& OutError)
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the check below.
    const FJson Root = FJson::parse(Text, nullptr, false);
    const auto Version = Root.is_object() ? Root.find("version") : Root.end();
    const auto Figures = Root.is_object() ? Root.find("figures") : Root.end();
    // The order matters: each iterator is compared with the end before it is dereferenced.
    if (!Root.is_object() || Version == Root.end() || !Version->is_number() || *Version != SupportedVersion ||
        Figures == Root.end() || !Figures->is_object())
    {
        OutError = "Expected figure adjustments version 1 and a figures object.";
        return false;
    }
    // Filled separately and moved out at the end, so an error in a late part leaves OutAdjustments
    // untouched.
    FFigureAdjustments Result;
    for (const auto& [FigureName, Figure] : Figures->items())
    {
        if (!Figure.is_object())
        {
            OutError = "Invalid figure object.";
            return false;
        }
        for (const auto& [PartName, Part] : Figure.items())
        {
            if (!Part.is_object())
            {
                OutError = "Invalid part object.";
                return false;
            }
            FFigurePartAdjustment Adjustment;
            const auto Visible = Part.find("visible");
            // Visibility may be left out and then keeps the default of FFigurePartAdjustment,
            // whereas offset and scale are required for every part.
            if (Visible != Part.end())
            {
                if (!Visible->is_boolean())
                {
                    OutError = "Part visibility must be true or false.";
                    return false;
                }
                Adjustment.bVisible = Visible->get<bool>();
            }
            if (!ReadBoundedTriple(Part, "offset", -MaxAbsoluteOffset, MaxAbsoluteOffset, Adjustment.Offset) ||
                !ReadBoundedTriple(Part, "scale", MinScale, MaxScale, Adjustment.Scale))
            {
                OutError = Printf("Invalid offset/scale for %s/%s.", FigureName.c_str(), PartName.c_str());
                return false;
            }
            // The figure's entry is created here, with its first part, so a figure without parts
            // gets none and FindFigure returns null for it. A later part whose name the map treats
            // as equal replaces the earlier one.
            Result.PartsByFigure[FigureName].insert_or_assign(PartName, Adjustment);
        }
    }
    OutAdjustments = std::move(Result);
    OutError.clear();
    return true;
}
