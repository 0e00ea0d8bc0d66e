/*
 * Reads flap layout text into bounded offsets and scales, and writes such values back as JSON.
 * ParseFlapLayout first runs the checks that refuse the text as a whole, then walks the members
 * one by one, where a bad value only falls back to a default or is skipped. Numbers pass through
 * FindFiniteNumber before they reach the clamps. WriteFlapLayout neither clamps nor checks limits,
 * so an out-of-range value it writes is narrowed when the text is next parsed.
 */
#include "UI/Cockpit/Flaps/VertigyroFlapLayoutFile.h"

#include "Core/Strings/Printf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace
{
using FJson = nlohmann::json;

constexpr const char* GlobalScaleKey = "GlobalScale";
constexpr double DefaultOffset = 0.0;
constexpr double DefaultScale = 1.0;

// A non-finite number counts as missing.
std::optional<double> FindFiniteNumber(const FJson& Object, const char* Key)
{
    const auto Found = Object.find(Key);
    if (Found == Object.end() || !Found->is_number())
    {
        return std::nullopt;
    }
    const double Value = Found->get<double>();
    return std::isfinite(Value) ? std::optional<double>(Value) : std::nullopt;
}

FVector2D ReadPair(const FJson& Object, const char* KeyX, const char* KeyY, double Default)
{
    // Each axis falls back by itself: {"x": 5} read with a default of 0 gives (5, 0).
    return FVector2D(FindFiniteNumber(Object, KeyX).value_or(Default),
                     FindFiniteNumber(Object, KeyY).value_or(Default));
}
} // namespace

FVector2D FVertigyroFlapLayout::ClampOffset(FVector2D Offset)
{
    // Needs finite input, because std::clamp gives no usable bound for NaN; the parser meets this
    // through FindFiniteNumber.
    return FVector2D(std::clamp(Offset.X, -MaxAbsOffset, MaxAbsOffset),
                     std::clamp(Offset.Y, -MaxAbsOffset, MaxAbsOffset));
}

FVector2D FVertigyroFlapLayout::ClampScale(FVector2D Scale)
{
    return FVector2D(std::clamp(Scale.X, MinElementScale, MaxElementScale),
                     std::clamp(Scale.Y, MinElementScale, MaxElementScale));
}

double FVertigyroFlapLayout::ClampGlobalScale(double Scale)
{
    return std::clamp(Scale, MinGlobalScale, MaxGlobalScale);
}

bool ParseFlapLayout(std::string_view Text, FVertigyroFlapLayout& OutLayout, std::string& OutReason)
{
    // Reset before the first check, so a refusal cannot leave the caller with an earlier layout.
    OutLayout = FVertigyroFlapLayout();
    // Tested before parsing to bound the parser's work; a text of exactly MaxFileBytes still
    // passes.
    if (Text.size() > FVertigyroFlapLayout::MaxFileBytes)
    {
        OutReason = Printf("larger than %zu KiB", FVertigyroFlapLayout::MaxFileBytes / 1024);
        return false;
    }
    // nlohmann refuses malformed UTF-8 inside strings, and any byte outside them is a syntax error.
    const FJson Root = FJson::parse(Text, nullptr, false);
    // Parsing with exceptions switched off reports a syntax error as a discarded value.
    if (Root.is_discarded())
    {
        OutReason = "not UTF-8 JSON";
        return false;
    }
    if (!Root.is_object())
    {
        OutReason = "not a JSON object";
        return false;
    }
    // The global scale is not an element: a store of the most elements the reader takes must
    // still read back after the writer adds the scale.
    std::size_t ElementMembers = 0;
    for (const auto& [Name, Value] : Root.items())
    {
        ElementMembers += EqualsIgnoreCase(Name, GlobalScaleKey) ? 0 : 1;
    }
    if (ElementMembers > FVertigyroFlapLayout::MaxMembers)
    {
        OutReason = Printf("more than %zu members", FVertigyroFlapLayout::MaxMembers);
        return false;
    }
    for (const auto& [Name, Value] : Root.items())
    {
        if (Name.size() > FVertigyroFlapLayout::MaxMemberNameBytes)
        {
            OutReason = Printf("a member name longer than %zu bytes", FVertigyroFlapLayout::MaxMemberNameBytes);
            return false;
        }
    }

    FVertigyroFlapLayout Layout;
    // A value at or below the minimum leaves the scale unset instead of being raised: 0.1 is
    // ignored, while 50 becomes 10. This lookup is case-sensitive, whereas the loop below skips
    // the name in any case, so "globalscale" sets nothing and becomes no element either.
    if (const std::optional<double> Global = FindFiniteNumber(Root, GlobalScaleKey);
        Global && *Global > FVertigyroFlapLayout::MinGlobalScale)
    {
        Layout.GlobalScale = FVertigyroFlapLayout::ClampGlobalScale(*Global);
    }
    for (const auto& [Name, Value] : Root.items())
    {
        if (EqualsIgnoreCase(Name, GlobalScaleKey) || !Value.is_object())
        {
            continue;
        }
        // Both maps get an entry for every object member, so {} stores offset (0, 0) and scale (1,
        // 1). Of two names the map's ordering treats as equal, the later one overwrites the
        // earlier.
        Layout.Offsets[Name] = FVertigyroFlapLayout::ClampOffset(ReadPair(Value, "x", "y", DefaultOffset));
        Layout.Scales[Name] = FVertigyroFlapLayout::ClampScale(ReadPair(Value, "scaleX", "scaleY", DefaultScale));
    }
    OutLayout = std::move(Layout);
    return true;
}

std::string WriteFlapLayout(double GlobalScale, const FVertigyroFlapLayout::FElementVectors& Offsets,
                            const FVertigyroFlapLayout::FElementVectors& Scales,
                            FVector2D (*DefaultScale)(std::string_view Name))
{
    // Ordered, so the elements follow the store's order after "GlobalScale".
    nlohmann::ordered_json Root = nlohmann::ordered_json::object();
    Root[GlobalScaleKey] = GlobalScale;
    for (const auto& [Name, Offset] : Offsets)
    {
        const auto Stored = Scales.find(Name);
        // Offsets drive the loop, so the callback is asked only for elements without a stored
        // scale.
        const FVector2D Scale = Stored != Scales.end() ? Stored->second : DefaultScale(Name);
        Root[Name] = {{"x", Offset.X}, {"y", Offset.Y}, {"scaleX", Scale.X}, {"scaleY", Scale.Y}};
    }
    try
    {
        // dump throws when a name is not valid UTF-8; the handler turns that into an empty string.
        return Root.dump(4);
    }
    catch (const nlohmann::json::exception&)
    {
        return {};
    }
}
