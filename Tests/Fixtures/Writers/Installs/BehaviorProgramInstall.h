#pragma once

#include "Fixtures/Behavior/BehaviorProgramBuilder.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "OriginalData/People/PeopleDf.h"

#include <functional>

// The first program of every person state, each made of the same records; without records each
// yields once a run for ever.
FBehaviorProgramSet MakeStatePrograms(const std::function<void(FBehaviorProgramBuilder&)>& Records = {});

// Figures (X/privanim.df) and the programs (X/people.df) in a folder of its own, so the shared
// program cache reads them anew.
struct FBehaviorProgramInstall
{
    FTemporaryFolder Folder;
    explicit FBehaviorProgramInstall(const FBehaviorProgramSet& Programs);
};
