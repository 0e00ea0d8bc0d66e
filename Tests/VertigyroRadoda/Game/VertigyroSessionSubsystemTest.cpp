/*
 * Checks the session state that a game instance subsystem holds: the kind of game, the city file
 * it uses and the results that outlast a reset. Each test gets its own temporary project folder
 * and game instance, and the subsystem is reached through that instance. The last two tests list
 * the user's city files, whose folder is found from the project folder named in the environment
 * variable.
 */
#include "Game/VertigyroSessionSubsystem.h"

#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "World/GameInstance.h"

#include <gtest/gtest.h>

namespace
{
// The project sits two folders down so every candidate data root stays in the temporary folder;
// the install, when a test makes one, is the default "../Vertigyro" beside the project.
class VertigyroSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Folder.MakeFolder("Work/Game/Content");
        Folder.MakeFolder("Work/Game/Config");
        GameInstance = NewObject<UGameInstance>(nullptr, "SessionTestGameInstance");
        GameInstance->Init();
        Session = UVertigyroSessionSubsystem::Get(GameInstance);
        ASSERT_NE(Session, nullptr);
    }
    void TearDown() override
    {
        // Shutdown comes first, then the object is given up for destruction, and the purge clears
        // it away before the next test creates an instance of the same name.
        GameInstance->Shutdown();
        GameInstance->ConditionalBeginDestroy();
        PurgeDestroyedObjects();
    }
    std::string CitiesFolder() const { return Folder.File("Work/Vertigyro/cities"); }

    FTemporaryFolder Folder;
    // Declared after Folder because its initialiser uses it; members are destroyed in reverse, so
    // the variable is reset before the folder goes.
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Work/Game")};
    UGameInstance* GameInstance = nullptr;
    UVertigyroSessionSubsystem* Session = nullptr;
};
} // namespace

TEST_F(VertigyroSessionTest, StartsEmptyAndIsFoundThroughTheGameInstance)
{
    EXPECT_EQ(UVertigyroSessionSubsystem::Get(nullptr), nullptr);
    EXPECT_FALSE(Session->bIntroPlayed);
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::None);
    EXPECT_EQ(Session->CareerCityIndex, 0);
    EXPECT_EQ(Session->CityFilePath, "");
    EXPECT_EQ(Session->CompletedCareerCityIndex, -1);
    EXPECT_FALSE(Session->bReturnToCareerSelect);
}

TEST_F(VertigyroSessionTest, CareerCitiesAreClampedAndNamedInTheCareerFolder)
{
    Session->StartCareer(3);
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::Career);
    EXPECT_EQ(Session->CityFilePath, "") << "no install, no city file";

    Folder.MakeFolder("Work/Vertigyro/cities");
    struct FCase
    {
        int32 Requested;
        int32 City;
        const char* File;
    };
    // Career cities run from 0 to 29: -5 becomes 0 and 40 becomes 29, and the clamped index, not
    // the requested one, names the file.
    const FCase Cases[] = {{-5, 0, "city0.ux2"}, {0, 0, "city0.ux2"}, {17, 17, "city17.ux2"}, {40, 29, "city29.ux2"}};
    for (const FCase& Case : Cases)
    {
        Session->StartCareer(Case.Requested);
        EXPECT_EQ(Session->Kind, EVertigyroSessionKind::Career);
        EXPECT_EQ(Session->CareerCityIndex, Case.City);
        EXPECT_EQ(Session->CityFilePath, CitiesFolder() + "/career/" + Case.File);
    }
}

TEST_F(VertigyroSessionTest, UserGamesKeepThePathAndResetKeepsTheHandBack)
{
    Session->StartCareer(12);
    // The path is taken as given: the leading spaces stay and the file need not exist.
    Session->StartUserGame("  /nowhere/My City.ux2");
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::User);
    EXPECT_EQ(Session->CareerCityIndex, 0);
    EXPECT_EQ(Session->CityFilePath, "  /nowhere/My City.ux2");

    Session->bIntroPlayed = true;
    Session->CompletedCareerCityIndex = 7;
    Session->bReturnToCareerSelect = true;
    // Clears only what describes the running game; the three values set just above must survive
    // it.
    Session->ResetSession();
    EXPECT_EQ(Session->Kind, EVertigyroSessionKind::None);
    EXPECT_EQ(Session->CareerCityIndex, 0);
    EXPECT_EQ(Session->CityFilePath, "");
    EXPECT_TRUE(Session->bIntroPlayed);
    EXPECT_EQ(Session->CompletedCareerCityIndex, 7);
    EXPECT_TRUE(Session->bReturnToCareerSelect);
}

TEST_F(VertigyroSessionTest, ListsUserCitiesByNameIgnoringCase)
{
    EXPECT_TRUE(ListUserCityFiles().empty());
    // The extension matches in either case, other files are left out and the career subfolder is
    // not searched.
    for (const char* Name : {"b1.ux2", "A1.ux2", "c1.UX2", "notes.txt", "career/city0.ux2"})
    {
        Folder.WriteFile(std::string("Work/Vertigyro/cities/") + Name, "x");
    }
    // A folder with a matching name must not be listed as a city.
    Folder.MakeFolder("Work/Vertigyro/cities/folder.ux2");
    EXPECT_EQ(GetOriginalCitiesFolder(), CitiesFolder());
    EXPECT_EQ(ListUserCityFiles(), (std::vector<std::string>{CitiesFolder() + "/A1.ux2", CitiesFolder() + "/b1.ux2",
                                                             CitiesFolder() + "/c1.UX2"}));
}

TEST_F(VertigyroSessionTest, UnderscoreListsBeforeLettersWithoutACareerFolder)
{
    // The order of my_city and mycity shows that names are compared in lower case: an underscore
    // (0x5F) sorts before c (0x63) but after C (0x43). In plain byte order B1 would come before
    // a1.
    for (const char* Name : {"mycity.ux2", "my_city.ux2", "B1.ux2", "a1.ux2"})
    {
        Folder.WriteFile(std::string("Work/Vertigyro/cities/") + Name, "x");
    }
    EXPECT_EQ(ListUserCityFiles(),
              (std::vector<std::string>{CitiesFolder() + "/a1.ux2", CitiesFolder() + "/B1.ux2",
                                        CitiesFolder() + "/my_city.ux2", CitiesFolder() + "/mycity.ux2"}));
}
