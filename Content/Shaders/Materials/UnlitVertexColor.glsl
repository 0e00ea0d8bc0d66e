// The engine's vertex-colour debug material: the colours shown as they are, unlit.
#define MATERIAL_UNLIT

#ifdef FRAGMENT_SHADER
void EvaluateMaterial(FMaterialPixel Pixel, inout FMaterialSurface Surface)
{
    Surface.Emissive = Pixel.Color.rgb * u_InverseExposure;
}
#endif
