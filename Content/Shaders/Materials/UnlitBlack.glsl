#define MATERIAL_UNLIT

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    Surface.Emissive = vec3(0.0);
}
#endif
