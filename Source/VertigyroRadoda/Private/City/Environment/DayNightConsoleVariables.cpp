/*
 * Registers the tunable shading and night-window values as console variables and hands them out
 * clamped. Each variable is bound to a plain float here, so the console writes the float and the
 * getters read it afresh on each call. The shading values come from one table that supplies name,
 * default, range and help; the three window values stand apart and carry their bounds in their
 * getters. Everything is set up during static initialisation, in the order of definition.
 */
#include "City/Environment/DayNightConsoleVariables.h"

#include "Core/Console/AutoConsoleVariable.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <string>

namespace
{
constexpr float Unbounded = std::numeric_limits<float>::infinity();

struct FVariableDefinition
{
    const char* Name;
    float Default;
    float Min;
    float Max;
    const char* Help;
};

// The row order is also the order of ShadingValues and of the span handed out, since all three
// share one index. The size must change along with the rows: a missing row would leave a zeroed
// entry whose null Name the constructor below would append to a string, and an extra one does not
// compile.
constexpr std::array<FVariableDefinition, 25> ShadingDefinitions = {{
    {"TreeMaxBrightness", 0.42f, 0.0f, 1.0f,
     "Albedo ceiling (0..1) of tree and sign cards. Hue-preserving: a texel is scaled down until its brightest "
     "channel reaches it."},
    {"TreeRoughness", 0.92f, 0.0f, 1.0f, "Roughness (0..1) of tree and sign cards."},
    {"TreeSpecular", 0.02f, 0.0f, 1.0f, "Reflectivity (0..1) of tree and sign cards."},
    {"TerrainMaxBrightness", 0.55f, 0.0f, 1.0f,
     "Albedo ceiling (0..1) of the ground, with the same hue-preserving clamp as the trees."},
    {"TerrainRoughness", 0.88f, 0.0f, 1.0f, "Roughness (0..1) of the ground."},
    {"TerrainSpecular", 0.04f, 0.0f, 1.0f, "Reflectivity (0..1) of the ground."},
    {"CityMaxBrightness", 0.55f, 0.0f, 1.0f,
     "Albedo ceiling (0..1) of buildings and roads: atlas pages, direct-image faces and flat palette-coloured "
     "faces (the vehicles share the last material)."},
    {"CityRoughness", 0.88f, 0.0f, 1.0f, "Roughness (0..1) of buildings and roads."},
    {"CitySpecular", 0.04f, 0.0f, 1.0f, "Reflectivity (0..1) of buildings and roads."},
    {"CityWindowRoughness", 0.10f, 0.0f, 1.0f,
     "Roughness (0..1) of window panes, where the city textures mark glass, by day and by night."},
    {"CityWindowSpecular", 0.85f, 0.0f, 1.0f, "Reflectivity (0..1) of window panes."},
    {"WaterMaxBrightness", 0.75f, 0.0f, 1.0f, "Albedo ceiling (0..1) of water."},
    {"WaterRoughness", 0.12f, 0.0f, 1.0f, "Roughness (0..1) of water; low values give a sharp sun glint."},
    {"WaterSpecular", 0.90f, 0.0f, 1.0f, "Reflectivity (0..1) of water."},
    {"WaterShoreRoughness", 0.72f, 0.0f, 1.0f,
     "Roughness (0..1) at the welded shoreline, easing out to the water value offshore."},
    {"WaterShoreSpecular", 0.12f, 0.0f, 1.0f,
     "Reflectivity (0..1) at the shoreline, easing out to the water value offshore."},
    {"WaterShoreFadeWidth", 0.40f, 0.0f, 1.0f,
     "Reach (0..1) of the shoreline fade as a fraction of the water mesh's wave-weight ramp; 0 gives a hard edge."},
    {"WaterShoreEdgeNoiseStrength", 0.25f, 0.0f, 1.0f,
     "How far (0..1, in weight units) the shoreline fade contour wanders off the tile grid (noise layer 1)."},
    {"WaterShoreEdgeNoiseScale", 25.0f, 1.0f, Unbounded, "Wavelength (at least 1) of shoreline noise layer 1."},
    {"WaterShoreEdgeNoiseStrength2", 0.20f, 0.0f, 1.0f,
     "Amplitude (0..1) of shoreline noise layer 2, added to layer 1."},
    {"WaterShoreEdgeNoiseScale2", 4.0f, 1.0f, Unbounded, "Wavelength (at least 1) of shoreline noise layer 2."},
    {"WaterShoreEdgeNoiseSpeed", 0.80f, 0.0f, Unbounded,
     "Re-roll rate (at least 0) of shoreline noise layer 1 in noise frames per second, eased between rolls; 0 "
     "freezes it."},
    {"WaterShoreEdgeNoiseSpeed2", 3.0f, 0.0f, Unbounded,
     "Re-roll rate (at least 0) of shoreline noise layer 2 in noise frames per second."},
    {"WaterDetailNormalStrength", 0.35f, 0.0f, Unbounded,
     "Strength (at least 0) of the fine normal-only ripple on open water; 0 turns it off."},
    {"WaterDetailNormalScale", 140.0f, 1.0f, Unbounded,
     "Wavelength (at least 1) of the fine ripple on open water, in centimetres."},
}};

// Holds the live values the console writes to. They start from the defaults so that a variable
// nobody has touched reads as its table row says.
std::array<float, ShadingDefinitions.size()> ShadingValues = []
{
    std::array<float, ShadingDefinitions.size()> Values{};
    for (std::size_t Index = 0; Index < ShadingDefinitions.size(); ++Index)
    {
        Values[Index] = ShadingDefinitions[Index].Default;
    }
    return Values;
}();

float NightWindowLitFraction = 0.30f;
float NightWindowRowLitFraction = 0.05f;
float NightWindowNits = 25.0f;

struct FRegisteredVariables
{
    // A deque does not relocate its elements when it grows at the end, so each reference stays at
    // the address where it was constructed.
    std::deque<FAutoConsoleVariableRef> References;
    std::array<FDayNightCollectionVariable, ShadingDefinitions.size()> Shading;

    FRegisteredVariables()
    {
        for (std::size_t Index = 0; Index < ShadingDefinitions.size(); ++Index)
        {
            const FVariableDefinition& Definition = ShadingDefinitions[Index];
            References.emplace_back(std::string("Vertigyro.Shading.") + Definition.Name, ShadingValues[Index],
                                    std::string(Definition.Help));
            // Stores the address of the live float, not its value, so later console changes show
            // through. ShadingValues never resizes, which keeps the pointer valid. The parameter
            // takes the bare name: "TreeRoughness" for "Vertigyro.Shading.TreeRoughness".
            Shading[Index] = {FName(Definition.Name), &ShadingValues[Index], Definition.Min, Definition.Max};
        }
        References.emplace_back("Vertigyro.NightWindows.LitFraction", NightWindowLitFraction,
                                "Fraction (0..1) of a building's windows lit at night, rolled per window from the "
                                "night's window seed.");
        References.emplace_back("Vertigyro.NightWindows.RowLitFraction", NightWindowRowLitFraction,
                                "Chance (0..1) that a whole floor of a building lights up at once at night, on top "
                                "of the per-window roll.");
        References.emplace_back("Vertigyro.NightWindows.Nits", NightWindowNits,
                                "Luminance of a lit window in nits (at least 0) before the settings' emissive "
                                "brightness multiplies it.");
    }
};

// Defined last because its constructor uses the table and the floats above, and objects in one
// source file are initialised in order. It lives until exit and keeps the registrations with it.
const FRegisteredVariables Registered;
} // namespace

// Clamps a copy and leaves the variable as typed: a TreeRoughness of 1.5 is returned as 1 while
// the console value stays 1.5. With an infinite Max only the lower bound acts, so a
// WaterShoreEdgeNoiseScale of 0.2 gives 1 and 500 stays 500.
float FDayNightCollectionVariable::GetClamped() const
{
    return std::clamp(*Value, Min, Max);
}

// The span views static storage, so callers may keep it. Another source file's static initialiser
// must not rely on it, as it may run before Registered is built.
std::span<const FDayNightCollectionVariable> GetDayNightShadingVariables()
{
    return Registered.Shading;
}

float GetNightWindowLitFraction()
{
    return std::clamp(NightWindowLitFraction, 0.0f, 1.0f);
}

float GetNightWindowRowLitFraction()
{
    return std::clamp(NightWindowRowLitFraction, 0.0f, 1.0f);
}

// Has no upper bound, unlike the two fractions, because a luminance is not a share of anything.
float GetNightWindowNits()
{
    return std::max(NightWindowNits, 0.0f);
}
