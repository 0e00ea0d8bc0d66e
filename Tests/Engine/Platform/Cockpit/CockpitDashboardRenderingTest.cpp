/*
 * Draws the dashboard widget offscreen and compares the pixels with a stored reference, once on
 * the plain cockpit bitmaps and once with upscaled pictures written beside them. The install files
 * have to be on disk before the world starts, so WriteInstall supplies them and SetUp only then
 * changes the radio, the pilot and the missions of the running world. Both tests go through
 * DrawDashboard, which creates the art object at the moment of drawing and so works from the files
 * present by then.
 */
#include "Engine/Platform/Support/CockpitRenderingFixture.h"
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroDashboard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The dashboard at scale 2 in the bottom-right corner of a window, on the fixture's cockpit art,
// with a pilot half full of fuel, 0.7 damaged, at 1250 units and 120 speed, heading 45, half the
// level's points, and the radio on the middle of three stations at full volume.
class CockpitDashboardRenderingTest : public CockpitRenderingFixture
{
protected:
    CockpitDashboardRenderingTest() : CockpitRenderingFixture(1320, 272) {}
    void SetUp() override
    {
        CockpitRenderingFixture::SetUp();
        // Returning here does not stop the test body from running, so each test looks at Renderer
        // again before it draws.
        if (!Renderer)
        {
            return;
        }
        UVertigyroRadioSubsystem* const Radio = UVertigyroRadioSubsystem::Get(World->World);
        ASSERT_NE(Radio, nullptr);
        // The three stations are the folders WriteInstall made. A fatal failure in SetUp keeps the
        // test body from running, so no picture is compared with the radio in the wrong state.
        ASSERT_EQ(Radio->GetNumStations(), 3);
        // Stations count from zero: 1 is the middle one of 0, 1 and 2.
        Radio->SetStation(1);
        Pawn->HelicopterTuning.FuelGallons = 100.0f;
        // The gauges show shares of the tuning's limits: 50 of 100 gallons is half a tank, and 7
        // of 10 below is 0.7 damage.
        Pawn->CurrentFuelGallons = 50.0f;
        Pawn->HelicopterTuning.MaxDamage = 10;
        Pawn->CurrentDamage = 7.0f;
        // The flight state holds fixed-point numbers, so whole units are multiplied by FixedOne.
        Pawn->FlightState.Altitude = 1250 * FixedOne;
        Pawn->FlightState.GroundSpeed = 120 * FixedOne;
        Pawn->SetActorRotation(FRotator(0.0, 45.0, 0.0));
        AVertigyroMissionSystemActor* const Missions = (*World)->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
        Missions->Director.CareerCities = {MakeCareerCityParams(0, {}, 2000)};
        // Half of the 2000 points given to the career city above.
        Missions->Director.Points = 1000;
        Missions->Director.Money = 12345;
    }
    void WriteInstall() override
    {
        WriteCockpitBitmaps(*Folders);
        // The radio finds its stations beside the project folder as the world starts.
        for (const char* Station : {"alpha", "Bravo", "Charlie"})
        {
            const std::string Folder = Folders->InstallRoot() + "/../Vertigyro/sound/radio/stations/" + Station;
            Folders->WriteBytes(Folder + "/" + Station + ".id", {});
            FWaveFileWriter Song;
            Song.Silence(2205);
            Folders->WriteBytes(Folder + "/music/song.wav", Song.ToBytes());
        }
    }
    // Name goes to Draw with the finished layout. The overlay slot keeps the dashboard at its own
    // size in the bottom-right corner instead of stretching it over the window.
    FRenderedImage DrawDashboard(const std::string& Name)
    {
        const auto Dashboard = SNew(SVertigyroDashboard)
                                   .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
                                   .Art(TWeakObjectPtr<UVertigyroHangarArt>(MakeArt("RenderedDashboardArt")))
                                   .Scale(2.0f)
                                   .TextScale(1.0f);
        return Draw(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Dashboard], Name);
    }
};
} // namespace

TEST_F(CockpitDashboardRenderingTest, GaugesLampsMoneyAndPointsOnTheOriginalBitmaps)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = DrawDashboard("CockpitDashboard");
    SCOPED_TRACE("drawn image: " + Artifact);
    // A fatal check, so that an image of the wrong size is never handed to the comparison.
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitDashboard", Message)) << Message;
}

TEST_F(CockpitDashboardRenderingTest, GaugesLampsMoneyAndPointsOnTheUpscaledPictures)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Written before DrawDashboard, because the art object that looks for the pictures is created
    // in there.
    WriteUpscaledDashboardPictures(*Folders);
    const FRenderedImage Image = DrawDashboard("CockpitDashboardUpscaled");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "CockpitDashboardUpscaled", Message)) << Message;
}
