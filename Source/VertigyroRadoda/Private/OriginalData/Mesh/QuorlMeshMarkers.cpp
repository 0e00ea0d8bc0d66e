// The marker faces of an original mesh object: blinking lights (kind 25) and smoke stacks (kind 26),
// each one vertex that someone else draws.
#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "OriginalData/Mesh/VertigyroFlashingLight.h"
#include "OriginalData/Mesh/VertigyroSmokeMarker.h"

namespace
{
// The face's first vertex in engine space, scaled and turned; false when the face has none.
bool GetMarkerPosition(const FQuorlMeshObject& Object, const FQuorlMeshFace& Face, float UnitsPerCm, float Scale,
                       bool bMirror, FVector& OutPosition)
{
    // The empty test has to come before the first index is read. OutPosition is left untouched
    // when the face is rejected.
    if (Face.VertexIndices.empty() || Face.VertexIndices[0] >= Object.Vertices.size())
    {
        return false;
    }
    const FVector Engine = FQuorlMeshLibrary::ToUnrealVertex(Object.Vertices[Face.VertexIndices[0]], UnitsPerCm);
    // Negating both x and y is a half turn about the vertical axis, not a reflection. With Scale
    // 2, (100, 50, 20) becomes (-200, -100, 40).
    const double Turn = bMirror ? -1.0 : 1.0;
    OutPosition = FVector(Turn * Scale * Engine.X, Turn * Scale * Engine.Y, Scale * Engine.Z);
    return true;
}
} // namespace

int32 FQuorlMeshObject::CollectFlashingLights(const std::vector<FColor>* Palette, float UnitsPerCm, float Scale,
                                              bool bMirror, std::vector<FVertigyroFlashingLight>& OutLights) const
{
    // OutLights may already hold the lights of other objects, so the result is the growth since
    // this point and not the total size.
    const std::size_t Before = OutLights.size();
    for (const FQuorlMeshFace& Face : Faces)
    {
        FVertigyroFlashingLight Light;
        // The kind is tested first, so Location is only computed for light faces.
        if (Face.Kind != FQuorlFaceKind::LightPoint ||
            !GetMarkerPosition(*this, Face, UnitsPerCm, Scale, bMirror, Light.Location))
        {
            continue;
        }
        // An index beyond the palette keeps the default white, just as a null palette does.
        // Palette colours are sRGB bytes and are converted to linear here.
        if (Palette && Face.ColorIndex < Palette->size())
        {
            Light.Color = FLinearColor::FromSRGBColor((*Palette)[Face.ColorIndex]);
        }
        Light.PaletteIndex = Face.ColorIndex;
        Light.bCastPointLight = true;
        OutLights.push_back(Light);
    }
    return static_cast<int32>(OutLights.size() - Before);
}

int32 FQuorlMeshObject::CollectSmokeMarkers(float UnitsPerCm, float Scale, bool bMirror,
                                            std::vector<FVertigyroSmokeMarker>& OutMarkers) const
{
    // Also marks where the search for the top begins, so markers from earlier calls neither
    // compete with these nor lose their own flag.
    const std::size_t Before = OutMarkers.size();
    for (const FQuorlMeshFace& Face : Faces)
    {
        FVertigyroSmokeMarker Marker;
        if (Face.Kind != FQuorlFaceKind::EffectBurst ||
            !GetMarkerPosition(*this, Face, UnitsPerCm, Scale, bMirror, Marker.Location))
        {
            continue;
        }
        // For this kind of face the colour index is passed on as the burst kind and is not looked
        // up in a palette.
        Marker.BurstKind = Face.ColorIndex;
        OutMarkers.push_back(Marker);
    }
    // The strict comparison keeps the first of equal heights: for markers at 30, 45 and 45 the
    // second one is flagged. Heights are compared after scaling, so a negative Scale would reverse
    // the choice.
    std::size_t Top = Before;
    for (std::size_t Index = Before + 1; Index < OutMarkers.size(); ++Index)
    {
        if (OutMarkers[Index].Location.Z > OutMarkers[Top].Location.Z)
        {
            Top = Index;
        }
    }
    // When the call appended nothing, Top equals the size and there is no marker to flag.
    if (Top < OutMarkers.size())
    {
        OutMarkers[Top].bTopOfObject = true;
    }
    return static_cast<int32>(OutMarkers.size() - Before);
}
