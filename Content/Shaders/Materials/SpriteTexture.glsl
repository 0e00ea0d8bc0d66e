// Unlit cards cut out by alpha (fire, markers, smoke sprites): they glow at EmissiveNits.
#define MATERIAL_UNLIT
uniform sampler2D Material_Texture;
uniform float Material_EmissiveNits;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    vec4 Texel = texture(Material_Texture, Pixel.UV0);
    Surface.Emissive = EffectEmissive(Texel.rgb * Pixel.Color.rgb, Material_EmissiveNits);
    Surface.Opacity = Texel.a * Pixel.Color.a;
}
#endif
