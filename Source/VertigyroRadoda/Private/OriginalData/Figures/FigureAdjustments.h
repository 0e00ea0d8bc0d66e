#pragma once

#include "Core/Math/Vector.h"
#include "Core/Strings/CaseRules.h"

#include <map>
#include <string>
#include <string_view>

// Per-part corrections of the stick figures from the optional, read-only file
// Config/FigureAdjustments.json: hide a part, or scale it about its centre in its own frame and
// shift it along the world axes, without touching the original data.

struct FFigurePartAdjustment
{
    FVector Offset = FVector(0.0, 0.0, 0.0); // figure bytes, along the world axes
    FVector Scale = FVector(1.0, 1.0, 1.0);  // in the part's own frame
    bool bVisible = true;
};

using FFigurePartAdjustmentMap = std::map<std::string, FFigurePartAdjustment, FCaseFoldLess>;

struct FFigureAdjustments
{
    // Figure name to part name to adjustment, both ignoring case.
    std::map<std::string, FFigurePartAdjustmentMap, FCaseFoldLess> PartsByFigure;

    // Null when absent.
    static const FFigurePartAdjustmentMap* FindFigure(const FFigureAdjustments& Adjustments,
                                                      std::string_view FigureName);
    static const FFigurePartAdjustment* FindPart(const FFigurePartAdjustmentMap& Parts, std::string_view PartName);
};

// The one process-wide set, read from the project folder on the first call and never again. A
// missing, unreadable or invalid file gives an empty set; nothing is reported.
const FFigureAdjustments& GetFigureAdjustments();

// The first failure rejects the whole file and leaves OutAdjustments as it was; on success they
// are replaced and OutError is emptied.
bool ParseFigureAdjustments(std::string_view Text, FFigureAdjustments& OutAdjustments, std::string& OutError);
