/*
 * Builds a helicopter tuning file and a mesh library from one list of types. MakeTweakFile and
 * MakeMeshFile both look each type up in the helicopter registry, so section names, object names
 * and object ids follow the game's own definitions. Callers fill the list with AddType and set the
 * public options first, because Write builds both files from the state it finds and stores them
 * under the same root.
 */
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Flight/ModelSwitch/VertigyroHelicopterBuild.h"
#include "Flight/Pools/VertigyroTearGasCanister.h"
#include "Flight/Pools/VertigyroVuvedeProjectile.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"

#include <string>

namespace
{
constexpr int32 RawOne = FQuorlMeshFileWriter::RawOne;

// Writes one control as two keys with the same number and moves the number on: at 0 it writes
// Ctrl0_Label and Ctrl0_Value and leaves Control at 1. The order of the calls therefore decides
// each control's number, and moving or inserting one renumbers those after it.
void AddControl(FTweakFileWriter& Writer, int32& Control, std::string_view Label, double Value)
{
    Writer.Value("Ctrl" + std::to_string(Control) + "_Label", Label);
    Writer.Value("Ctrl" + std::to_string(Control) + "_Value", Value);
    ++Control;
}
} // namespace

FHelicopterInstallWriter& FHelicopterInstallWriter::AddType(const FType& Type)
{
    // Duplicates are not merged: adding the same TypeIndex twice gives two sections and two sets
    // of meshes.
    Types.push_back(Type);
    return *this;
}

FTweakFileWriter FHelicopterInstallWriter::MakeTweakFile() const
{
    FTweakFileWriter Writer;
    for (const FType& Type : Types)
    {
        // TypeIndex has to be one the registry knows, since the definition is used without a
        // check.
        const FVertigyroHelicopterDefinition* Definition = GetHelicopterDefinitionByIndex(Type.TypeIndex);
        Writer.Section(Definition->TweakSection);
        int32 Control = 0;
        // Labels marked as tenths carry ten times the value, so 400 means 40.
        AddControl(Writer, Control, "MaxBank (tenths)", 400.0);
        AddControl(Writer, Control, "MaxSlide (tenths)", 150.0);
        AddControl(Writer, Control, "MaxPitch (tenths)", 200.0);
        AddControl(Writer, Control, "PitchRate", 450.0);
        AddControl(Writer, Control, "YawRate", 100.0);
        AddControl(Writer, Control, "RollRate", 200.0);
        AddControl(Writer, Control, "SlideRate", 8.0);
        AddControl(Writer, Control, "ClimbRate", 7.0);
        AddControl(Writer, Control, "Max Load (lbs)", Type.MaxLoadPounds);
        AddControl(Writer, Control, "Max YawRate", 60.0);
        AddControl(Writer, Control, "Fuel Rate (gph)", 230.0);
        AddControl(Writer, Control, "New Cost", 9000.0);
        AddControl(Writer, Control, "Max Damage", Type.MaxDamage);
        AddControl(Writer, Control, "Fuel (gallons)", Type.FuelGallons);
        AddControl(Writer, Control, "Repair Rate", 1.5);
        AddControl(Writer, Control, "Fuel Cost", 2.5);
        // The sixteen controls above took numbers 0 to 15. With ControlsPerTypeSection at 20 this
        // adds "Spare 16" to "Spare 19"; at 16 or less, the default 0 included, it adds nothing.
        while (Control < ControlsPerTypeSection)
        {
            AddControl(Writer, Control, "Spare " + std::to_string(Control), 0.0);
        }
    }
    if (bSharedSections)
    {
        int32 Control = 0;
        Writer.Section("Heli Landing");
        AddControl(Writer, Control, "Pitch", 60.0);
        AddControl(Writer, Control, "Slide", 50.0);
        AddControl(Writer, Control, "Speed", 40.0);
        AddControl(Writer, Control, "Y Speed", 20.0);
        AddControl(Writer, Control, "Max Descent Rate", 19.0);
        // Numbering starts again in each section; without the reset "Bucket Fill Rate" would
        // become Ctrl5 after the five landing controls.
        Control = 0;
        Writer.Section("Heli Ropestuff");
        AddControl(Writer, Control, "Bucket Fill Rate", 31.0);
        AddControl(Writer, Control, "Bucket Dump Rate", 22.0);
        AddControl(Writer, Control, "Rope Load Factor", 103.0);
        AddControl(Writer, Control, "Rope Tension", 0.6);
        AddControl(Writer, Control, "Water Throw", 50.0);
        AddControl(Writer, Control, "Cannon Force", 130.0);
        Control = 0;
        Writer.Section("Heli Damage");
        AddControl(Writer, Control, "Min Fire Alt", -50.0);
        AddControl(Writer, Control, "Max Fire Alt", 60.0);
        AddControl(Writer, Control, "Depreciate", 0.75);
        AddControl(Writer, Control, "Collision Subtract Val", 28.0);
        AddControl(Writer, Control, "Repair Dist. Val", 26.0);
        AddControl(Writer, Control, "Fuel Dist. Val", 27.0);
    }
    return Writer;
}

FQuorlMeshFileWriter::FObject FHelicopterInstallWriter::MakeRotor(std::string Name, int32 GeoId, int32 RadiusRaw,
                                                                  int32 HeightRaw)
{
    FQuorlMeshFileWriter::FObject Rotor;
    Rotor.Name = std::move(Name);
    Rotor.GeoId = GeoId;
    // The blade reaches this far to either side of the axis, so it is half a unit wide and twice
    // RadiusRaw long.
    const int32 Blade = RawOne / 4;
    // Stored (x, y, z): y is up. A blade along stored z, then the disc's four corners.
    Rotor.Vertices = {{-Blade, HeightRaw, -RadiusRaw},     {Blade, HeightRaw, -RadiusRaw},
                      {Blade, HeightRaw, RadiusRaw},       {-Blade, HeightRaw, RadiusRaw},
                      {-RadiusRaw, HeightRaw, -RadiusRaw}, {RadiusRaw, HeightRaw, -RadiusRaw},
                      {RadiusRaw, HeightRaw, RadiusRaw},   {-RadiusRaw, HeightRaw, RadiusRaw}};
    Rotor.AddFace({0, 1, 2, 3}, 2);
    // The disc is a square on vertices 4 to 7 with sides of twice RadiusRaw, so its corners lie
    // about 1.41 times RadiusRaw from the axis. The 11 is the face kind that marks it as a disc.
    Rotor.AddFace({4, 5, 6, 7}, 3, 11);
    // A second disc face that the builder must drop.
    Rotor.AddFace({4, 5, 6, 7}, 4, 11);
    return Rotor;
}

FQuorlMeshFileWriter FHelicopterInstallWriter::MakeMeshFile() const
{
    FQuorlMeshFileWriter File;
    for (const FType& Type : Types)
    {
        const FVertigyroHelicopterDefinition* Definition = GetHelicopterDefinitionByIndex(Type.TypeIndex);
        FQuorlMeshFileWriter::FObject Body =
            FQuorlMeshFileWriter::MakeCube(Definition->BodyObjectName, Definition->BodyObjectId, Type.BodyHalfSizeRaw);
        // A blinking light on the nose.
        Body.Vertices.emplace_back(0, 0, Type.BodyHalfSizeRaw);
        // A face of a single vertex, the one just appended, so its index has to be taken after the
        // append and before anything else is added to Vertices.
        Body.AddFace({static_cast<uint16>(Body.Vertices.size() - 1)}, 7, 25);
        File.Objects.push_back(std::move(Body));
        // The rotor scales with the body: at the default half size of 8 units its radius is 16 and
        // it lies at height 9, one unit above the body's half size.
        File.Objects.push_back(MakeRotor(Definition->MainRotorObjectName, Definition->MainRotorObjectId,
                                         Type.BodyHalfSizeRaw * 2, Type.BodyHalfSizeRaw + RawOne));
    }
    // The tail rotor and the tools belong to no single type, so they are written once, even when
    // the list is empty.
    File.Objects.push_back(MakeRotor("TAILROTR", FVertigyroHelicopterGeoIds::TailRotor, RawOne, RawOne));
    File.Objects.push_back(FQuorlMeshFileWriter::MakeCube("BUCKET", FVertigyroHelicopterGeoIds::Bucket, RawOne));
    File.Objects.push_back(FQuorlMeshFileWriter::MakeCube("HARNESS", FVertigyroHelicopterGeoIds::Harness, RawOne));
    File.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CANNON", FVertigyroHelicopterGeoIds::Cannon, RawOne));
    File.Objects.push_back(FQuorlMeshFileWriter::MakeCube("BRACKET", FVertigyroHelicopterGeoIds::Bracket, RawOne));
    if (bMissile)
    {
        FQuorlMeshFileWriter::FObject Missile =
            FQuorlMeshFileWriter::MakeCube("MISSILE", VertigyroVuvedePool::MissileGeoId, RawOne, 200);
        // Stretching the finished cube gives the length: a half side of one unit makes 12.5 cm at
        // 6.25 cm per unit, and four times that is 50 cm along z. The canister below is doubled to
        // 25 cm in the same way.
        for (FIntVector& Vertex : Missile.Vertices)
        {
            Vertex.Z *= 4; // along the flight
        }
        File.Objects.push_back(std::move(Missile));
    }
    if (bTearGasCanister)
    {
        FQuorlMeshFileWriter::FObject Canister =
            FQuorlMeshFileWriter::MakeCube("TEARGAS", VertigyroTearGasPool::CanisterGeoId, RawOne, 120);
        for (FIntVector& Vertex : Canister.Vertices)
        {
            Vertex.Z *= 2;
        }
        File.Objects.push_back(std::move(Canister));
    }
    // Filler ids count up from 1024, above the missile's 0x0AE and the canister's 327. Three
    // fillers are FILL0 to FILL2 with ids 1024 to 1026.
    for (int32 Filler = 0; Filler < FillerObjects; ++Filler)
    {
        File.Objects.push_back(FQuorlMeshFileWriter::MakeCube("FILL" + std::to_string(Filler), 0x400 + Filler));
    }
    return File;
}

void FHelicopterInstallWriter::Write(const FTemporaryFolder& Folder, std::string_view Root) const
{
    // An empty Root must not leave a leading slash, or the path would no longer be relative to
    // Folder. A Root of "Game" gives "Game/tweak/heli.twk".
    const std::string Prefix = Root.empty() ? std::string() : std::string(Root) + "/";
    Folder.WriteFile(Prefix + "tweak/heli.twk", MakeTweakFile().ToString());
    // The library is made of three mesh files; all objects go into the first and the other two
    // hold none.
    const FQuorlMeshFileWriter Files[3] = {MakeMeshFile(), FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
    WriteQuorlMeshLibrary(Folder, Root, Files);
}
