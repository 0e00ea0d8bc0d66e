/*
 * Keeps one process-wide pointer to the installed movie player without owning it, so the installer
 * must clear it before destroying the player.
 */
#include "Media/MoviePlayer.h"

namespace
{
IGameMoviePlayer* GInstalledMoviePlayer = nullptr;
} // namespace

IGameMoviePlayer* GetMoviePlayer()
{
    return GInstalledMoviePlayer;
}

bool IsMoviePlayerEnabled()
{
    return GInstalledMoviePlayer != nullptr;
}

void SetMoviePlayer(IGameMoviePlayer* Player)
{
    GInstalledMoviePlayer = Player;
}

bool IsMoviePlayerPainting()
{
    return GInstalledMoviePlayer && GInstalledMoviePlayer->IsMovieCurrentlyPlaying();
}
