#include "Media/MoviePlayer.h"

namespace
{
class FDecliningMoviePlayer : public IGameMoviePlayer
{
public:
    void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) override { Attributes = InAttributes; }
    bool PlayMovie() override
    {
        // No painter thread yet: the screen is the caller's to show. Nothing is held meanwhile.
        Attributes = FLoadingScreenAttributes();
        return false;
    }
    void StopMovie() override { Attributes = FLoadingScreenAttributes(); }
    bool IsMovieCurrentlyPlaying() const override { return false; }

private:
    FLoadingScreenAttributes Attributes;
};
} // namespace

IGameMoviePlayer* GetMoviePlayer()
{
    static FDecliningMoviePlayer Player;
    return &Player;
}

bool IsMoviePlayerEnabled()
{
    return true;
}
