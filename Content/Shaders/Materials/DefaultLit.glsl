// What a mesh element without a usable material draws with: plain lit grey.
#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    Surface.BaseColor = vec3(0.5);
}
#endif
