/*
 * Checks that a registered movie player which reports itself playing keeps the engine from running
 * its paint and render stages, while input, Slate and audio tick on. A counting hook sits on each
 * frame stage, so the test reads off how often a stage ran after a known number of engine ticks.
 */
#include "Media/MoviePlayer.h"

#include "Object/ObjectGlobals.h"
#include "World/Engine.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
class FCountingStage : public IEngineFrameHook
{
public:
    void Tick(float, UWorld*) override { ++Ticks; }
    int32 Ticks = 0;
};

class FPaintingMoviePlayer : public IGameMoviePlayer
{
public:
    void SetupLoadingScreen(const FLoadingScreenAttributes&) override {}
    // The value of the assignment is also the result, so a call both starts the movie and reports
    // success.
    bool PlayMovie() override { return bPlaying = true; }
    void StopMovie() override { bPlaying = false; }
    bool IsMovieCurrentlyPlaying() const override { return bPlaying; }
    bool bPlaying = false;
};
} // namespace

TEST(MoviePlayer, WhilePaintingTheFrameTicksOnButLeavesSlatePaintAndRenderingToThePainter)
{
    EXPECT_EQ(GetMoviePlayer(), nullptr) << "the null back end has no movie player";
    EXPECT_FALSE(IsMoviePlayerEnabled());

    UEngine* Engine = NewObject<UEngine>(nullptr, "MoviePlayerTestEngine");
    std::array<FCountingStage, static_cast<std::size_t>(EEngineFrameStage::Count)> Stages;
    for (std::size_t Stage = 0; Stage < Stages.size(); ++Stage)
    {
        Engine->SetFrameHook(static_cast<EEngineFrameStage>(Stage), &Stages[Stage]);
    }
    const auto TicksOf = [&](EEngineFrameStage Stage) { return Stages[static_cast<std::size_t>(Stage)].Ticks; };

    FPaintingMoviePlayer Player;
    SetMoviePlayer(&Player);
    EXPECT_TRUE(IsMoviePlayerEnabled());
    Engine->Tick(0.1f);
    ASSERT_TRUE(Player.PlayMovie());
    Engine->Tick(0.1f);
    Engine->Tick(0.1f);
    EXPECT_EQ(TicksOf(EEngineFrameStage::Input), 3);
    EXPECT_EQ(TicksOf(EEngineFrameStage::Slate), 3);
    EXPECT_EQ(TicksOf(EEngineFrameStage::Audio), 3);
    // Three ticks have run, but just the first came before PlayMovie, so these two stages stand at
    // 1.
    EXPECT_EQ(TicksOf(EEngineFrameStage::SlatePaint), 1);
    EXPECT_EQ(TicksOf(EEngineFrameStage::Render), 1);

    Player.StopMovie();
    Engine->Tick(0.1f);
    EXPECT_EQ(TicksOf(EEngineFrameStage::SlatePaint), 2);
    EXPECT_EQ(TicksOf(EEngineFrameStage::Render), 2);

    // Player and the hooks are locals, so the global pointer and the engine's hook pointers are
    // cleared before they go out of scope.
    SetMoviePlayer(nullptr);
    for (std::size_t Stage = 0; Stage < Stages.size(); ++Stage)
    {
        Engine->SetFrameHook(static_cast<EEngineFrameStage>(Stage), nullptr);
    }
    Engine->ConditionalBeginDestroy();
    PurgeDestroyedObjects();
}
