/*
 * Assembles everything one helicopter type needs into a single result: registry entry, tuning,
 * meshes, light points and success flags. BuildHelicopterCandidate resets the result, then looks
 * up the type, reads its tuning and loads the mesh library, through which FMeshBuilder makes each
 * mesh. An unknown type or an unreadable library ends the build early, while a tuning, body or
 * main rotor failure is recorded and the work goes on. Callers must therefore look at the flags
 * and Errors, since the function returns nothing.
 */
#include "Flight/ModelSwitch/VertigyroHelicopterBuild.h"

#include "Core/Strings/Printf.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

namespace
{
const FLinearColor FallbackModelColor(0.6f, 0.6f, 0.62f, 1.0f);

// Applies the same units, scale, backface setting and fallback colour to each mesh, so the parts
// fit together. It holds references, so the library and settings must outlive it.
class FMeshBuilder
{
public:
    FMeshBuilder(const FQuorlMeshLibrary& InLibrary, const FVertigyroHelicopterBuildSettings& InSettings)
        : Library(InLibrary), Settings(InSettings)
    {
    }

    // Null when the library has no such object.
    const FQuorlMeshObject* Build(int32 GeoId, FMeshTriangleBuffers& Out, const std::vector<FColor>*& OutPalette) const
    {
        // Cleared first, so a failed lookup cannot leave the caller with an old palette.
        OutPalette = nullptr;
        const FQuorlMeshObject* Object = Library.FindObjectByGeoId(GeoId, OutPalette);
        if (Object)
        {
            Object->BuildTriangleBuffers(OutPalette, Settings.ModelUnitsPerCentimeter, Settings.ModelScale,
                                         Settings.bRenderModelBackfaces, FallbackModelColor, Out);
        }
        return Object;
    }

    // Stricter than Build: an object that exists but yields no triangle counts as a failure.
    bool BuildPart(int32 GeoId, FMeshTriangleBuffers& Out) const
    {
        const std::vector<FColor>* Palette = nullptr;
        return Build(GeoId, Out, Palette) && HasMeshTriangle(Out);
    }

    // The first kind-11 face is the rotor's disc; true when blades or disc hold a triangle.
    bool BuildRotor(int32 GeoId, FMeshTriangleBuffers& OutBlades, FMeshTriangleBuffers& OutDisc) const
    {
        const std::vector<FColor>* Palette = nullptr;
        const FQuorlMeshObject* Object = Library.FindObjectByGeoId(GeoId, Palette);
        if (!Object)
        {
            return false;
        }
        Object->BuildTriangleBuffersWithSecondary(Palette, Settings.ModelUnitsPerCentimeter, Settings.ModelScale,
                                                  Settings.bRenderModelBackfaces, FallbackModelColor, OutBlades,
                                                  &OutDisc, true);
        // Either buffer may be empty on its own, so callers must not assume that both hold
        // triangles.
        return HasMeshTriangle(OutBlades) || HasMeshTriangle(OutDisc);
    }

private:
    const FQuorlMeshLibrary& Library;
    const FVertigyroHelicopterBuildSettings& Settings;
};
} // namespace

// Puts "; " before each message but the first, so two errors read "a; b" and none gives an empty
// string.
std::string FVertigyroHelicopterBuild::JoinErrors() const
{
    std::string Joined;
    for (const std::string& Error : Errors)
    {
        if (!Joined.empty())
        {
            Joined += "; ";
        }
        Joined += Error;
    }
    return Joined;
}

void BuildHelicopterCandidate(int32 TypeIndex, const FVertigyroHelicopterBuildSettings& Settings,
                              FVertigyroHelicopterBuild& OutBuild)
{
    // Starts from defaults, so nothing of an earlier build survives and tuning fields the file
    // does not supply keep their struct values.
    OutBuild = FVertigyroHelicopterBuild();
    const FVertigyroHelicopterDefinition* Definition = GetHelicopterDefinitionByIndex(TypeIndex);
    OutBuild.Definition = Definition;
    if (!Definition)
    {
        // Without a definition there are no object ids or section name to go on with.
        OutBuild.Errors.push_back(Printf("No helicopter registry entry for runtime type %d.", TypeIndex));
        return;
    }

    // Original (x lateral, y vertical, z longitudinal) to engine (z, x, y), as mesh vertices map.
    const FVector& Units = Definition->TailRotorOffsetUnits;
    // Units (1, 2, 3) become (3, 1, 2) before scaling: the longitudinal part moves to X, the
    // lateral to Y and the vertical to Z.
    OutBuild.TailRotorOffsetCm = FVector(Units.Z, Units.X, Units.Y) * static_cast<double>(Settings.OriginalUnitToCm);

    std::string TuningError;
    OutBuild.bTuningLoaded = ReadHeliTweakTuning(Settings.DataRoot, Definition->TweakSection, Settings.TweakScales,
                                                 OutBuild.HelicopterTuning, OutBuild.LandingTuning, OutBuild.RopeTuning,
                                                 OutBuild.DamageTuning, TuningError);
    // Not fatal: the structs still hold their defaults, so the meshes are built all the same.
    if (!OutBuild.bTuningLoaded)
    {
        OutBuild.Errors.push_back(TuningError);
    }

    // Lives only for this call. The object and palette pointers taken from it are used here and
    // not stored in the result.
    FQuorlMeshLibrary Library;
    std::string LibraryError;
    if (!Library.LoadFromOriginalGameRoot(Settings.DataRoot, LibraryError))
    {
        OutBuild.Errors.push_back(LibraryError);
        return;
    }
    const FMeshBuilder Builder(Library, Settings);

    const std::vector<FColor>* BodyPalette = nullptr;
    // Build is used here instead of BuildPart because the object and its palette are needed again
    // for the lights.
    const FQuorlMeshObject* Body = Builder.Build(Definition->BodyObjectId, OutBuild.BodyMesh, BodyPalette);
    if (!Body || !HasMeshTriangle(OutBuild.BodyMesh))
    {
        OutBuild.Errors.push_back(Printf("Could not build body mesh '%s' (GEO id 0x%03x) from '%s'.",
                                         Definition->BodyObjectName.c_str(), Definition->BodyObjectId,
                                         Settings.DataRoot.c_str()));
    }
    OutBuild.BodyLightPoints.clear();
    // Asks only for the object, so lights are gathered even when the body gave no triangle and an
    // error was recorded.
    if (Body)
    {
        Body->CollectFlashingLights(BodyPalette, Settings.ModelUnitsPerCentimeter, Settings.ModelScale, false,
                                    OutBuild.BodyLightPoints);
    }

    OutBuild.bMainRotorBuilt =
        Builder.BuildRotor(Definition->MainRotorObjectId, OutBuild.MainRotorMesh, OutBuild.MainRotorDiscMesh);
    // A main rotor with only blades or only a disc passes; the error is for neither.
    if (!OutBuild.bMainRotorBuilt)
    {
        OutBuild.Errors.push_back(Printf("Could not build main rotor mesh '%s' (GEO id 0x%03x).",
                                         Definition->MainRotorObjectName.c_str(), Definition->MainRotorObjectId));
    }
    // When the tail rotor is switched off or the type has none, its flag keeps the default and no
    // error is added.
    if (Settings.bShowSeparateTailRotor && !Definition->bNoTailRotor)
    {
        OutBuild.bTailRotorBuilt = Builder.BuildRotor(FVertigyroHelicopterGeoIds::TailRotor, OutBuild.TailRotorMesh,
                                                      OutBuild.TailRotorDiscMesh);
    }
    // These four parts report failure through their flags alone and add nothing to Errors. Their
    // ids are shared by the types, not taken from the definition.
    OutBuild.bBucketBuilt = Builder.BuildPart(FVertigyroHelicopterGeoIds::Bucket, OutBuild.BucketMesh);
    OutBuild.bHarnessBuilt = Builder.BuildPart(FVertigyroHelicopterGeoIds::Harness, OutBuild.HarnessMesh);
    OutBuild.bCannonBuilt = Builder.BuildPart(FVertigyroHelicopterGeoIds::Cannon, OutBuild.CannonMesh);
    OutBuild.bBracketBuilt = Builder.BuildPart(FVertigyroHelicopterGeoIds::Bracket, OutBuild.BracketMesh);
}
