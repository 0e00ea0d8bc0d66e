// Textured city faces (atlas pages and direct images): the texel lit, under the city's
// brightness ceiling; texels below the clip value of alpha are cut out. With CityWindows set,
// glass-coloured texels of walls are window panes, each group of 4 x 4 texels one window, lit at
// night as the day-and-night values choose.
uniform sampler2D Material_Texture;
uniform float Material_CityWindows;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, Pixel.UV0);
    Surface.BaseColor = ClampBrightnessKeepHue(Texel.rgb, DayNight_CityMaxBrightness);
    Surface.Roughness = DayNight_CityRoughness;
    Surface.Specular = DayNight_CitySpecular;
    Surface.Opacity = Texel.a;
    if (Material_CityWindows > 0.5 && abs(Pixel.WorldNormal.z) <= 0.25 && IsCityGlassColor(Texel.rgb))
    {
        vec2 Window = floor(Pixel.UV0 * vec2(textureSize(Material_Texture, 0)) / 4.0);
        vec2 Wall = floor(Pixel.AbsoluteWorldPosition.xy / 400.0);
        ApplyCityWindowPane(Surface, Window + Wall * 31.0, vec2(Window.y, Wall.x + Wall.y * 57.0));
    }
}
#endif
