/*
 * Checks how a console variable decides which value is live. A set carries a source with a rank;
 * one that ranks below the live source is refused but can be remembered, and withdrawing the live
 * source brings back the highest one left, down to the constructor's default. A variable bound to
 * a plain C++ variable follows the same rules, with direct writes counted as code. Change
 * callbacks fire when the live value is set or falls back.
 */
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

// Registered during static initialisation, before the manager exists.
static TAutoConsoleVariable<int32> CVarVertigyroTestStatic("Vertigyro.Test.Static", 3,
                                                           "A variable registered by a static initialiser.");

TEST(ConsoleVariable, StaticRegistrationIsFoundIgnoringCase)
{
    IConsoleVariable* Found = IConsoleManager::Get().FindConsoleVariable("vertigyro.TEST.static");
    // Comparing pointers shows that the manager hands out the registered object itself and not a
    // copy.
    ASSERT_EQ(Found, CVarVertigyroTestStatic.AsVariable());
    EXPECT_EQ(Found->GetInt(), 3);
    EXPECT_EQ(Found->GetHelp(), "A variable registered by a static initialiser.");
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("Vertigyro.Test.Missing"), nullptr);
}

TEST(ConsoleVariable, LowerPrioritySetsAreIgnored)
{
    TAutoConsoleVariable<int32> Variable("Vertigyro.Test.Priority", 0, "Priority test.");
    struct FCase
    {
        const char* Value;
        EConsoleVariableFlags SetBy;
        int32 Expected;
    };
    // Each case builds on the one before. Scalability takes over from the constructor's 0, the
    // constructor cannot take it back, and the game setting's 4 loses to the device profile's 3.
    // Once the console has set 6, code and the command line are both refused.
    const FCase Cases[] = {
        {"1", ECVF_SetByScalability, 1}, {"2", ECVF_SetByConstructor, 1},   {"3", ECVF_SetByDeviceProfile, 3},
        {"4", ECVF_SetByGameSetting, 3}, {"5", ECVF_SetByDeviceProfile, 5}, // the same rank may set again
        {"6", ECVF_SetByConsole, 6},     {"7", ECVF_SetByCode, 6},          {"8", ECVF_SetByCommandline, 6},
        {"9", ECVF_SetByConsole, 9},
    };
    for (const FCase& Case : Cases)
    {
        Variable->Set(Case.Value, Case.SetBy);
        EXPECT_EQ(Variable.GetValueOnGameThread(), Case.Expected) << Case.Value;
    }
    EXPECT_EQ(Variable->GetLastSetBy(), ECVF_SetByConsole);

    std::string Error;
    EXPECT_FALSE(Variable->TrySet("10", ECVF_SetByCode, &Error));
    EXPECT_EQ(Error, "Setting Vertigyro.Test.Priority by Code was ignored: it was last set by Console, which ranks "
                     "higher");
}

TEST(ConsoleVariable, UnsetGivesTheValueBackToTheHighestSourceLeft)
{
    TAutoConsoleVariable<int32> Variable("Vertigyro.Test.Unset", 7, "Unset test.");
    int32 Changes = 0;
    Variable->OnChangedDelegate().AddLambda([&Changes](IConsoleVariable*) { ++Changes; });
    EXPECT_FALSE(Variable->Unset(ECVF_SetByGameSetting)) << "nothing was set by the game yet";

    Variable->Set("2", ECVF_SetByGameSetting);
    Variable->Set("5", ECVF_SetByConsole);
    // Outranked, yet remembered for when the console's value goes.
    EXPECT_FALSE(Variable->TrySet("3", ECVF_SetByCode));
    // The refused 3 fires no callback; the count covers the sets to 2 and 5.
    EXPECT_EQ(Changes, 2);

    EXPECT_TRUE(Variable->Unset(ECVF_SetByGameSetting));
    EXPECT_EQ(Variable.GetValueOnGameThread(), 5) << "withdrawing a value that was not live changes nothing";
    EXPECT_EQ(Changes, 2);

    EXPECT_TRUE(Variable->Unset(ECVF_SetByConsole));
    // This is code's value, refused earlier. The game setting's 2 was withdrawn above, so when
    // code goes as well, the constructor's 7 is next.
    EXPECT_EQ(Variable.GetValueOnGameThread(), 3);
    EXPECT_EQ(Variable->GetLastSetBy(), ECVF_SetByCode);
    EXPECT_TRUE(Variable->Unset(ECVF_SetByCode));
    EXPECT_EQ(Variable.GetValueOnGameThread(), 7);
    EXPECT_EQ(Variable->GetLastSetBy(), ECVF_SetByConstructor);
    // Two more than before, one for each fallback: to 3 and to 7.
    EXPECT_EQ(Changes, 4);
    EXPECT_FALSE(Variable->Unset(ECVF_SetByConstructor));
    EXPECT_FALSE(Variable->TrySet("many", ECVF_SetByScalability));
    EXPECT_FALSE(Variable->Unset(ECVF_SetByScalability)) << "a refused value is not remembered";
}

TEST(ConsoleVariable, AValueCodeWroteIntoTheReferenceIsCodesAndOutlivesAHigherSourcesUnset)
{
    int32 Bound = 1;
    FAutoConsoleVariableRef Ref("Vertigyro.Test.Written", Bound, "Written test.");
    Ref->Set("2", ECVF_SetByGameSetting);
    Bound = 5;
    Ref->Set("9", ECVF_SetByConsole);
    // Bound went from 2 to 5 by a direct write, and that 5 was kept as a value from code, which
    // outranks the game setting. So 5 comes back here and not 2.
    EXPECT_TRUE(Ref->Unset(ECVF_SetByConsole));
    EXPECT_EQ(Bound, 5) << "the value code wrote before the console's";
    EXPECT_EQ(Ref->GetLastSetBy(), ECVF_SetByCode);

    // Written while the console's value is live: the console's going leaves it standing.
    Ref->Set("9", ECVF_SetByConsole);
    Bound = 6;
    EXPECT_TRUE(Ref->Unset(ECVF_SetByConsole));
    EXPECT_EQ(Bound, 6);

    // The direct writes of 5 and 6 left one entry for code, so withdrawing it goes straight to the
    // game setting's 2, and then to the 1 that Bound held at registration.
    EXPECT_TRUE(Ref->Unset(ECVF_SetByCode));
    EXPECT_EQ(Bound, 2);
    EXPECT_TRUE(Ref->Unset(ECVF_SetByGameSetting));
    EXPECT_EQ(Bound, 1);
}

TEST(ConsoleVariable, ReadOnlyRefusesTheConsoleAndBadValuesAreRefused)
{
    TAutoConsoleVariable<float> Variable("Vertigyro.Test.ReadOnly", 1.5f, "Read-only test.", ECVF_ReadOnly);
    std::string Error;
    EXPECT_FALSE(Variable->TrySet("2", ECVF_SetByConsole, &Error));
    EXPECT_EQ(Error, "Vertigyro.Test.ReadOnly is read only");
    // The read-only flag stops the console, while code can still set the value.
    EXPECT_TRUE(Variable->TrySet("2.25", ECVF_SetByCode));
    EXPECT_FLOAT_EQ(Variable.GetValueOnGameThread(), 2.25f);

    EXPECT_FALSE(Variable->TrySet("fast", ECVF_SetByCode, &Error));
    EXPECT_EQ(Error, "Vertigyro.Test.ReadOnly: \"fast\" is not a valid float");
    EXPECT_FLOAT_EQ(Variable.GetValueOnGameThread(), 2.25f);
}

TEST(ConsoleVariable, TypesConvertAndCallbacksFireOnEverySet)
{
    int32 Changes = 0;
    TAutoConsoleVariable<bool> Switch(
        "Vertigyro.Test.Switch", false, "Switch test.",
        FConsoleVariableDelegate::CreateLambda([&Changes](IConsoleVariable*) { ++Changes; }));
    Switch->OnChangedDelegate().AddLambda([&Changes](IConsoleVariable* Variable) { Changes += Variable->GetInt(); });
    Switch->Set("On");
    EXPECT_TRUE(Switch.GetValueOnGameThread());
    EXPECT_EQ(Switch->GetString(), "true");
    Switch->Set(true);
    // Each set adds 2: one from the delegate given at construction and GetInt's 1 from the lambda
    // added later. Setting true over true still fires, so two sets give 4.
    EXPECT_EQ(Changes, 4);

    TAutoConsoleVariable<int32> Count("Vertigyro.Test.Count", 0, "Int test.");
    Count->Set("off");
    EXPECT_EQ(Count.GetValueOnGameThread(), 0);
    // An int variable also takes the words for switches, as 0 and 1.
    Count->Set("yes");
    EXPECT_EQ(Count.GetValueOnGameThread(), 1);

    TAutoConsoleVariable<std::string> Text("Vertigyro.Test.Text", "12", "String test.");
    EXPECT_EQ(Text->GetInt(), 12);
    EXPECT_FLOAT_EQ(Text->GetFloat(), 12.0f);

    // Declared outside the inner scope because Ref writes through to it and must be gone first.
    // Leaving that scope also unregisters the name.
    float Bound = 0.5f;
    {
        FAutoConsoleVariableRef Ref("Vertigyro.Test.Bound", Bound, "Bound test.");
        EXPECT_EQ(Ref->GetString(), "0.5");
        Ref->Set(0.1f);
        EXPECT_EQ(Bound, 0.1f);
    }
    EXPECT_EQ(IConsoleManager::Get().FindConsoleObject("Vertigyro.Test.Bound"), nullptr);
}

TEST(ConsoleVariable, DuplicateNamesKeepTheFirstRegistration)
{
    // The capture has to start before the duplicate is registered, or it would miss the message.
    FLogCapture Capture(/*bMuteStderr=*/true);
    TAutoConsoleVariable<int32> First("Vertigyro.Test.Twice", 1, "First.");
    {
        TAutoConsoleVariable<int32> Second("vertigyro.test.twice", 2, "Second.");
        // The duplicate still works as a variable with its own value, though a lookup by name
        // finds the first one.
        EXPECT_EQ(Second.GetValueOnGameThread(), 2);
        EXPECT_TRUE(Capture.Contains("registered twice"));
    }
    // Destroying Second must not unregister the name, which still belongs to First.
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable("Vertigyro.Test.Twice"), First.AsVariable());
}
