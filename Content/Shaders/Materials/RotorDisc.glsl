// The blur disc of a turning rotor: a flat colour at a small opacity, seen from both sides.
#define MATERIAL_UNLIT
uniform vec4 Material_DiscColor;
uniform float Material_DiscOpacity;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    Surface.Emissive = max(Material_DiscColor.rgb, vec3(0.0)) * u_InverseExposure;
    Surface.Opacity = clamp(Material_DiscOpacity, 0.0, 1.0);
}
#endif
