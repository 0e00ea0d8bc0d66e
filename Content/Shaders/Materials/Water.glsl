// The water surface. Vertices rise and fall with two travelling sine waves, the same ones the
// game's water-height query uses, scaled by the shore weight in the vertex colour (red: 0 at the
// shore, 1 offshore); low-power mode stills them. The texture is the low terrain atlas: water
// tiles sample cell 0 (coastal) or 5 (open), and the animation steps through five frames from
// there (cells 0-4 and 5-9) at WaterTextureFramesPerSecond. Towards the shore the roughness and
// reflectivity ease to the shore values over a band whose edge two layers of re-rolled noise
// wander; open water gets a fine normal-only ripple.
#define MATERIAL_VERTEX_OFFSET
uniform sampler2D Material_Texture;
uniform float Material_WaveAmplitude;
uniform float Material_WaveLength;
uniform float Material_WaveSpeed;
uniform float Material_WaterTextureFramesPerSecond;

#ifdef VERTEX_SHADER
void MaterialVertex(inout FMaterialVertex Vertex)
{
    float Amplitude = Material_WaveAmplitude * clamp(Vertex.Color.r, 0.0, 1.0) * (1.0 - step(0.5, DayNight_LowPower));
    if (Amplitude <= 0.0)
    {
        return;
    }
    float K = 6.2831855 / max(Material_WaveLength, 1.0);
    float T = u_TimeSeconds * Material_WaveSpeed;
    vec2 P = Vertex.AbsoluteWorldPosition.xy;
    float Phase1 = (0.51000005 * P.x - 1.615 * P.y) * K + 0.8 * T;
    float Phase2 = 0.7 * (P.x + P.y) * K + T;
    float Height = (0.4 * sin(Phase1) + 0.6 * sin(Phase2)) * Amplitude;
    vec2 Slope = (0.4 * cos(Phase1) * vec2(0.51000005, -1.615) + 0.6 * cos(Phase2) * vec2(0.7, 0.7)) * K * Amplitude;
    Vertex.WorldPosition.z += Height;
    Vertex.AbsoluteWorldPosition.z += Height;
    Vertex.WorldNormal = normalize(normalize(Vertex.WorldNormal) - vec3(Slope, 0.0));
}
#endif

#ifdef FRAGMENT_SHADER
const float WaterFramesPerKind = 5.0;
const float AtlasCells = 8.0;
const float NoiseScaleUnitCm = 100.0;

// In floats throughout: the rasteriser divides integers one lane at a time. The cell numbers are
// small whole numbers, so floor after a half-step offset gives the exact quotient.
vec2 AnimatedWaterUV(vec2 UV)
{
    vec2 CellXY = clamp(floor(UV * AtlasCells), vec2(0.0), vec2(AtlasCells - 1.0));
    float Cell = CellXY.x + AtlasCells * (AtlasCells - 1.0 - CellXY.y);
    if (Cell >= 2.0 * WaterFramesPerKind || Material_WaterTextureFramesPerSecond <= 0.0)
    {
        return UV;
    }
    float First = Cell < WaterFramesPerKind ? 0.0 : WaterFramesPerKind;
    float Frame = floor(max(u_TimeSeconds, 0.0) * Material_WaterTextureFramesPerSecond);
    float Step = Cell - First + Frame;
    float NewCell = First + Step - WaterFramesPerKind * floor((Step + 0.5) / WaterFramesPerKind);
    float Row = floor((NewCell + 0.5) / AtlasCells);
    vec2 NewOrigin = vec2(NewCell - AtlasCells * Row, AtlasCells - 1.0 - Row) / AtlasCells;
    return NewOrigin + (UV - CellXY / AtlasCells);
}

// Noise re-rolled Rate times a second, eased from one roll to the next.
float RerolledNoise(vec2 Position, float Rate, float Seed)
{
    float Time = max(u_TimeSeconds, 0.0) * max(Rate, 0.0);
    float Roll = floor(Time);
    float Ease = smoothstep(0.0, 1.0, Time - Roll);
    return mix(ValueNoise(Position + vec2(Roll * 17.31 + Seed)), ValueNoise(Position + vec2((Roll + 1.0) * 17.31 + Seed)), Ease);
}

void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, AnimatedWaterUV(Pixel.UV0));
    float Weight = clamp(Pixel.Color.r, 0.0, 1.0);
    vec2 Position = Pixel.AbsoluteWorldPosition.xy;
    float Noise1 = RerolledNoise(Position / (max(DayNight_WaterShoreEdgeNoiseScale, 1.0) * NoiseScaleUnitCm), DayNight_WaterShoreEdgeNoiseSpeed, 3.0);
    float Noise2 = RerolledNoise(Position / (max(DayNight_WaterShoreEdgeNoiseScale2, 1.0) * NoiseScaleUnitCm), DayNight_WaterShoreEdgeNoiseSpeed2, 41.0);
    float Edge = Weight + Noise1 * DayNight_WaterShoreEdgeNoiseStrength + Noise2 * DayNight_WaterShoreEdgeNoiseStrength2;
    float FadeWidth = clamp(DayNight_WaterShoreFadeWidth, 0.0, 1.0);
    float Offshore = FadeWidth > 0.0 ? smoothstep(0.0, FadeWidth, Edge) : step(1e-4, Edge);

    vec3 Normal = Pixel.WorldNormal;
    float RippleStrength = max(DayNight_WaterDetailNormalStrength, 0.0) * Offshore;
    if (RippleStrength > 0.0)
    {
        float Wavelength = max(DayNight_WaterDetailNormalScale, 1.0);
        vec2 Drift = vec2(u_TimeSeconds * 0.35, u_TimeSeconds * 0.21);
        vec2 Ripple = ValueNoiseWithGradient(Position / Wavelength + Drift).yz +
                      ValueNoiseWithGradient(Position / (Wavelength * 0.61) - Drift * 1.3).yz * 0.6;
        Normal = normalize(Normal - vec3(Ripple * RippleStrength * 0.5, 0.0));
    }
    Surface.BaseColor = ClampBrightnessKeepHue(Texel.rgb, DayNight_WaterMaxBrightness);
    Surface.Normal = Normal;
    Surface.Roughness = mix(DayNight_WaterShoreRoughness, DayNight_WaterRoughness, Offshore);
    Surface.Specular = mix(DayNight_WaterShoreSpecular, DayNight_WaterSpecular, Offshore);
}
#endif
