#pragma once

#include "Core/CoreTypes.h"
#include "Fixtures/Behavior/BehaviorGoldenSet.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"

#include <string>
#include <vector>

class FTemporaryFolder;

// A synthetic original install for ground agents, sized like the real art: X/privanim.df with
// 15-part figures that stand ("NoMo"), walk ("1Wal") and wave ("WvNo"), a dog ("DgSt",
// "DgRn") and the pilot, who stands and walks; GEO vehicles of about two hundred triangles among filler objects (and
// the palette); BMP/VYR3D.BMP with every head image; BMP/PEOPLE1.BMP; X/people.df with the golden behaviour programs.
class FPeopleInstallWriter
{
public:
    // The agent's default figure pool.
    std::vector<std::string> FigureNames = {"fatman", "2blonde", "Child",  "5.5man", "SUIT",
                                            "5man",   "SHADES",  "Blonde", "2woman", "Woman"};
    std::string DogName = "2DOGbrwn";
    // The figure the pilot on foot wears.
    std::string PilotName = "pilot";
    int32 FramesPerClip = 8;
    std::vector<std::string> VehicleNames = {"CAR1", "CAR2", "VAN", "TRUCK", "BUS"};
    int32 FillerObjects = 300;

    void Write(const FTemporaryFolder& Folder) const;
    // The bytes of X/privanim.df alone: every figure name, the dog and the pilot.
    std::vector<uint8> BuildFigureFile() const;
    // The bytes of a people.df holding the programs, by default the golden ones.
    static std::vector<uint8> BuildProgramFile(const FBehaviorProgramSet& Programs = GetGoldenBehaviorPrograms());
};

// Fifteen parts of the kinds a person is made of (round, box, tapered, cube), each hanging from
// the first, with colour slots 0..13 in turn.
std::vector<FDfFileWriter::FSkeletonPart> MakePersonSkeleton();

// BMP/PEOPLE1.BMP: a 324 x 99 sheet of one colour.
void WritePeople1Sheet(const FTemporaryFolder& Folder);
