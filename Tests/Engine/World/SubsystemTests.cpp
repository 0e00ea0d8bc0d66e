/*
 * Checks which subsystems get made, in what order they start and stop, how they are found by class
 * or by interface, and when they tick. A global switch decides whether the world subsystems here
 * are created, and a global log takes down their Initialize and Deinitialize calls. The fixture
 * sets both before each test; a test that wants the switch off must change it before it builds its
 * FTestWorld.
 */
#include "World/Subsystems/GameInstanceSubsystem.h"
#include "World/Subsystems/WorldSubsystem.h"
#include "WorldTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Test subsystems exist for every world; they only act while a test switches them on.
bool GSubsystemTestEnabled = false;
// Global because the Deinit entries are read after the world and its subsystems are gone.
std::vector<std::string> GSubsystemLog;

class USubsystemTestBase : public UWorldSubsystem
{
    DECLARE_CLASS(USubsystemTestBase, UWorldSubsystem)
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        (void)Outer;
        return GSubsystemTestEnabled;
    }
};

// A face another floor would declare; Audio implements it, nothing implements the second.
class ISubsystemTestVolume
{
public:
    virtual ~ISubsystemTestVolume() = default;
    virtual int32 GetVolume() const = 0;
};

class ISubsystemTestNobody
{
public:
    virtual ~ISubsystemTestNobody() = default;
};

// With two bases, the ISubsystemTestVolume part normally lies at another address than the object
// itself. A lookup by face must therefore return a properly converted pointer.
class USubsystemTestAudio : public USubsystemTestBase, public ISubsystemTestVolume
{
    DECLARE_CLASS(USubsystemTestAudio, USubsystemTestBase)
    int32 GetVolume() const override { return 7; }
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        (void)Collection;
        GSubsystemLog.push_back("Audio.Init");
    }
    void Deinitialize() override { GSubsystemLog.push_back("Audio.Deinit"); }
};

// Sorted before Audio by name, so it must pull Audio in as a dependency.
class USubsystemTestAmbience : public USubsystemTestBase
{
    DECLARE_CLASS(USubsystemTestAmbience, USubsystemTestBase)
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        GSubsystemLog.push_back("Ambience.Init.Begin");
        // The same question is asked before and after Audio is made. A collection that remembered
        // the first miss would answer null the second time as well.
        VolumeBeforeAudio = Collection.FindSubsystemFace<ISubsystemTestVolume>();
        Audio = Collection.InitializeDependency<USubsystemTestAudio>();
        VolumeAfterAudio = Collection.FindSubsystemFace<ISubsystemTestVolume>();
        GSubsystemLog.push_back("Ambience.Init.End");
    }
    void Deinitialize() override { GSubsystemLog.push_back("Ambience.Deinit"); }
    USubsystemTestAudio* Audio = nullptr;
    ISubsystemTestVolume* VolumeBeforeAudio = nullptr;
    ISubsystemTestVolume* VolumeAfterAudio = nullptr;
};

// Derives from the tickable base and not from USubsystemTestBase, so it has to repeat the switch
// check. This also keeps it out of lookups by that base class.
class USubsystemTestTicker : public UTickableWorldSubsystem
{
    DECLARE_CLASS(USubsystemTestTicker, UTickableWorldSubsystem)
    bool ShouldCreateSubsystem(UObject* Outer) const override
    {
        (void)Outer;
        return GSubsystemTestEnabled;
    }
    // Adds up the time it is given rather than the number of calls, so that time dilation shows in
    // the total.
    void Tick(float DeltaTime) override { TickedSeconds += DeltaTime; }
    float TickedSeconds = 0.0f;
};

// Does not consult the switch, so it exists even when the world subsystems decline.
class USubsystemTestSession : public UGameInstanceSubsystem
{
    DECLARE_CLASS(USubsystemTestSession, UGameInstanceSubsystem)
};

class SubsystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GSubsystemTestEnabled = true;
        GSubsystemLog.clear();
    }
    // Other tests in the same program build worlds too, and must not find these subsystems in
    // them.
    void TearDown() override { GSubsystemTestEnabled = false; }
};
} // namespace

// Registered as abstract, since the base is there to be shared and looked up, not to be created
// itself.
IMPLEMENT_ABSTRACT_CLASS(USubsystemTestBase);
IMPLEMENT_CLASS(USubsystemTestAudio);
IMPLEMENT_CLASS(USubsystemTestAmbience);
IMPLEMENT_CLASS(USubsystemTestTicker);
IMPLEMENT_CLASS(USubsystemTestSession);

TEST_F(SubsystemTest, DependenciesInitialiseFirstAndDeinitialiseLast)
{
    {
        // The inner block ends the world before the log is compared; otherwise the Deinit entries
        // would be missing.
        FTestWorld World;
        USubsystemTestAmbience* Ambience = World->GetSubsystem<USubsystemTestAmbience>();
        ASSERT_NE(Ambience, nullptr);
        EXPECT_EQ(Ambience->Audio, World->GetSubsystem<USubsystemTestAudio>());
        // Both Ambience and Audio match the base. Ambience began first, but Audio finished first,
        // as it was initialised from inside Ambience's Initialize.
        EXPECT_EQ(World->GetSubsystem<USubsystemTestBase>(), World->GetSubsystem<USubsystemTestAudio>())
            << "a base class finds the first initialised subclass";
        EXPECT_EQ(Ambience->GetWorld(), World.World);
    }
    // Audio's entry lies between Ambience's two because the dependency is initialised before the
    // call returns. Shutdown runs the other way round, so Ambience can still use Audio in its own
    // Deinitialize.
    EXPECT_EQ(GSubsystemLog, (std::vector<std::string>{"Ambience.Init.Begin", "Audio.Init", "Ambience.Init.End",
                                                       "Ambience.Deinit", "Audio.Deinit"}));
}

TEST_F(SubsystemTest, AFaceIsFoundOnTheSubsystemThatImplementsItOnceItIsMade)
{
    FTestWorld World;
    const FSubsystemCollectionBase& Subsystems = World->GetSubsystemCollection();
    USubsystemTestAmbience* const Ambience = World->GetSubsystem<USubsystemTestAmbience>();
    ASSERT_NE(Ambience, nullptr);
    EXPECT_EQ(Ambience->VolumeBeforeAudio, nullptr) << "asked before its subsystem was made";
    ISubsystemTestVolume* const Volume = Subsystems.FindSubsystemFace<ISubsystemTestVolume>();
    ASSERT_NE(Volume, nullptr);
    // The static_cast moves the class pointer to its interface part, so both sides name the same
    // address.
    EXPECT_EQ(Volume, static_cast<ISubsystemTestVolume*>(World->GetSubsystem<USubsystemTestAudio>()));
    EXPECT_EQ(Ambience->VolumeAfterAudio, Volume) << "a face missed while populating is found once made";
    EXPECT_EQ(Volume->GetVolume(), 7);
    EXPECT_EQ(Subsystems.FindSubsystemFace<ISubsystemTestVolume>(), Volume);
    EXPECT_EQ(Subsystems.FindSubsystemFace<ISubsystemTestNobody>(), nullptr);
}

TEST_F(SubsystemTest, DeclinedSubsystemsAreNotMade)
{
    GSubsystemTestEnabled = false;
    FTestWorld World;
    EXPECT_EQ(World->GetSubsystem<USubsystemTestAudio>(), nullptr);
    EXPECT_EQ(World->GetSubsystemCollection().FindSubsystemFace<ISubsystemTestVolume>(), nullptr);
    // Shows that only the declining subsystems are missing, not subsystems altogether.
    EXPECT_NE(World.GameInstance->GetSubsystem<USubsystemTestSession>(), nullptr);
}

TEST_F(SubsystemTest, TickableSubsystemsTickWithWorldTimeUnlessPaused)
{
    FTestWorld World;
    USubsystemTestTicker* Ticker = World->GetSubsystem<USubsystemTestTicker>();
    ASSERT_NE(Ticker, nullptr);
    World->SetTimeDilation(2.0f);
    // Two ticks of 0.25 s at double speed make 2 * 0.25 * 2 = 1 s. The paused ticks further down
    // must leave that total as it is.
    World.Tick(2, 0.25f);
    EXPECT_FLOAT_EQ(Ticker->TickedSeconds, 1.0f);
    World->SetPaused(true);
    World.Tick(2, 0.25f);
    EXPECT_FLOAT_EQ(Ticker->TickedSeconds, 1.0f);
}
