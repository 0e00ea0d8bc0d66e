// What a material file sees and fills. A material file (Materials/<ShaderName>.glsl) defines,
// for the fragment stage,
//     void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
// and, when it moves vertices (it then defines MATERIAL_VERTEX_OFFSET),
//     void MaterialVertex(inout FMaterialVertex Vertex)
// Its parameters are uniforms named Material_<ParameterName> (float, vec4 or sampler2D).

struct FMaterialVertex
{
    vec3 WorldPosition;          // camera-relative
    vec3 AbsoluteWorldPosition;
    vec3 WorldNormal;
    vec4 Color;                  // vertex colour bytes / 255, not decoded
    vec2 UV0;
    vec2 UV1;
};

struct FMaterialPixel
{
    vec3 WorldPosition;          // camera-relative
    vec3 AbsoluteWorldPosition;
    vec3 WorldNormal;            // unit length, facing the viewer on two-sided materials
    vec4 Color;
    vec2 UV0;
    vec2 UV1;
    bool bFrontFacing;
};

struct FMaterialSurface
{
    vec3 BaseColor;              // albedo, linear
    vec3 Normal;                 // world, unit length
    float Roughness;
    float Specular;              // 0.5 is 4 % reflectance, as the engine's materials take it
    vec3 Emissive;               // nits
    float Opacity;               // masked: compared with the clip value; translucent: coverage
};

// Section: window panes and lit windows of the city
//
// Glass is marked by its colour in the city's art: a cool tint whose blue (linear) is at least
// 1.5 times its red plus 0.01 and not below its green. A flat-coloured wall of glass colour is a
// grid of panes (2.5 m bays, 3 m floors) in frames of the same colour; a textured face's glass
// texels are panes as painted. Panes reflect with the CityWindow values; at night a pane glows
// when its window, or its whole floor, is lit under the night's window seed.
const vec2 CityWindowBayAndFloorCm = vec2(250.0, 300.0);
const vec3 CityWindowLightColor = vec3(1.0, 0.82, 0.55);

bool IsCityGlassColor(vec3 Color)
{
    return Color.b >= Color.r * 1.5 + 0.01 && Color.b >= Color.g;
}

// WindowId names one window, FloorId its floor (both on one wall).
bool IsCityWindowLit(vec2 WindowId, vec2 FloorId)
{
    vec2 Seed = vec2(DayNight_WindowSeed * 0.7713, DayNight_WindowSeed * 0.3171);
    bool bWindowLit = Hash12(WindowId * 1.618 + Seed) < DayNight_WindowLitFraction;
    bool bFloorLit = Hash12(FloorId * 2.414 + Seed.yx + 17.0) < DayNight_WindowRowLitFraction;
    return bWindowLit || bFloorLit;
}

// Turns Surface into a pane (and at night, a lit window when chosen).
void ApplyCityWindowPane(inout FMaterialSurface Surface, vec2 WindowId, vec2 FloorId)
{
    Surface.Roughness = DayNight_CityWindowRoughness;
    Surface.Specular = DayNight_CityWindowSpecular;
    if (DayNight_NightBlend > 0.0 && IsCityWindowLit(WindowId, FloorId))
    {
        Surface.Emissive += CityWindowLightColor * (DayNight_WindowGlowNits * DayNight_NightBlend);
    }
}

// The panes of a flat glass-coloured wall. Walls are faces within about 15 degrees of vertical.
void ApplyCityWindowGrid(inout FMaterialSurface Surface, vec3 AbsoluteWorldPosition, vec3 WorldNormal)
{
    if (abs(WorldNormal.z) > 0.25 || !IsCityGlassColor(Surface.BaseColor))
    {
        return;
    }
    vec2 Along = normalize(vec2(-WorldNormal.y, WorldNormal.x) + vec2(1e-6, 0.0));
    vec2 WallPoint = vec2(dot(AbsoluteWorldPosition.xy, Along), AbsoluteWorldPosition.z) / CityWindowBayAndFloorCm;
    vec2 InCell = fract(WallPoint);
    // The wall itself: its facing and its distance from the origin, so every wall has its own windows.
    float Wall = floor(dot(AbsoluteWorldPosition.xy, vec2(-Along.y, Along.x)) / 50.0) + floor(Along.x * 4.0) * 101.0;
    if (InCell.x < 0.15 || InCell.x > 0.85 || InCell.y < 0.3 || InCell.y > 0.85)
    {
        return;
    }
    vec2 Cell = floor(WallPoint);
    Surface.BaseColor *= 0.45;
    ApplyCityWindowPane(Surface, Cell + vec2(Wall * 13.0, Wall * 7.0), vec2(Cell.y, Wall));
}
