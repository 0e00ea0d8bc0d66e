// The basic shapes' material: one lit colour.
uniform vec4 Material_Color;

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    Surface.BaseColor = max(Material_Color.rgb, vec3(0.0));
}
#endif
