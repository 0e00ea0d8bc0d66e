/*
 * Finds movie files on disk and turns them into brushes the interface can draw. A career city has
 * its player, texture and brush in three maps under the same city number, while the menu sky has
 * one member for each of the three. The Get methods look up the file, build the objects and open
 * the player; a null result means there is nothing to draw. Closing stops a player but keeps its
 * objects, and the Forget methods take the whole set down.
 */
#include "UI/Art/VertigyroHangarArt.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Math/Color.h"
#include "Core/Strings/Printf.h"
#include "Media/MediaPlayer.h"
#include "Media/MediaTexture.h"
#include "Object/ObjectGlobals.h"
#include "Slate/Styling/SlateBrush.h"

// The movie half of the hangar art: career-city previews and the menu sky, each a looping player
// feeding a media texture that a brush draws.

namespace
{
const FLinearColor CareerCityClearColor(0.45f, 0.58f, 0.63f, 1.0f);
const FLinearColor MenuSkyClearColor(0.28f, 0.58f, 0.72f, 1.0f);
const FVector2D CareerCityBrushSize(200.0, 108.0);
const FVector2D MenuSkyBrushSize(640.0, 480.0);

// The project's own conversions first, then the install's.
std::string FindFirstMovie(std::string_view Generated, std::string_view Shipped, const std::string& Root,
                           std::string_view InInstall, const std::string& FileName)
{
    const std::string Content = FPaths::ProjectContentDir();
    std::vector<std::string> Candidates = {FPaths::Combine(Content, Generated, FileName),
                                           FPaths::Combine(Content, Shipped, FileName)};
    // Without an install folder the list stays at the two project paths, so no path is built from
    // an empty root.
    if (!Root.empty())
    {
        Candidates.push_back(FPaths::Combine(Root, InInstall, FileName));
    }
    const IFileManager& FileManager = IFileManager::Get();
    // The first file that exists wins, so the order of the list is the order of preference. An
    // empty result means none was found.
    for (const std::string& Candidate : Candidates)
    {
        std::string Full = FPaths::NormalizeFilename(FPaths::ConvertRelativePathToFull(Candidate));
        if (FileManager.FileExists(Full))
        {
            return Full;
        }
    }
    return {};
}

UMediaTexture* MakeMovieTexture(UObject* Outer, const std::string& Name, UMediaPlayer* Player,
                                const FLinearColor& ClearColor)
{
    UMediaTexture* const Texture = NewObject<UMediaTexture>(Outer, Name);
    // The settings and the player are in place before UpdateResource, so the resource is set up
    // with them.
    Texture->ClearColor = ClearColor;
    Texture->AutoClear = true;
    Texture->NewStyleOutput = true;
    Texture->Filter = TF_Bilinear;
    Texture->SetMediaPlayer(Player);
    Texture->UpdateResource();
    return Texture;
}

void Destroy(UObject* Object)
{
    // Takes null or an object already on its way out, so callers need not check first.
    if (IsValid(Object))
    {
        Object->ConditionalBeginDestroy();
    }
}
} // namespace

std::string UVertigyroHangarArt::FindCareerCityMovie(int32 CityNumber) const
{
    // Valid numbers run from 0 to CareerCityCount - 1. City 3 looks for "CITY3_S.mp4"; a number
    // outside gives an empty path, which the brush getter turns into null.
    if (CityNumber < 0 || CityNumber >= CareerCityCount)
    {
        return {};
    }
    return FindFirstMovie("Generated/Movies/Career", "Movies/Career", Root, "SMK", Printf("CITY%d_S.mp4", CityNumber));
}

std::string UVertigyroHangarArt::FindMenuSkyMovie() const
{
    return FindFirstMovie("Generated/Movies", "Movies", Root, "SMK", "MENUSKY.mp4");
}

const FSlateBrush* UVertigyroHangarArt::GetCareerCityMovieBrush(int32 CityNumber)
{
    // A cached brush is handed out again only while its player is still there, valid and free of
    // errors. Otherwise the whole set is dropped and built anew below.
    if (const auto Cached = CareerMovieBrushes.find(CityNumber); Cached != CareerMovieBrushes.end())
    {
        const auto Player = CareerCityPlayers.find(CityNumber);
        // A file may turn out bad only after it opened; that counts as a failed open.
        const bool bFailedLate =
            Player == CareerCityPlayers.end() || !IsValid(Player->second) || Player->second->HasError();
        if (!bFailedLate)
        {
            return Cached->second.get();
        }
        ForgetCareerCityMovie(CityNumber);
    }
    const std::string Path = FindCareerCityMovie(CityNumber);
    // Failure is not remembered: the next call searches the disk again, so a movie that appears
    // later is picked up.
    if (Path.empty())
    {
        return nullptr;
    }
    UMediaPlayer* const Player = NewObject<UMediaPlayer>(this, Printf("OriginalCareerCity%dPlayer", CityNumber));
    Player->PlayOnOpen = true;
    Player->SetLooping(true);
    UMediaTexture* const Texture =
        MakeMovieTexture(this, Printf("OriginalCareerCity%dTexture", CityNumber), Player, CareerCityClearColor);
    // The maps are filled before the file is opened, so that ForgetCareerCityMovie can find and
    // clear all three objects when the open fails.
    CareerCityPlayers[CityNumber] = Player;
    CareerCityTextures[CityNumber] = Texture;
    std::shared_ptr<FSlateBrush>& Brush = CareerMovieBrushes[CityNumber];
    Brush = MakeImageBrush(Texture, CareerCityBrushSize);
    const FSlateBrush* const Result = Brush.get();
    if (!Player->OpenFile(Path))
    {
        ForgetCareerCityMovie(CityNumber);
        return nullptr;
    }
    return Result;
}

const FSlateBrush* UVertigyroHangarArt::GetMenuSkyBrush()
{
    // The path is looked up and the file opened on each call, also when the player exists already;
    // only the objects are reused.
    const std::string Path = FindMenuSkyMovie();
    if (Path.empty())
    {
        return nullptr;
    }
    if (!IsValid(MenuSkyPlayer))
    {
        MenuSkyPlayer = NewObject<UMediaPlayer>(this, "OriginalMenuSkyPlayer");
        MenuSkyPlayer->PlayOnOpen = true;
        MenuSkyTexture = MakeMovieTexture(this, "OriginalMenuSkyTexture", MenuSkyPlayer, MenuSkyClearColor);
        // A brush may be left from a player that is no longer valid. It goes through Retire before
        // the new one takes its place.
        Retire(std::move(MenuSkyBrush));
        MenuSkyBrush = MakeImageBrush(MenuSkyTexture, MenuSkyBrushSize);
    }
    MenuSkyPlayer->SetLooping(true);
    return MenuSkyPlayer->OpenFile(Path) ? MenuSkyBrush.get() : nullptr;
}

void UVertigyroHangarArt::CloseMenuSkyMovie()
{
    if (IsValid(MenuSkyPlayer))
    {
        MenuSkyPlayer->Close();
    }
}

void UVertigyroHangarArt::ClearCareerMovies()
{
    // The entries stay in the maps; ForgetCareerCityMovie is what removes them.
    for (const auto& [CityNumber, Player] : CareerCityPlayers)
    {
        if (IsValid(Player))
        {
            Player->Close();
        }
    }
}

void UVertigyroHangarArt::ForgetCareerCityMovie(int32 CityNumber)
{
    // Each map is searched on its own, so a partly filled set is cleared as well and an unknown
    // number does nothing. The player is closed before it is destroyed.
    if (const auto Player = CareerCityPlayers.find(CityNumber); Player != CareerCityPlayers.end())
    {
        if (IsValid(Player->second))
        {
            Player->second->Close();
        }
        Destroy(Player->second);
        CareerCityPlayers.erase(Player);
    }
    if (const auto Texture = CareerCityTextures.find(CityNumber); Texture != CareerCityTextures.end())
    {
        Destroy(Texture->second);
        CareerCityTextures.erase(Texture);
    }
    if (const auto Brush = CareerMovieBrushes.find(CityNumber); Brush != CareerMovieBrushes.end())
    {
        Retire(std::move(Brush->second));
        CareerMovieBrushes.erase(Brush);
    }
}

void UVertigyroHangarArt::ForgetMenuSkyMovie()
{
    // Closing comes first, while the player is still valid. With nothing created yet the steps
    // down to the pointers have no object to act on.
    CloseMenuSkyMovie();
    Destroy(MenuSkyPlayer);
    Destroy(MenuSkyTexture);
    MenuSkyPlayer = nullptr;
    MenuSkyTexture = nullptr;
    Retire(std::move(MenuSkyBrush));
    // Leaves the member empty whatever Retire did with the pointer it was offered.
    MenuSkyBrush.reset();
}
