// Tree and sign cards: lit, cut out by alpha, seen from both sides. CardNormalUpBias bends the
// card's normal towards the sky (0: the card's own, 1: straight up), so a flat card shades like
// a crown rather than like a wall.
uniform sampler2D Material_Texture;
uniform float Material_CardNormalUpBias;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, Pixel.UV0);
    Surface.BaseColor = ClampBrightnessKeepHue(Texel.rgb * Pixel.Color.rgb, DayNight_TreeMaxBrightness);
    Surface.Normal = normalize(mix(Pixel.WorldNormal, vec3(0.0, 0.0, 1.0), clamp(Material_CardNormalUpBias, 0.0, 1.0)));
    Surface.Roughness = DayNight_TreeRoughness;
    Surface.Specular = DayNight_TreeSpecular;
    Surface.Opacity = Texel.a * Pixel.Color.a;
}
#endif
