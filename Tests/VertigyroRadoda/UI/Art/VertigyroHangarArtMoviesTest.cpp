/*
 * Tests how the hangar art object finds its career-city and menu-sky movies and manages the
 * players, textures and brushes that show them. Movie files go into install and content folders, a
 * null media backend stands in for decoding, and a tick of the media module moves an opened player
 * from preparing to playing or to an error. The tests follow a movie through lookup, opening,
 * reuse, failure, closing and a change of the game root, comparing object pointers to tell reuse
 * from replacement.
 */
#include "UI/Art/VertigyroHangarArt.h"

#include "Core/Files/FileManager.h"
#include "Media/MediaModule.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaTexture.h"
#include "Media/NullMediaBackend.h"
#include "Slate/Styling/SlateBrush.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Each test gets fresh folders, backend and art. Members are destroyed in reverse order, so the
// root scope goes before the folders and the backend that its objects may still use.
class VertigyroHangarArtMoviesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FMediaModule::Get().SetBackend(&Backend);
        Art = Objects.Keep(NewHangarArt(nullptr, "FrontEndArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
    }
    // The backend is a member of this fixture, so the module must stop pointing at it before the
    // fixture is destroyed.
    void TearDown() override { FMediaModule::Get().SetBackend(nullptr); }

    // Scripts the clip the player will resolve the file to.
    void Script(const std::string& Path, const FNullMediaClip& Clip)
    {
        Backend.AddClip(IFileManager::Get().ResolvePath(Path), Clip);
    }

    // Looks with find rather than at, so a city without a player gives null instead of an
    // exception.
    UMediaPlayer* CareerPlayer(int32 CityNumber) const
    {
        const auto Found = Art->GetCareerCityPlayers().find(CityNumber);
        return Found != Art->GetCareerCityPlayers().end() ? Found->second : nullptr;
    }

    FNullMediaBackend Backend;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    UVertigyroHangarArt* Art = nullptr;
};

TEST_F(VertigyroHangarArtMoviesTest, CareerMoviesAreFoundInTheirFoldersInOrder)
{
    // Cities 30 and -1 have files on disk too, so their empty results below come from the 0 to 29
    // range and not from a missing file.
    for (const int32 City : {0, 29, 30, -1})
    {
        Folders.WriteMovie(Folders.InstallFile("SMK/CITY" + std::to_string(City) + "_S.mp4"));
    }
    EXPECT_EQ(Art->FindCareerCityMovie(0), Folders.InstallFile("SMK/CITY0_S.mp4"));
    EXPECT_EQ(Art->FindCareerCityMovie(29), Folders.InstallFile("SMK/CITY29_S.mp4"));
    EXPECT_EQ(Art->FindCareerCityMovie(30), "");
    EXPECT_EQ(Art->FindCareerCityMovie(-1), "");
    EXPECT_EQ(Art->GetCareerCityMovieBrush(30), nullptr);

    // Each added copy takes over from the one before, giving the order Generated content, plain
    // content, install.
    Folders.WriteMovie(Folders.ContentFile("Movies/Career/CITY0_S.mp4"));
    EXPECT_EQ(Art->FindCareerCityMovie(0), Folders.ContentFile("Movies/Career/CITY0_S.mp4"));
    Folders.WriteMovie(Folders.ContentFile("Generated/Movies/Career/CITY0_S.mp4"));
    EXPECT_EQ(Art->FindCareerCityMovie(0), Folders.ContentFile("Generated/Movies/Career/CITY0_S.mp4"));

    EXPECT_EQ(Art->FindMenuSkyMovie(), "");
    Folders.WriteMovie(Folders.InstallFile("SMK/MENUSKY.mp4"));
    EXPECT_EQ(Art->FindMenuSkyMovie(), Folders.InstallFile("SMK/MENUSKY.mp4"));
    Folders.WriteMovie(Folders.ContentFile("Generated/Movies/MENUSKY.mp4"));
    EXPECT_EQ(Art->FindMenuSkyMovie(), Folders.ContentFile("Generated/Movies/MENUSKY.mp4"));
}

TEST_F(VertigyroHangarArtMoviesTest, CareerMovieBrushPlaysItsLoopingPlayer)
{
    EXPECT_EQ(Art->GetCareerCityMovieBrush(3), nullptr);
    // A missing movie is not remembered.
    Folders.WriteMovie(Folders.ContentFile("Generated/Movies/Career/CITY3_S.mp4"));
    const FSlateBrush* const Brush = Art->GetCareerCityMovieBrush(3);
    ASSERT_NE(Brush, nullptr);
    EXPECT_EQ(Brush->ImageSize, FVector2D(200, 108));

    UMediaPlayer* const Player = CareerPlayer(3);
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetName(), "OriginalCareerCity3Player");
    EXPECT_TRUE(Player->PlayOnOpen);
    EXPECT_TRUE(Player->IsLooping());
    EXPECT_TRUE(Player->IsPreparing());
    UMediaTexture* const Texture = Art->GetCareerCityTextures().at(3);
    EXPECT_EQ(Brush->GetResourceObject(), Texture);
    EXPECT_EQ(Texture->GetName(), "OriginalCareerCity3Texture");
    EXPECT_EQ(Texture->GetMediaPlayer(), Player);
    EXPECT_EQ(Texture->ClearColor, FLinearColor(0.45f, 0.58f, 0.63f, 1.0f));
    EXPECT_TRUE(Texture->AutoClear);
    EXPECT_TRUE(Texture->NewStyleOutput);
    EXPECT_EQ(Texture->Filter, TF_Bilinear);

    // Opening finishes in the tick, and PlayOnOpen then starts playback.
    FMediaModule::Get().Tick(0.02);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Art->GetCareerCityMovieBrush(3), Brush);
    EXPECT_EQ(CareerPlayer(3), Player);

    // Clearing closes the player but keeps player, texture and brush, so the next request hands
    // back the same brush.
    Art->ClearCareerMovies();
    EXPECT_FALSE(Player->IsReady());
    EXPECT_EQ(CareerPlayer(3), Player);
    EXPECT_EQ(Art->GetCareerCityMovieBrush(3), Brush);
}

TEST_F(VertigyroHangarArtMoviesTest, FailedCareerMoviesAreDroppedAndTriedAgain)
{
    // Not an MP4 at all: the open fails at once.
    const std::string Broken = Folders.ContentFile("Movies/Career/CITY4_S.mp4");
    Folders.WriteBytes(Broken, {'n', 'o', 'p', 'e', 0, 0, 0, 0});
    EXPECT_EQ(Art->GetCareerCityMovieBrush(4), nullptr);
    EXPECT_EQ(CareerPlayer(4), nullptr);
    EXPECT_TRUE(Art->GetCareerCityTextures().empty());
    // The failed attempt left no player or texture behind, so the same path works once its content
    // is valid.
    Folders.WriteMovie(Broken);
    EXPECT_NE(Art->GetCareerCityMovieBrush(4), nullptr);

    // Opens, then the back end finds the file bad.
    const std::string Late = Folders.InstallFile("SMK/CITY5_S.mp4");
    Folders.WriteMovie(Late);
    FNullMediaClip Failing;
    Failing.bFailOpen = true;
    Script(Late, Failing);
    // The brush is handed out while the open is still pending; the scripted error shows up in the
    // tick.
    ASSERT_NE(Art->GetCareerCityMovieBrush(5), nullptr);
    UMediaPlayer* const FirstPlayer = CareerPlayer(5);
    FMediaModule::Get().Tick(0.02);
    ASSERT_TRUE(FirstPlayer->HasError());

    // Without the failing script the retry can open. The request notices the old player's error,
    // destroys it and builds a new player and texture.
    Backend.ClearClips();
    const FSlateBrush* const Again = Art->GetCareerCityMovieBrush(5);
    ASSERT_NE(Again, nullptr);
    EXPECT_FALSE(IsValid(FirstPlayer));
    ASSERT_NE(CareerPlayer(5), nullptr);
    EXPECT_TRUE(CareerPlayer(5)->IsPreparing());
    EXPECT_EQ(Again->GetResourceObject(), Art->GetCareerCityTextures().at(5));
}

TEST_F(VertigyroHangarArtMoviesTest, MenuSkyIsMadeOnceAndOpenedOnEveryCall)
{
    EXPECT_EQ(Art->GetMenuSkyBrush(), nullptr);
    EXPECT_EQ(Art->GetMenuSkyPlayer(), nullptr);
    Folders.WriteMovie(Folders.ContentFile("Movies/MENUSKY.mp4"));
    const FSlateBrush* const Sky = Art->GetMenuSkyBrush();
    ASSERT_NE(Sky, nullptr);
    EXPECT_EQ(Sky->ImageSize, FVector2D(640, 480));
    UMediaPlayer* const Player = Art->GetMenuSkyPlayer();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetName(), "OriginalMenuSkyPlayer");
    EXPECT_TRUE(Player->IsLooping());
    EXPECT_EQ(Art->GetMenuSkyTexture()->GetName(), "OriginalMenuSkyTexture");
    EXPECT_EQ(Art->GetMenuSkyTexture()->ClearColor, FLinearColor(0.28f, 0.58f, 0.72f, 1.0f));

    FMediaModule::Get().Tick(0.02);
    ASSERT_TRUE(Player->IsPlaying());
    // Unlike a career brush, a request for the sky reopens the movie: same brush and player, but
    // back to preparing.
    EXPECT_EQ(Art->GetMenuSkyBrush(), Sky);
    EXPECT_EQ(Art->GetMenuSkyPlayer(), Player);
    EXPECT_TRUE(Player->IsPreparing());

    Art->CloseMenuSkyMovie();
    EXPECT_FALSE(Player->IsPreparing());
    EXPECT_FALSE(Player->IsReady());
}

TEST_F(VertigyroHangarArtMoviesTest, AnotherRootClosesEveryPlayer)
{
    Folders.WriteMovie(Folders.ContentFile("Movies/MENUSKY.mp4"));
    Folders.WriteMovie(Folders.ContentFile("Movies/Career/CITY1_S.mp4"));
    const FSlateBrush* const Sky = Art->GetMenuSkyBrush();
    ASSERT_NE(Sky, nullptr);
    ASSERT_NE(Art->GetCareerCityMovieBrush(1), nullptr);
    UMediaPlayer* const SkyPlayer = Art->GetMenuSkyPlayer();
    UMediaPlayer* const CityPlayer = CareerPlayer(1);

    // A root that differs only in letter case counts as the same, so nothing is closed.
    Art->SetOriginalGameRoot(ToUpperAscii(Folders.InstallRoot()));
    EXPECT_EQ(Art->GetMenuSkyPlayer(), SkyPlayer);
    EXPECT_EQ(CareerPlayer(1), CityPlayer);

    Art->SetOriginalGameRoot(Folders.ContentFile(""));
    EXPECT_FALSE(IsValid(SkyPlayer));
    EXPECT_FALSE(IsValid(CityPlayer));
    EXPECT_EQ(Art->GetMenuSkyPlayer(), nullptr);
    EXPECT_TRUE(Art->GetCareerCityPlayers().empty());
    EXPECT_TRUE(Art->GetCareerCityTextures().empty());
    // The old brush pointer stays readable but has lost its texture.
    EXPECT_EQ(Sky->GetResourceObject(), nullptr);
    // Career movies in the content folder do not depend on the install root, so city 1 gets a new
    // player at once.
    EXPECT_NE(Art->GetCareerCityMovieBrush(1), nullptr);
}
} // namespace
