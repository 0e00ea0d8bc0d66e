#pragma once

#include "Core/CoreTypes.h"
#include "Ground/Behavior/VertigyroPersonBehavior.h"
#include "OriginalData/People/PeopleDf.h"

#include <array>
#include <span>

// A hand-built behaviour program set and a cast of persons that between them wait, pace, walk,
// call, react, draw, recurse too deep and call a missing program. The golden test runs them and
// the benchmarks time them.

struct FGoldenPerson
{
    int32 PersonState;
    int32 BehaviorClass;
    uint16 Seed;
};

const FBehaviorProgramSet& GetGoldenBehaviorPrograms();
std::span<const FGoldenPerson> GetGoldenPersons();
// Persons in this state call a program the set lacks and use the whole budget in every run.
constexpr int32 GoldenBudgetState = 16;

// A fresh behaviour for the person as the stepping would start it.
FVertigyroPersonBehavior MakeGoldenBehavior(const FGoldenPerson& Person);
// The answer the golden host gives for a slot, varied by the person and by how often it was asked.
int32 GoldenHostAnswer(int32 PersonIndex, int32 Slot, int32 CallIndex);
// Folds every field of the behaviour into the running hash (FNV-1a, 64 bits).
uint64 HashBehavior(const FVertigyroPersonBehavior& Behavior, uint64 Hash);

constexpr int32 GoldenRunsPerPerson = 1000;
// One value per golden person: its behaviour hashed after each of its runs. These change only
// when the interpreter's behaviour is meant to change; say why in the commit that changes them.
std::span<const uint64> GetGoldenBehaviorHashes();
