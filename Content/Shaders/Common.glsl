// Shared by every program. Compiled after "#version 330 core" and the program's defines
// (VERTEX_SHADER or FRAGMENT_SHADER, the blend mode, TWO_SIDED, NO_LOCAL_LIGHTS, MAX_LOCAL_LIGHTS,
// MAX_DIRECTIONAL_LIGHTS).
//
// Everything is in the engine's frame: X forward, Y right, Z up, centimetres, positions relative
// to the camera. Radiance is in nits and is multiplied by u_Exposure when written out.

const float PI = 3.14159265;
const float INV_PI = 0.31830989;

// Section: view
uniform mat4 u_ViewProjection;     // camera-relative engine world to GL clip space
uniform vec3 u_CameraLocation;     // absolute world position of the camera
uniform vec3 u_CameraForward;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
uniform vec2 u_TanHalfFov;         // x: horizontal, y: vertical
uniform float u_TimeSeconds;       // world time: stops while the game is paused
uniform float u_Exposure;          // nits to target units
uniform float u_InverseExposure;

// Section: the day-and-night parameter collection, as the world's instance holds it
uniform float DayNight_NightBlend;
uniform float DayNight_WindowSeed;
uniform float DayNight_WindowLitFraction;
uniform float DayNight_WindowRowLitFraction;
uniform float DayNight_WindowGlowNits;
uniform float DayNight_LowPower;
uniform float DayNight_TreeMaxBrightness;
uniform float DayNight_TreeRoughness;
uniform float DayNight_TreeSpecular;
uniform float DayNight_TerrainMaxBrightness;
uniform float DayNight_TerrainRoughness;
uniform float DayNight_TerrainSpecular;
uniform float DayNight_CityMaxBrightness;
uniform float DayNight_CityRoughness;
uniform float DayNight_CitySpecular;
uniform float DayNight_CityWindowRoughness;
uniform float DayNight_CityWindowSpecular;
uniform float DayNight_WaterMaxBrightness;
uniform float DayNight_WaterRoughness;
uniform float DayNight_WaterSpecular;
uniform float DayNight_WaterShoreRoughness;
uniform float DayNight_WaterShoreSpecular;
uniform float DayNight_WaterShoreFadeWidth;
uniform float DayNight_WaterShoreEdgeNoiseStrength;
uniform float DayNight_WaterShoreEdgeNoiseScale;
uniform float DayNight_WaterShoreEdgeNoiseStrength2;
uniform float DayNight_WaterShoreEdgeNoiseScale2;
uniform float DayNight_WaterShoreEdgeNoiseSpeed;
uniform float DayNight_WaterShoreEdgeNoiseSpeed2;
uniform float DayNight_WaterDetailNormalStrength;
uniform float DayNight_WaterDetailNormalScale;

// Section: lights (packed by the renderer's light selection)
uniform int u_NumDirectionalLights;
uniform vec4 u_DirectionalDirection[MAX_DIRECTIONAL_LIGHTS]; // xyz towards the light
uniform vec4 u_DirectionalColor[MAX_DIRECTIONAL_LIGHTS];     // rgb colour x lux
uniform int u_NumLocalLights;                                // of this draw: those that can reach it
uniform int u_LocalLightIndex[MAX_LOCAL_LIGHTS];             // into the frame's arrays below
uniform vec4 u_LocalPositionRadius[MAX_LOCAL_LIGHTS];        // xyz camera-relative, w radius
uniform vec4 u_LocalColor[MAX_LOCAL_LIGHTS];                 // rgb colour x intensity, w falloff exponent (0: inverse square)
uniform vec4 u_LocalDirection[MAX_LOCAL_LIGHTS];             // xyz spot axis, w cos outer cone (-2: point light)
uniform vec4 u_LocalSpot[MAX_LOCAL_LIGHTS];                  // x 1 / cone range, y inverse exposure blend
uniform vec3 u_AmbientUpper;                                 // sky irradiance (lux) from above
uniform vec3 u_AmbientLower;                                 // and from below

// Section: sky and exponential height fog
uniform vec3 u_SkyZenith;          // radiance (nits)
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform vec3 u_SunDirection;       // towards the sun
uniform vec3 u_SunDiscRadiance;
uniform float u_SunDiscCos;
uniform vec4 u_FogDensity;         // x density per cm at the fog height, y falloff per cm, z fog height, w max opacity
uniform vec4 u_FogDistances;       // x start distance, y cut-off distance (0: none), z 1 when there is fog
uniform vec3 u_FogInscattering;    // radiance (nits) of fully fogged air
uniform vec4 u_FogDirectional;     // rgb directional inscattering (nits), w its exponent
uniform float u_SkyFogDistance;    // how far the sky counts as for the fog

vec3 ClampBrightnessKeepHue(vec3 Color, float MaxBrightness)
{
    float Brightest = max(Color.r, max(Color.g, Color.b));
    return Brightest > MaxBrightness && Brightest > 0.0 ? Color * (MaxBrightness / Brightest) : Color;
}

float Luminance(vec3 Color)
{
    return dot(Color, vec3(0.2126, 0.7152, 0.0722));
}

// Value noise in 2-D, smooth, about -1..1.
float Hash12(vec2 P)
{
    vec3 P3 = fract(vec3(P.xyx) * 0.1031);
    P3 += dot(P3, P3.yzx + 33.33);
    return fract((P3.x + P3.y) * P3.z);
}

float ValueNoise(vec2 P)
{
    vec2 Cell = floor(P);
    vec2 F = fract(P);
    vec2 U = F * F * (3.0 - 2.0 * F);
    float A = Hash12(Cell);
    float B = Hash12(Cell + vec2(1.0, 0.0));
    float C = Hash12(Cell + vec2(0.0, 1.0));
    float D = Hash12(Cell + vec2(1.0, 1.0));
    return mix(mix(A, B, U.x), mix(C, D, U.x), U.y) * 2.0 - 1.0;
}

// Value noise with its gradient (d/dx, d/dy) in yz.
vec3 ValueNoiseWithGradient(vec2 P)
{
    vec2 Cell = floor(P);
    vec2 F = fract(P);
    vec2 U = F * F * (3.0 - 2.0 * F);
    vec2 DU = 6.0 * F * (1.0 - F);
    float A = Hash12(Cell);
    float B = Hash12(Cell + vec2(1.0, 0.0));
    float C = Hash12(Cell + vec2(0.0, 1.0));
    float D = Hash12(Cell + vec2(1.0, 1.0));
    float Value = A + (B - A) * U.x + (C - A) * U.y + (A - B - C + D) * U.x * U.y;
    vec2 Gradient = DU * (vec2(B - A, C - A) + (A - B - C + D) * U.yx);
    return vec3(Value * 2.0 - 1.0, Gradient * 2.0);
}

// How much of a ray of the given camera-relative length and direction the fog hides: density
// falls off exponentially above the fog height and the integral along the ray is exact.
float HeightFogOpacity(vec3 RayDirection, float RayLength)
{
    if (u_FogDistances.z < 0.5 || (u_FogDistances.y > 0.0 && RayLength > u_FogDistances.y))
    {
        return 0.0;
    }
    float FogLength = max(RayLength - u_FogDistances.x, 0.0);
    if (FogLength <= 0.0)
    {
        return 0.0;
    }
    float StartHeight = u_CameraLocation.z + RayDirection.z * (RayLength - FogLength);
    float Density = u_FogDensity.x * exp(clamp(-u_FogDensity.y * (StartHeight - u_FogDensity.z), -80.0, 80.0));
    float FalloffAlong = u_FogDensity.y * RayDirection.z * FogLength;
    float Shape = abs(FalloffAlong) > 1e-4 ? (1.0 - exp(clamp(-FalloffAlong, -80.0, 80.0))) / FalloffAlong
                                            : 1.0 - 0.5 * FalloffAlong;
    return min(1.0 - exp(-max(Density * FogLength * Shape, 0.0)), u_FogDensity.w);
}

// The radiance a ray brings back through the fog: Color attenuated, the fog's own light added.
vec3 ApplyHeightFog(vec3 Color, vec3 RayDirection, float RayLength)
{
    float Opacity = HeightFogOpacity(RayDirection, RayLength);
    if (Opacity <= 0.0)
    {
        return Color;
    }
    vec3 Inscattering = u_FogInscattering;
    if (u_FogDirectional.w > 0.0)
    {
        Inscattering += u_FogDirectional.rgb * pow(max(dot(RayDirection, u_SunDirection), 0.0), u_FogDirectional.w);
    }
    return mix(Color, Inscattering, Opacity);
}

// Sky radiance along a direction: zenith to horizon to ground, and the sun's disc.
vec3 SkyRadiance(vec3 Direction)
{
    float Up = Direction.z;
    vec3 Sky = Up >= 0.0 ? mix(u_SkyHorizon, u_SkyZenith, pow(Up, 0.45)) : mix(u_SkyHorizon, u_SkyGround, sqrt(min(-Up * 4.0, 1.0)));
    if (dot(Direction, u_SunDirection) > u_SunDiscCos)
    {
        Sky += u_SunDiscRadiance;
    }
    return Sky;
}

// The effect materials' brightness rule: a texel of 1 glows at EmissiveNits x 1.4 nits; with no
// brightness driven (0 or less) the texel is shown as it is, whatever the exposure.
vec3 EffectEmissive(vec3 Texel, float EmissiveNits)
{
    return EmissiveNits > 0.0 ? Texel * (EmissiveNits * 1.4) : Texel * u_InverseExposure;
}
