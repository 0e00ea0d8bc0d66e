// Textured city faces (atlas pages and direct images): the texel lit, under the city's
// brightness ceiling; texels below the clip value of alpha are cut out.
uniform sampler2D Material_Texture;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, Pixel.UV0);
    Surface.BaseColor = ClampBrightnessKeepHue(Texel.rgb, DayNight_CityMaxBrightness);
    Surface.Roughness = DayNight_CityRoughness;
    Surface.Specular = DayNight_CitySpecular;
    Surface.Opacity = Texel.a;
}
#endif
