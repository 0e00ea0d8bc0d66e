/*
 * Checks when timers fire, in what order, and what keeps them from firing. The first two tests
 * drive a bare FTimerManager by hand and log from lambdas, so order and count are exact. The other
 * two use a world's manager, where destroyed objects and pausing come into play.
 */
#include "World/TimerManager.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ATimerTestActor : public AActor
{
    DECLARE_CLASS(ATimerTestActor, AActor)
    void Fire() { ++Fired; }
    int Fired = 0;
};

// Kept outside the listener because it is read after the listener has been destroyed.
int GListenerFires = 0;

class UTimerTestListener : public UObject
{
    DECLARE_CLASS(UTimerTestListener, UObject)
    void Fire() { ++GListenerFires; }
};
} // namespace

IMPLEMENT_CLASS(ATimerTestActor);
IMPLEMENT_CLASS(UTimerTestListener);

TEST(TimerManagerTest, NextTickTimersWaitForTheNextTick)
{
    FTimerManager Timers;
    std::vector<std::string> Log;
    Timers.SetTimerForNextTick(
        [&]
        {
            Log.push_back("first");
            // Set while the manager ticks: the tick after this one.
            Timers.SetTimerForNextTick([&] { Log.push_back("second"); });
        });
    EXPECT_TRUE(Log.empty());
    // A step of zero is enough: these timers wait for a tick, not for time to pass.
    Timers.Tick(0.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"first"}));
    Timers.Tick(0.016f);
    EXPECT_EQ(Log, (std::vector<std::string>{"first", "second"}));
    Timers.Tick(0.016f);
    EXPECT_EQ(Log.size(), 2u);
}

TEST(TimerManagerTest, TimersFireInExpiryOrderAndLoopsCatchUp)
{
    FTimerManager Timers;
    std::vector<std::string> Log;
    FTimerHandle Late;
    FTimerHandle Early;
    FTimerHandle Loop;
    Timers.SetTimer(
        Late, [&] { Log.push_back("late"); }, 0.3f);
    Timers.SetTimer(
        Early, [&] { Log.push_back("early"); }, 0.1f);
    Timers.SetTimer(
        Loop, [&] { Log.push_back("loop"); }, 0.1f, true);
    EXPECT_NEAR(Timers.GetTimerRemaining(Late), 0.3f, 1e-6f);

    // One long step covers several deadlines. The loop is due at 0.1, 0.2 and 0.3 s, so it fires
    // three times, and its next turn at 0.4 s lies beyond 0.35. Early and Loop are both due at 0.1
    // and fire in the order they were set.
    Timers.Tick(0.35f);
    EXPECT_EQ(Log, (std::vector<std::string>{"early", "loop", "loop", "loop", "late"}));
    EXPECT_FALSE(Timers.TimerExists(Early));
    EXPECT_TRUE(Timers.IsTimerActive(Loop));

    Timers.PauseTimer(Loop);
    // Left running, the loop would fire about ten times in this second.
    Timers.Tick(1.0f);
    EXPECT_EQ(Log.size(), 5u);
    Timers.UnPauseTimer(Loop);
    Timers.ClearTimer(Loop);
    // Clearing also resets the caller's handle, so it cannot be used for the old timer by mistake.
    EXPECT_FALSE(Loop.IsValid());
    Timers.Tick(1.0f);
    EXPECT_EQ(Log.size(), 5u);
}

TEST(TimerManagerTest, TimerOfADestroyedObjectNeverFires)
{
    FTestWorld World;
    ATimerTestActor* Kept = World->SpawnActor<ATimerTestActor>();
    ATimerTestActor* Doomed = World->SpawnActor<ATimerTestActor>();
    FTimerHandle KeptHandle;
    FTimerHandle DoomedHandle;
    World->GetTimerManager().SetTimer(KeptHandle, Kept, &ATimerTestActor::Fire, 0.05f);
    World->GetTimerManager().SetTimer(DoomedHandle, Doomed, &ATimerTestActor::Fire, 0.05f);
    // Doomed is bound by timer, by next tick and by delegate, and all three are still pending when
    // it is destroyed.
    World->GetTimerManager().SetTimerForNextTick(Doomed, &ATimerTestActor::Fire);
    FTimerDelegate Delegate;
    Delegate.BindUObject(Doomed, &ATimerTestActor::Fire);
    FTimerHandle DelegateHandle;
    World->GetTimerManager().SetTimer(DelegateHandle, Delegate, 0.05f);

    // A plain object does not clear its timers; the weak binding alone must keep them from firing.
    GListenerFires = 0;
    UTimerTestListener* Listener = NewObject<UTimerTestListener>(World.GameInstance);
    FTimerHandle ListenerHandle;
    World->GetTimerManager().SetTimer(ListenerHandle, Listener, &UTimerTestListener::Fire, 0.05f);
    World->GetTimerManager().SetTimerForNextTick(Listener, &UTimerTestListener::Fire);

    Doomed->Destroy();
    EXPECT_FALSE(World->GetTimerManager().TimerExists(DoomedHandle)) << "ending play clears the actor's timers";
    Listener->ConditionalBeginDestroy();
    World.Tick(1, 0.1f);
    // Kept had the same 0.05 s delay, so its one call proves that the tick was long enough for the
    // others to have fired.
    EXPECT_EQ(Kept->Fired, 1);
    EXPECT_EQ(GListenerFires, 0);
    EXPECT_FALSE(World->GetTimerManager().TimerExists(ListenerHandle));
}

TEST(TimerManagerTest, WorldTimersStopWhileTheGameIsPaused)
{
    FTestWorld World;
    int Fired = 0;
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(
        Handle, [&Fired] { ++Fired; }, 0.2f);
    World->SetPaused(true);
    // Five ticks make 0.5 s, well past the 0.2 s delay, if paused time counted.
    World.Tick(5, 0.1f);
    EXPECT_EQ(Fired, 0);
    World->SetPaused(false);
    // The full 0.2 s is still to run after the pause, which two ticks of 0.1 s cover.
    World.Tick(2, 0.1f);
    EXPECT_EQ(Fired, 1);
}
