// The ground: the atlas texel, lit, under the terrain's brightness ceiling, with detail noise.
// The noise is a height field in world space, four octaves of value noise whose amplitudes
// (NoiseAmp*, cm) and wavelengths (NoiseScale*, cm) come from the material; it bends the normal
// by its slope and varies the albedo a little. The vertex colour (red) fades it: 1 on open
// ground, 0 at shores, roads and buildings.
uniform sampler2D Material_Texture;
uniform float Material_NoiseAmpFine;
uniform float Material_NoiseScaleFine;
uniform float Material_NoiseAmpMed;
uniform float Material_NoiseScaleMed;
uniform float Material_NoiseAmpLarge;
uniform float Material_NoiseScaleLarge;
uniform float Material_NoiseAmpXLarge;
uniform float Material_NoiseScaleXLarge;

#ifdef FRAGMENT_SHADER
const float TerrainAlbedoVariation = 0.12;

// Adds one octave: xy the slope of the height field, z the height relative to the amplitude sum.
void AddNoiseOctave(vec2 Position, float Amplitude, float Wavelength, float Seed, inout vec3 Slope, inout float AmplitudeSum)
{
    if (Amplitude <= 0.0 || Wavelength < 1.0)
    {
        return;
    }
    vec3 Noise = ValueNoiseWithGradient(Position / Wavelength + vec2(Seed, Seed * 1.7));
    Slope.xy += Noise.yz * (Amplitude / Wavelength);
    Slope.z += Noise.x * Amplitude;
    AmplitudeSum += Amplitude;
}

void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, Pixel.UV0);
    float Fade = clamp(Pixel.Color.r, 0.0, 1.0);
    vec3 Noise = vec3(0.0);
    float AmplitudeSum = 0.0;
    if (Fade > 0.0)
    {
        vec2 Position = Pixel.AbsoluteWorldPosition.xy;
        AddNoiseOctave(Position, Material_NoiseAmpFine, Material_NoiseScaleFine, 11.0, Noise, AmplitudeSum);
        AddNoiseOctave(Position, Material_NoiseAmpMed, Material_NoiseScaleMed, 23.0, Noise, AmplitudeSum);
        AddNoiseOctave(Position, Material_NoiseAmpLarge, Material_NoiseScaleLarge, 37.0, Noise, AmplitudeSum);
        AddNoiseOctave(Position, Material_NoiseAmpXLarge, Material_NoiseScaleXLarge, 53.0, Noise, AmplitudeSum);
    }
    float Relief = AmplitudeSum > 0.0 ? Noise.z / AmplitudeSum : 0.0;
    vec3 Albedo = Texel.rgb * (1.0 + TerrainAlbedoVariation * Fade * Relief);
    Surface.BaseColor = ClampBrightnessKeepHue(max(Albedo, vec3(0.0)), DayNight_TerrainMaxBrightness);
    Surface.Normal = normalize(Pixel.WorldNormal - vec3(Noise.xy * Fade, 0.0));
    Surface.Roughness = DayNight_TerrainRoughness;
    Surface.Specular = DayNight_TerrainSpecular;
}
#endif
