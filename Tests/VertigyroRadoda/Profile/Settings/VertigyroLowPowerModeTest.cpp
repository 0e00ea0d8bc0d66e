/*
 * Follows low power mode through a full cycle: enabling remembers nine console variables and
 * overrides them, disabling puts the remembered values back unless someone has set a
 * higher-priority value meanwhile. The mode, its remembered values and the console variables are
 * global, so the test requires the mode to be off at the start and removes its own values at the
 * end.
 */
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Core/Console/IConsoleManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The name must belong to a registered variable, since the result is dereferenced at once.
IConsoleVariable& CVar(const char* Name)
{
    return *IConsoleManager::Get().FindConsoleVariable(Name);
}
} // namespace

TEST(VertigyroLowPowerMode, GivesBackWhatWasThereBeforeTheFirstEnable)
{
    ASSERT_FALSE(IsLowPowerModeActive());
    int32 Broadcasts = 0;
    const FDelegateHandle Handle = GetLowPowerModeChangedDelegate().AddLambda([&Broadcasts](bool) { ++Broadcasts; });
    // As the lighting option leaves them.
    CVar("r.ReflectionMethod").Set("2", ECVF_SetByGameSetting);
    CVar("r.Shadow.Virtual.Enable").Set("0", ECVF_SetByGameSetting);

    SetLowPowerMode(false);
    EXPECT_EQ(Broadcasts, 0) << "switching off when never on is silent";
    EXPECT_EQ(CVar("r.ReflectionMethod").GetInt(), 2);

    SetLowPowerMode(true);
    // The repeated enable must neither broadcast nor remember again; otherwise the stored 2 would
    // be replaced by the mode's own 0.
    SetLowPowerMode(true);
    EXPECT_EQ(Broadcasts, 1);
    EXPECT_EQ(CVar("r.ReflectionMethod").GetInt(), 0);
    EXPECT_EQ(CVar("r.BloomQuality").GetInt(), 1);
    EXPECT_EQ(GetLowPowerRestoreValues().size(), 9u);
    // The keys are held in upper case, unlike the names used to look the variables up.
    EXPECT_EQ(GetLowPowerRestoreValues().at("R.REFLECTIONMETHOD"), "2") << "kept from before the first enable";

    // The player types one at the console while the mode is on; the game sets another at its own priority.
    std::string Output;
    IConsoleManager::Get().ProcessUserConsoleInput("r.BloomQuality 3", Output);
    CVar("r.VolumetricCloud").Set("1", ECVF_SetByGameSetting);

    SetLowPowerMode(false);
    EXPECT_EQ(Broadcasts, 2);
    EXPECT_TRUE(GetLowPowerRestoreValues().empty());
    EXPECT_EQ(CVar("r.ReflectionMethod").GetInt(), 2);
    EXPECT_EQ(CVar("r.ReflectionMethod").GetLastSetBy(), ECVF_SetByGameSetting);
    EXPECT_EQ(CVar("r.Shadow.Virtual.Enable").GetInt(), 0);
    EXPECT_EQ(CVar("r.BloomQuality").GetInt(), 3) << "what the player typed stays";
    EXPECT_EQ(CVar("r.VolumetricCloud").GetInt(), 1);
    EXPECT_EQ(CVar("r.VolumetricCloud").GetLastSetBy(), ECVF_SetByConstructor)
        << "the remembered value equals the default, so the game holds no value of its own";

    CVar("r.BloomQuality").Unset(ECVF_SetByConsole);
    CVar("r.ReflectionMethod").Unset(ECVF_SetByGameSetting);
    CVar("r.Shadow.Virtual.Enable").Unset(ECVF_SetByGameSetting);
    // The handler refers to the local counter, so it has to be gone before the test returns.
    GetLowPowerModeChangedDelegate().Remove(Handle);
}
