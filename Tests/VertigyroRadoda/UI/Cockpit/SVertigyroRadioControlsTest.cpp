/*
 * Drives the cockpit radio's tuner and volume slider with mouse events and checks what reaches the
 * radio, the settings and the settings file. StartWorld writes the stations, creates the world,
 * and places both controls in the window; it must run before a test uses them. A drag changes the
 * volume at once but saves when it ends, while a click on the tuner picks a station and saves. The
 * mapping between slider rows and volumes is checked separately, without a world.
 */
#include "UI/Cockpit/SVertigyroRadioControls.h"

#include "Audio/Radio/VertigyroRadioSubsystem.h"
#include "Profile/Settings/VertigyroSettings.h"

#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedUserSettingsFile.h"
#include "VertigyroRadoda/Audio/Radio/RadioTestInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
// The tuner at its art size at (100, 100), the slider at (200, 100): one window pixel an art pixel.
constexpr double TunerX = 100.0;
constexpr double TunerY = 100.0;
constexpr double VolumeX = 200.0;
constexpr double VolumeY = 100.0;

// The controls on a world whose radio has the stations the test wrote, and on its settings,
// saved to a file of the test's own.
class RadioControlsTest : public SlateApplicationFixture
{
protected:
    void StartWorld(int32 StationCount)
    {
        // Three names limit StationCount to 3. The stations are written before the world is made,
        // so that its radio can find them.
        const char* const CallSigns[] = {"alpha", "Bravo", "Charlie"};
        for (int32 Station = 0; Station < StationCount; ++Station)
        {
            Install.WriteMusicStation(std::string(1, static_cast<char>('a' + Station)), CallSigns[Station]);
        }
        World = std::make_unique<FTestWorld>();
        Radio = UVertigyroRadioSubsystem::Get(World->World);
        Settings = GetVertigyroSettingsForObject(World->World);
        // A failed assertion here leaves StartWorld alone, not the test that called it.
        ASSERT_NE(Radio, nullptr);
        ASSERT_NE(Settings, nullptr);
        Tuner = Place(SNew(SVertigyroRadioTuner)
                          .Radio(TWeakObjectPtr<UVertigyroRadioSubsystem>(Radio))
                          .Settings(TWeakObjectPtr<UVertigyroSettings>(Settings)),
                      TunerX, TunerY, 76, 7);
        Volume = Place(SNew(SVertigyroRadioVolume)
                           .Radio(TWeakObjectPtr<UVertigyroRadioSubsystem>(Radio))
                           .Settings(TWeakObjectPtr<UVertigyroSettings>(Settings)),
                       VolumeX, VolumeY, 12, 32);
        // Lays out the window, so that presses at window coordinates reach the controls.
        Frame();
    }
    // Whether anything saved the settings since the last call.
    bool TakeSave()
    {
        const bool bSaved = std::filesystem::exists(SettingsFile.Path());
        // Removing the file makes the next call report new saves alone; removing one that does not
        // exist is harmless.
        std::filesystem::remove(SettingsFile.Path());
        return bSaved;
    }
    // The middle of art column Column of the tuner.
    void ClickTuner(double Column, const FKey& Button = EKeys::LeftMouseButton)
    {
        Press(TunerX + Column + 0.5, TunerY + 3, Button);
        Release(TunerX + Column + 0.5, TunerY + 3, Button);
    }
    // The middle of strip row Row of the slider.
    static double VolumeRowY(int32 Row) { return VolumeY + (Row - 13) + 0.5; }
    // The first painted box's top-left and size when the control is painted alone; the window's
    // frame then lays it out in its place again.
    FSlateRect PaintedMarker(const std::shared_ptr<SWidget>& Control, const FVector2D& Size)
    {
        const FSlateWindowElementList List = PaintAt(Control, Size);
        Frame();
        if (List.GetDrawElements().empty())
        {
            // Stands for nothing drawn: an impossible corner and no size.
            return FSlateRect(-1, -1, -1, -1);
        }
        const FSlateDrawElement& Box = List.GetDrawElements().front();
        const FVector2D TopLeft = Box.Transform.TransformPoint(FVector2D());
        return FSlateRect(static_cast<float>(TopLeft.X), static_cast<float>(TopLeft.Y),
                          static_cast<float>(TopLeft.X + Box.LocalSize.X),
                          static_cast<float>(TopLeft.Y + Box.LocalSize.Y));
    }

    // The world is declared after the install and the settings file, so it is destroyed before
    // them. Radio and Settings are plain pointers obtained from that world and are not valid
    // beyond it.
    FRadioTestInstall Install;
    FScopedUserSettingsFile SettingsFile;
    std::unique_ptr<FTestWorld> World;
    UVertigyroRadioSubsystem* Radio = nullptr;
    UVertigyroSettings* Settings = nullptr;
    std::shared_ptr<SVertigyroRadioTuner> Tuner;
    std::shared_ptr<SVertigyroRadioVolume> Volume;
};
} // namespace

TEST(RadioVolumeRows, VolumesAndKnobRowsFollowTheTrack)
{
    // The table fits 10000 + 2000 * log2((39 - row) / 20), cut to a whole number: row 29 has 10 of
    // 20 steps left and gives 8000, row 33 has 6 and gives 6526.
    const int32 Expected[] = {10000, 9851, 9695, 9531, 9356, 9169, 8970, 8757,
                              8526,  8275, 8000, 7695, 7356, 6970, 6526};
    for (int32 Row = 19; Row <= 33; ++Row)
    {
        EXPECT_EQ(SVertigyroRadioVolume::GetVolumeOfRow(Row), Expected[Row - 19]) << "row " << Row;
    }
    for (int32 Row = 34; Row <= 39; ++Row)
    {
        EXPECT_EQ(SVertigyroRadioVolume::GetVolumeOfRow(Row), 0) << "row " << Row << " is off";
    }
    // The knob row is not an exact inverse, because the steps are cut down too: 9851 comes from
    // row 20 but is about 18.99 steps, cut to 18, and so shows at 39 - 18 = 21. Levels above 10000
    // stay at the top row.
    const int32 Knobs[][2] = {{10000, 19}, {9851, 21}, {8000, 29}, {6526, 34}, {320, 39}, {0, 39}, {20000, 19}};
    for (const auto& [Level, Row] : Knobs)
    {
        EXPECT_EQ(SVertigyroRadioVolume::GetRowOfVolume(Level), Row) << "volume " << Level;
    }
}

TEST_F(RadioControlsTest, DraggingSetsTheVolumeAndTheBottomTurnsTheRadioOff)
{
    StartWorld(1);
    Press(VolumeX + 6, VolumeRowY(29));
    EXPECT_EQ(Settings->RadioVolume, 8000);
    // The radio takes the setting as a fraction of 10000.
    EXPECT_FLOAT_EQ(Radio->GetVolume(), 0.8f);
    EXPECT_TRUE(Radio->IsEnabled());
    MoveTo(VolumeX + 6, VolumeY - 20); // above the track: the loudest row
    EXPECT_EQ(Settings->RadioVolume, 10000);
    MoveTo(VolumeX + 30, VolumeRowY(36)); // outside the control, still captured
    EXPECT_EQ(Settings->RadioVolume, UVertigyroSettings::QuietestVolume);
    EXPECT_EQ(Radio->GetVolume(), 0.0f);
    EXPECT_FALSE(Radio->IsEnabled());
    EXPECT_FALSE(TakeSave()) << "nothing saved while dragging";
    Release(VolumeX + 30, VolumeRowY(36));
    EXPECT_TRUE(TakeSave()) << "one save as the drag ends outside the control";
    EXPECT_FALSE(Volume->IsVolumeDirty());
    // Off: the knob at row 39, a 2 x 2 art-pixel box at column 2.
    const FSlateRect Knob = PaintedMarker(Volume, FVector2D(12, 32));
    EXPECT_FLOAT_EQ(Knob.Left, 2.0f);
    // The mouse was let go at row 36, but a radio that is off shows its knob at the lowest row.
    EXPECT_FLOAT_EQ(Knob.Top, 39.0f - 13.0f);
    EXPECT_FLOAT_EQ(Knob.Right - Knob.Left, 2.0f);
    MoveTo(VolumeX + 6, VolumeRowY(20));
    EXPECT_EQ(Settings->RadioVolume, UVertigyroSettings::QuietestVolume) << "no drag without the capture";
}

TEST_F(RadioControlsTest, SavesOnceWhenTheCaptureIsLostAndNeverWithoutAChange)
{
    StartWorld(1);
    Press(VolumeX + 6, VolumeRowY(22));
    EXPECT_EQ(Settings->RadioVolume, 9531);
    App().ReleaseAllPointerCapture();
    EXPECT_TRUE(TakeSave());
    // The application has already reported the lost capture once; a second report finds no unsaved
    // change.
    Volume->OnMouseCaptureLost(FCaptureLostEvent());
    EXPECT_FALSE(TakeSave()) << "nothing changed since";
    Release(VolumeX + 6, VolumeRowY(22));
    EXPECT_FALSE(TakeSave()) << "a release without a drag";
    // The knob of 9531 from the radio's volume.
    EXPECT_FLOAT_EQ(PaintedMarker(Volume, FVector2D(12, 32)).Top,
                    static_cast<float>(SVertigyroRadioVolume::GetRowOfVolume(9531) - 13));
}

TEST_F(RadioControlsTest, OneStationSitsMidDialAndAnyClickPicksIt)
{
    StartWorld(1);
    // Column 36 = 5 + 31, one column wide.
    const FSlateRect Marker = PaintedMarker(Tuner, FVector2D(76, 7));
    // The one-wide marker is centred on 36, so it starts half a pixel before it.
    EXPECT_FLOAT_EQ(Marker.Left, 35.5f);
    EXPECT_FLOAT_EQ(Marker.Right - Marker.Left, 1.0f);
    EXPECT_FLOAT_EQ(Marker.Bottom - Marker.Top, 7.0f);
    // Switched off first, to show that picking a station also turns the radio on.
    Radio->SetEnabled(false);
    ClickTuner(70);
    EXPECT_EQ(Radio->GetStationIndex(), 0);
    EXPECT_TRUE(Radio->IsEnabled());
    EXPECT_TRUE(TakeSave()) << "a found station is saved";
}

TEST_F(RadioControlsTest, ThreeStationsSplitTheDialAndTheRightButtonOnlySwitches)
{
    StartWorld(3);
    struct FTunerCase
    {
        double Column;
        int32 Station;
    };
    // Each click picks the station whose part of the dial it falls in. The last case ends on
    // station 0, which the right-click checks below rely on.
    for (const FTunerCase& Case : {FTunerCase{36, 1}, FTunerCase{2, 0}, FTunerCase{70, 2}, FTunerCase{15, 0}})
    {
        ClickTuner(Case.Column);
        EXPECT_EQ(Radio->GetStationIndex(), Case.Station) << "column " << Case.Column;
        EXPECT_EQ(Settings->RadioStation, Case.Station) << "column " << Case.Column;
    }
    // Also clears the saved file, so the later check sees the right click alone.
    EXPECT_TRUE(TakeSave());
    EXPECT_EQ(Tuner->GetToolTip().ToString(), "Radio (Right-click to turn off)");
    ClickTuner(40, EKeys::RightMouseButton);
    EXPECT_FALSE(Radio->IsEnabled());
    EXPECT_EQ(Tuner->GetToolTip().ToString(), "Radio (Right-click to turn on)");
    EXPECT_FALSE(TakeSave()) << "switching is not saved";
    // Column 40 would pick station 1 with the left button; the right one leaves the station as it
    // was.
    EXPECT_EQ(Radio->GetStationIndex(), 0);
    ClickTuner(40, EKeys::RightMouseButton);
    EXPECT_TRUE(Radio->IsEnabled());
}

TEST_F(RadioControlsTest, WithoutStationsTheTunerIgnoresClicksAndDrawsNothing)
{
    StartWorld(0);
    MoveTo(TunerX + 30, TunerY + 3);
    // Calls the application directly to get its answer: false means that no widget took the press.
    EXPECT_FALSE(
        App().OnMouseDown(EKeys::LeftMouseButton, FVector2D(TunerX + 30, TunerY + 3), KeyboardMouseInputDeviceId));
    EXPECT_TRUE(PaintAt(Tuner, FVector2D(76, 7)).GetDrawElements().empty());
    // The slider still works the settings.
    Press(VolumeX + 6, VolumeRowY(25));
    EXPECT_EQ(Settings->RadioVolume, 8970);
}
