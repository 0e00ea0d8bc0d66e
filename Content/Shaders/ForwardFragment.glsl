// The fragment stage of every mesh program: the material fills the surface, then the lights of
// the frame, the ambient sky light and the height fog apply, and the result is pre-exposed.

in vec3 v_WorldPosition;
in vec3 v_WorldNormal;
in vec4 v_Color;
in vec2 v_UV0;
in vec2 v_UV1;

uniform float u_OpacityMaskClipValue;

out vec4 o_Color;

float GgxDistribution(float NdotH, float Alpha)
{
    float Alpha2 = Alpha * Alpha;
    float Denominator = NdotH * NdotH * (Alpha2 - 1.0) + 1.0;
    return Alpha2 / (PI * Denominator * Denominator);
}

float SmithVisibility(float NdotL, float NdotV, float Alpha)
{
    float K = Alpha * 0.5;
    return 0.25 / ((NdotL * (1.0 - K) + K) * (NdotV * (1.0 - K) + K));
}

// Diffuse and specular response to a light of illuminance E arriving from L.
vec3 ShadeLight(FMaterialSurface Surface, vec3 V, vec3 L, vec3 Illuminance)
{
    float NdotL = dot(Surface.Normal, L);
    if (NdotL <= 0.0)
    {
        return vec3(0.0);
    }
    vec3 H = normalize(L + V);
    float NdotV = max(dot(Surface.Normal, V), 1e-3);
    float NdotH = max(dot(Surface.Normal, H), 0.0);
    float VdotH = max(dot(V, H), 0.0);
    float Alpha = max(Surface.Roughness * Surface.Roughness, 2e-3);
    float F0 = 0.08 * Surface.Specular;
    // Schlick's fifth power by products: the rasteriser's pow is an exp2 and a log2 per lane.
    float OneMinusVdotH = 1.0 - VdotH;
    float OneMinusVdotH2 = OneMinusVdotH * OneMinusVdotH;
    float Fresnel = F0 + (1.0 - F0) * (OneMinusVdotH2 * OneMinusVdotH2 * OneMinusVdotH);
    float SpecularTerm = GgxDistribution(NdotH, Alpha) * SmithVisibility(NdotL, NdotV, Alpha) * Fresnel;
    return (Surface.BaseColor * INV_PI * (1.0 - Fresnel) + vec3(SpecularTerm)) * Illuminance * NdotL;
}

vec3 ShadeSurface(FMaterialSurface Surface, vec3 WorldPosition, vec3 V)
{
    vec3 Ambient = mix(u_AmbientLower, u_AmbientUpper, Surface.Normal.z * 0.5 + 0.5);
    vec3 Color = Surface.BaseColor * INV_PI * Ambient;
#ifdef NO_LOCAL_LIGHTS
    // No local light reaches this draw: the directional lights alone, without paying for the
    // local lights' shading in every pass.
    for (int Slot = 0; Slot < u_NumDirectionalLights; ++Slot)
    {
        Color += ShadeLight(Surface, V, u_DirectionalDirection[Slot].xyz, u_DirectionalColor[Slot].rgb);
    }
#else
    // One loop over the directional and then the draw's local lights, its end tested after the
    // body: the rasteriser runs a loop's body (masked) at least once even with nothing to do, so a
    // loop per kind paid an idle pass of the local lights' shading on every pixel of an unlit draw.
    int NumLights = u_NumDirectionalLights + u_NumLocalLights;
    int Slot = 0;
    do
    {
        vec3 L;
        vec3 Illuminance;
        bool bLit;
        if (Slot < u_NumDirectionalLights)
        {
            L = u_DirectionalDirection[Slot].xyz;
            Illuminance = u_DirectionalColor[Slot].rgb;
            bLit = true;
        }
        else
        {
            int Index = u_LocalLightIndex[clamp(Slot - u_NumDirectionalLights, 0, MAX_LOCAL_LIGHTS - 1)];
            vec3 ToLight = u_LocalPositionRadius[Index].xyz - WorldPosition;
            float DistanceSquared = dot(ToLight, ToLight);
            float Radius = u_LocalPositionRadius[Index].w;
            L = ToLight * inversesqrt(max(DistanceSquared, 1e-4));
            float Normalised = DistanceSquared / (Radius * Radius);
            float Attenuation;
            if (u_LocalColor[Index].w <= 0.0)
            {
                float Window = clamp(1.0 - Normalised * Normalised, 0.0, 1.0);
                Attenuation = Window * Window / (DistanceSquared + 1.0);
            }
            else
            {
                Attenuation = pow(1.0 - Normalised, u_LocalColor[Index].w);
            }
            float CosOuter = u_LocalDirection[Index].w;
            if (CosOuter > -1.5)
            {
                float Cone = clamp((dot(-L, u_LocalDirection[Index].xyz) - CosOuter) * u_LocalSpot[Index].x, 0.0, 1.0);
                Attenuation *= Cone * Cone;
            }
            // A blend of 1 cancels the camera's exposure, so the light reads the same at noon and at night.
            Attenuation *= mix(1.0, u_InverseExposure, u_LocalSpot[Index].y);
            Illuminance = u_LocalColor[Index].rgb * Attenuation;
            bLit = Slot < NumLights && DistanceSquared < Radius * Radius && Attenuation > 0.0;
        }
        if (bLit)
        {
            Color += ShadeLight(Surface, V, L, Illuminance);
        }
        ++Slot;
    } while (Slot < NumLights);
#endif
    return Color;
}

void main()
{
    FMaterialPixel Pixel;
    Pixel.WorldPosition = v_WorldPosition;
    Pixel.AbsoluteWorldPosition = v_WorldPosition + u_CameraLocation;
    vec3 Normal = length(v_WorldNormal) > 1e-6 ? normalize(v_WorldNormal) : vec3(0.0, 0.0, 1.0);
#ifdef TWO_SIDED
    if (!gl_FrontFacing)
    {
        Normal = -Normal;
    }
#endif
    Pixel.WorldNormal = Normal;
    Pixel.Color = v_Color;
    Pixel.UV0 = v_UV0;
    Pixel.UV1 = v_UV1;
    Pixel.bFrontFacing = gl_FrontFacing;

    FMaterialSurface Surface;
    Surface.BaseColor = vec3(0.5);
    Surface.Normal = Normal;
    Surface.Roughness = 0.5;
    Surface.Specular = 0.5;
    Surface.Emissive = vec3(0.0);
    Surface.Opacity = 1.0;
    EvaluateMaterial(Pixel, Surface);

#ifdef BLEND_MASKED
    if (Surface.Opacity < u_OpacityMaskClipValue)
    {
        discard;
    }
#endif
    float Distance = length(v_WorldPosition);
    vec3 V = Distance > 1e-3 ? -v_WorldPosition / Distance : vec3(0.0, 0.0, 1.0);
    vec3 Color = Surface.Emissive;
#ifndef MATERIAL_UNLIT
    Color += ShadeSurface(Surface, v_WorldPosition, V);
#endif
#if defined(BLEND_ADDITIVE)
    // Added light fades with the fog rather than turning into fog colour.
    o_Color = vec4(Color * (1.0 - HeightFogOpacity(-V, Distance)) * u_Exposure * Surface.Opacity, 1.0);
#elif defined(BLEND_MODULATE)
    o_Color = vec4(Surface.BaseColor, 1.0);
#else
    Color = ApplyHeightFog(Color, -V, Distance);
    o_Color = vec4(Color * u_Exposure, clamp(Surface.Opacity, 0.0, 1.0));
#endif
}
