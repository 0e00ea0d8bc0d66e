/*
 * Builds a program set with one program for each distinct id in the initial program table, and
 * writes a given set next to a generated figure file in a temporary folder owned by the install
 * object.
 */
#include "Fixtures/Writers/Installs/BehaviorProgramInstall.h"

#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"
#include "Ground/Behavior/VertigyroBehaviorOpcode.h"
#include "Profile/People/VertigyroPeopleRules.h"

#include <set>

FBehaviorProgramSet MakeStatePrograms(const std::function<void(FBehaviorProgramBuilder&)>& Records)
{
    constexpr uint16 Assign = 5;
    FBehaviorProgramBuilder Builder;
    // The table may name an id more than once; the set makes sure each program is started a single
    // time.
    const std::set<int32> Ids(GetInitialProgramTable().begin(), GetInitialProgramTable().end());
    for (const int32 Id : Ids)
    {
        Builder.Program(Id);
        if (Records)
        {
            Records(Builder);
            continue;
        }
        Builder.Expression(FBehaviorProgramBuilder::LocalKind, 0, Assign, FBehaviorProgramBuilder::LiteralKind, 1, 1, 1)
            .Record(EVertigyroBehaviorOpcode::Wait, 0, 0, {0});
    }
    return Builder.Build();
}

FBehaviorProgramInstall::FBehaviorProgramInstall(const FBehaviorProgramSet& Programs)
{
    Folder.WriteBytes("X/privanim.df", FPeopleInstallWriter().BuildFigureFile());
    Folder.WriteBytes("X/people.df", FPeopleInstallWriter::BuildProgramFile(Programs));
}
