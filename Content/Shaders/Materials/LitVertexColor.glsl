// Flat palette-coloured city faces and the vehicles: the vertex colour lit, under the city's
// brightness ceiling. With CityWindows set (the city's own faces) glass-coloured walls become
// window panes that light up at night. A positive EmissiveNits makes the colour glow as well
// (effect cards that fall back to this material).
uniform float Material_Metallic;
uniform float Material_EmissiveNits;
uniform float Material_CityWindows;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    float Metallic = clamp(Material_Metallic, 0.0, 1.0);
    vec3 Albedo = ClampBrightnessKeepHue(Pixel.Color.rgb, DayNight_CityMaxBrightness);
    Surface.BaseColor = Albedo * (1.0 - Metallic);
    Surface.Roughness = DayNight_CityRoughness;
    Surface.Specular = mix(DayNight_CitySpecular, 1.0, Metallic);
    Surface.Opacity = Pixel.Color.a;
    if (Material_EmissiveNits > 0.0)
    {
        Surface.Emissive = Pixel.Color.rgb * Material_EmissiveNits;
    }
    if (Material_CityWindows > 0.5)
    {
        ApplyCityWindowGrid(Surface, Pixel.AbsoluteWorldPosition, Pixel.WorldNormal);
    }
}
#endif
