/*
 * Drives the console as a user would, feeding it lines and comparing the handled flag, the printed
 * text and the side effects. A line is split into tokens and its first token picks a registered
 * command or variable; exec handlers are asked when nothing registered takes the line. The manager
 * is shared by the tests, so what a test registers by hand it also takes out again before its
 * captured locals go away.
 */
#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Console/AutoConsoleVariable.h"
#include "Core/Console/ConsoleTokenizer.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
struct FConsoleInputCase
{
    const char* Line;
    // True means that something took the line, not that it succeeded: a refused value or a bad
    // argument still counts as handled.
    bool bHandled;
    const char* Output;
};

// Cases run in order against the shared manager, so a case can rely on what an earlier one set.
void ExpectConsoleCases(std::initializer_list<FConsoleInputCase> Cases)
{
    FLogCapture Mute(/*bMuteStderr=*/true);
    for (const FConsoleInputCase& Case : Cases)
    {
        std::string Output;
        EXPECT_EQ(IConsoleManager::Get().ProcessUserConsoleInput(Case.Line, Output), Case.bHandled) << Case.Line;
        EXPECT_EQ(Output, Case.Output) << Case.Line;
    }
}
} // namespace

TEST(ConsoleTokenizer, QuotesGroupAndListsSplitOutsideQuotesAndParentheses)
{
    // An empty pair of quotes still makes a token, so a command can be given an empty argument.
    EXPECT_EQ(TokenizeConsoleLine("  VyrSay \"a b\"  c\t\"\" "), (std::vector<std::string>{"VyrSay", "a b", "c", ""}));
    EXPECT_EQ(GetConsoleLineRemainder(" Name  \"a\" b "), "\"a\" b");
    // Commas and semicolons both separate commands, and the empty pieces left by the closing ;;
    // are dropped.
    EXPECT_EQ(SplitConsoleCommandList("a 1; b \"x;y,z\", c (A=1,B=2);;"),
              (std::vector<std::string>{"a 1", "b \"x;y,z\"", "c (A=1,B=2)"}));
}

TEST(ConsoleInput, VariablesPrintAndSetFromTheConsole)
{
    TAutoConsoleVariable<float> Speed("Vertigyro.Test.Speed", 1.0f, "Speed help.");
    TAutoConsoleVariable<std::string> Name("Vertigyro.Test.Name", "", "Name help.");
    // The second case prints LastSetBy: Console because the first one set the value. Unquoted text
    // comes from the raw line and is not rebuilt from tokens, which is why the double space
    // between three and words survives.
    ExpectConsoleCases({
        {"Vertigyro.Test.Speed 2.5", true, "Vertigyro.Test.Speed = \"2.5\""},
        {"  vertigyro.test.speed ", true, "Vertigyro.Test.Speed = \"2.5\"  LastSetBy: Console\nSpeed help."},
        {"Vertigyro.Test.Speed ?", true, "Speed help."},
        {"Vertigyro.Test.Speed abc", true, "Vertigyro.Test.Speed: \"abc\" is not a valid float"},
        {"Vertigyro.Test.Name \"two words\"", true, "Vertigyro.Test.Name = \"two words\""},
        {"Vertigyro.Test.Name three  words", true, "Vertigyro.Test.Name = \"three  words\""},
        {"Vertigyro.Test.NoSuch 1", false, "Command not recognized: Vertigyro.Test.NoSuch 1"},
        {"   ", false, ""},
    });
    EXPECT_FLOAT_EQ(Speed.GetValueOnGameThread(), 2.5f);
    // The console outranks code.
    Speed->Set(4.0f, ECVF_SetByCode);
    EXPECT_FLOAT_EQ(Speed.GetValueOnGameThread(), 2.5f);
}

TEST(ConsoleInput, TypedCommandsRefuseBadArguments)
{
    std::vector<std::string> Runs;
    // The template arguments define both the parsing and the usage text: a plain type is required
    // and shown in angle brackets, while an optional one may be left out and is shown in square
    // brackets.
    TAutoConsoleTypedCommand<int32, float, std::optional<std::string>> Command(
        "VyrTestTyped", "Typed test.",
        [&Runs](FOutputDevice& Ar, int32 Count, float Scale, const std::optional<std::string>& Label)
        {
            Runs.push_back(std::to_string(Count) + "/" + std::to_string(Scale) + "/" + Label.value_or("-"));
            Ar.Log("ran");
        });
    ExpectConsoleCases({
        {"VyrTestTyped 3 1.5", true, "ran"},
        {"vyrtesttyped -2 0.25 \"a label\"", true, "ran"},
        {"VyrTestTyped 3", true,
         "VyrTestTyped: missing argument 2 (float). Usage: VyrTestTyped <int32> <float> [string]"},
        {"VyrTestTyped x 1", true,
         "VyrTestTyped: argument 1 (\"x\") is not a valid int32. Usage: VyrTestTyped <int32> <float> [string]"},
        {"VyrTestTyped 1 2 s extra", true,
         "VyrTestTyped: too many arguments (4 given, at most 3). Usage: VyrTestTyped <int32> <float> [string]"},
        {"VyrTestTyped ?", true, "Typed test."},
    });
    // Two runs for six lines: refused calls and the ? request do not reach the lambda.
    // std::to_string prints a float with six decimals.
    EXPECT_EQ(Runs, (std::vector<std::string>{"3/1.500000/-", "-2/0.250000/a label"}));

    int32 Sum = 0;
    IConsoleCommand* Registered = IConsoleManager::Get().RegisterTypedCommand<int32, bool>(
        "VyrTestRegistered", "Registered at run time.",
        [&Sum](int32 Value, bool bDouble) { Sum += bDouble ? 2 * Value : Value; });
    ExpectConsoleCases({{"VyrTestRegistered 5 True", true, ""},
                        {"VyrTestRegistered 5 maybe", true,
                         "VyrTestRegistered: argument 2 (\"maybe\") is not a valid bool. Usage: VyrTestRegistered "
                         "<int32> <bool>"}});
    EXPECT_EQ(Sum, 10);
    // The lambda holds a reference to Sum, so the command has to go before this scope ends.
    IConsoleManager::Get().UnregisterConsoleObject(Registered);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleObject("VyrTestRegistered"), nullptr);
}

TEST(ConsoleInput, ExecHandlersRunInOrderAfterRegisteredObjects)
{
    std::vector<std::string> Seen;
    FAutoConsoleCommand Command("VyrTestPlain", "Plain test.",
                                [&Seen](const std::vector<std::string>& Args)
                                { Seen.push_back("command:" + (Args.empty() ? std::string() : Args[0])); });
    IConsoleManager& Manager = IConsoleManager::Get();
    const FDelegateHandle First = Manager.RegisterExecHandler(FConsoleExecHandler::CreateLambda(
        [&Seen](const std::string& Line, const std::vector<std::string>& Tokens, FOutputDevice&)
        {
            Seen.push_back("first:" + Line);
            // This handler would accept VyrTestPlain too, but Seen gets no such entry: the
            // registered command takes that line before handlers are asked.
            return Tokens[0] == "VyrTestWorld" || Tokens[0] == "VyrTestPlain";
        }));
    const FDelegateHandle Second = Manager.RegisterExecHandler(FConsoleExecHandler::CreateLambda(
        [&Seen](const std::string&, const std::vector<std::string>& Tokens, FOutputDevice&)
        {
            Seen.push_back("second");
            return Tokens[0] == "VyrTestPawn";
        }));

    FLogCapture Mute(/*bMuteStderr=*/true);
    // VyrTestNobody goes unhandled, which makes the list return false although the other three
    // pieces were handled. For VyrTestWorld the first handler returns true, so the second is not
    // asked.
    EXPECT_FALSE(Manager.ExecuteCommandList("VyrTestPlain x; VyrTestWorld 1, VyrTestPawn;VyrTestNobody"));
    EXPECT_EQ(Seen, (std::vector<std::string>{"command:x", "first:VyrTestWorld 1", "first:VyrTestPawn", "second",
                                              "first:VyrTestNobody", "second"}));

    // Both handlers hold a reference to Seen and must be removed before it is destroyed. With them
    // gone, VyrTestWorld is no longer handled.
    EXPECT_TRUE(Manager.UnregisterExecHandler(First));
    EXPECT_TRUE(Manager.UnregisterExecHandler(Second));
    EXPECT_FALSE(Manager.UnregisterExecHandler(Second));
    EXPECT_FALSE(Manager.ExecuteCommandList("VyrTestWorld"));
}

TEST(ConsoleInput, ListingsVisitInNameOrder)
{
    TAutoConsoleVariable<int32> B("Vertigyro.List.b", 0, "");
    TAutoConsoleVariable<int32> A("Vertigyro.List.A", 0, "");
    FAutoConsoleCommand C("Vertigyro.List.C", "", [] {});
    std::vector<std::string> Names;
    IConsoleManager::Get().ForEachConsoleObjectThatStartsWith(
        [&Names](const std::string& Name, IConsoleObject*) { Names.push_back(Name); }, "vertigyro.list.");
    // The order ignores case; by character code, C would come before b. Names come back in the
    // letter case they were registered with.
    EXPECT_EQ(Names, (std::vector<std::string>{"Vertigyro.List.A", "Vertigyro.List.b", "Vertigyro.List.C"}));
}

TEST(ConsoleInput, LogCommandSetsCategoryVerbosity)
{
    std::string Output;
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("Log LogConsoleManager verbose", Output));
    EXPECT_EQ(Output, "LogConsoleManager Verbose");
    // Default sets the category to Log, so the Verbose setting does not linger for later tests.
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("Log LogConsoleManager Default", Output));
    EXPECT_EQ(Output, "LogConsoleManager Log");
}

TEST(ConsoleInput, CommandsPrintToTheCallersDevice)
{
    FAutoConsoleCommand Command("VyrTestEcho", "Echo test.",
                                [](const std::vector<std::string>& Args, FOutputDevice& Ar)
                                {
                                    for (const std::string& Arg : Args)
                                    {
                                        Ar.Log(Arg);
                                    }
                                });
    std::string Output;
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("VyrTestEcho one \"two three\"", Output));
    // Log calls become lines joined by a newline, with none at the end.
    EXPECT_EQ(Output, "one\ntwo three");
}
