/*
 * Checks the cockpit dashboard widget by painting it and reading back the draw elements. A shared
 * fixture writes the bitmaps, points an art object at them, spawns a pawn in a test world and
 * builds the dashboard on weak references to both. Tests then change the pawn or the mission
 * actor, paint again, and find pictures by texture and region, needles by their rotated boxes and
 * money by its text element. Expected places are counted in unscaled dashboard pixels and
 * multiplied by the scale, so the scale given to Paint must match the one the dashboard uses.
 */
#include "UI/Cockpit/SVertigyroDashboard.h"

#include "Engine/Slate/SlateTestHelpers.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/MissionCareerCity.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/FixedPoint/FlightFixedPoint.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroGaugeNeedle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Differs from 1 so that a place or size that misses the scale fails its check.
constexpr float TestScale = 2.0f;
// The lower panel's top-left in the painted dashboard: right of the 186-wide seat well, under the
// 43-high upper strip, which is 3 narrower and right-aligned.
constexpr double PanelLeft = 186.0;
constexpr double PanelTop = 43.0;
constexpr double StripLeft = PanelLeft + 3.0;

class SVertigyroDashboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The bitmaps must be on disk before a dashboard asks the art for them, because the art
        // remembers pictures it did not find. The tank starts half full, and a MaxDamage of 6
        // makes one unit of damage worth one lamp.
        WriteCockpitBitmaps(Folders);
        Art = Objects.Keep(NewHangarArt(nullptr, "DashboardArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
        Pawn = World->SpawnActor<AVertigyroHelicopterPawn>();
        Pawn->HelicopterTuning.FuelGallons = 100.0f;
        Pawn->CurrentFuelGallons = 50.0f;
        Pawn->HelicopterTuning.MaxDamage = 6;
        Pawn->CurrentDamage = 0.0f;
    }
    std::shared_ptr<SVertigyroDashboard> Build(float Scale = TestScale, float TextScale = 1.0f)
    {
        // Reads the Art member at the time of the call, so a test that swaps in another art object
        // must call Build again to see its pictures.
        return SNew(SVertigyroDashboard)
            .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
            .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
            .Scale(Scale)
            .TextScale(TextScale);
    }
    AVertigyroMissionSystemActor* AddMissionSystem(int32 Points, int32 Goal)
    {
        // The goal goes into the career city that ActiveCityIndex selects, and the points and
        // money into the director. The tests call this before Build and change the same fields
        // later to see the next paint follow them.
        AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Missions->SessionMode = EVertigyroMissionSessionMode::CityJobs;
        Missions->Director.CareerCities = {MakeCareerCityParams(0, {}, Goal)};
        Missions->Director.ActiveCityIndex = 0;
        Missions->Director.Points = Points;
        Missions->Director.Money = 12345;
        return Missions;
    }
    FSlateWindowElementList Paint(const std::shared_ptr<SVertigyroDashboard>& Dashboard, float Scale = TestScale)
    {
        // The whole dashboard is 644 x 125 unscaled, so the default scale of 2 paints it at 1288 x
        // 250.
        return PaintAt(Dashboard, FVector2D(644.0, 125.0) * static_cast<double>(Scale));
    }
    // The texture the art made for a rectangle of a bitmap.
    const FSlateBrush* PieceOf(const char* Bitmap, const FVertigyroArtRect& Rect, bool bKeyed = true) const
    {
        // This is a cache lookup, so the bitmap, rectangle and keying must equal what the
        // dashboard asked for. Tests call it after Build, when the pieces they compare against
        // have been made.
        return Art->FindCachedBrush(VertigyroArtKeys::SubRect(Bitmap, Rect, bKeyed, 0, false));
    }
    // Pieces of one bitmap share its texture, so a piece is told by its region too.
    static std::vector<const FSlateDrawElement*> ElementsOf(const FSlateWindowElementList& List,
                                                            const FSlateBrush* Piece)
    {
        // The results point into List, which must therefore outlive them.
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            // A null piece or one without a texture matches nothing, so a missing picture gives an
            // empty result instead of matching elements that have no texture either.
            if (Piece && Piece->GetTexture() && Element.Texture == Piece->GetTexture() &&
                Element.Brush.UVRegion == Piece->UVRegion)
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }
    static std::vector<const FSlateDrawElement*> ElementsDrawnAs(const FSlateWindowElementList& List,
                                                                 ESlateDrawPrimitive Primitive)
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            if (Element.Primitive == Primitive)
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }
    static std::vector<const FSlateDrawElement*> Needles(const FSlateWindowElementList& List)
    {
        // The needles are the rotated boxes of the dashboard and come in paint order: fuel,
        // altitude, speed. The tests index them by that order.
        return ElementsDrawnAs(List, ESlateDrawPrimitive::RotatedBox);
    }
    // Maps the element's local origin through its transform, which leaves a needle's own rotation
    // out.
    static FVector2D TopLeft(const FSlateDrawElement& Element) { return Element.Transform.TransformPoint(FVector2D()); }
    static void CollectOfType(const std::shared_ptr<SWidget>& Widget, const char* Type,
                              std::vector<std::shared_ptr<SWidget>>& Out)
    {
        // Walks the tree depth first and puts a parent before its children, so widgets come out in
        // child order. The type name must match exactly, and Out is appended to, not cleared.
        if (!Widget)
        {
            return;
        }
        if (Widget->GetTypeAsString() == Type)
        {
            Out.push_back(Widget);
        }
        for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
        {
            CollectOfType(Widget->GetChildAt(Index), Type, Out);
        }
    }
    static std::shared_ptr<SWidget> FindToolTipArea(const std::shared_ptr<SWidget>& Dashboard)
    {
        std::vector<std::shared_ptr<SWidget>> Borders;
        CollectOfType(Dashboard, "SBorder", Borders);
        for (const std::shared_ptr<SWidget>& Border : Borders)
        {
            // Looks at borders alone, because other widgets such as the radio tuner carry tool
            // tips of their own.
            if (Border->HasToolTip())
            {
                return Border;
            }
        }
        return nullptr;
    }
    // Which cells of the points bar show frames 0, 1 and 2, as a string of digits.
    std::string PointsCells(const FSlateWindowElementList& List) const
    {
        // A cell that no frame was drawn for keeps its dash, which tells a missing bar from an
        // empty one.
        std::string Frames(SVertigyroDashboard::PointsCellCount, '-');
        for (char Frame = 0; Frame < 3; ++Frame)
        {
            // The frames lie side by side, 5 wide and 13 high, so frame 2 is the rectangle from 10
            // to 15.
            for (const FSlateDrawElement* Element :
                 ElementsOf(List, PieceOf("MANAGGE.BMP", {5 * Frame, 0, 5 * Frame + 5, 13})))
            {
                // Turns a painted position back into a cell number: the bar starts 20 into the
                // panel and cells are 5 apart. A cell painted at X = 482 gives 482 / 2 - 186 - 20
                // = 35, and 35 / 5 + 0.5 cuts to 7. This holds for paints at TestScale; a cell
                // past the end makes at() throw.
                const int32 Cell = static_cast<int32>((TopLeft(*Element).X / TestScale - PanelLeft - 20.0) / 5.0 + 0.5);
                Frames.at(Cell) = static_cast<char>('0' + Frame);
            }
        }
        return Frames;
    }

    // Members are destroyed in reverse order, so the world goes before the root scope, the folders
    // and the fonts. Art and Pawn are plain pointers: Objects keeps the art, and the world holds
    // the pawn.
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FTestWorld World{false};
    UVertigyroHangarArt* Art = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
};
} // namespace

TEST_F(SVertigyroDashboardTest, NeedleSlotsPutThePicturePivotOnEachGaugeCentreInBothArtSets)
{
    struct FNeedleCase
    {
        double CentreX;
        double CentreY;
        double Length;
        // How far the gauge centre moves in the upscaled panel, in unscaled pixels: the third
        // centre goes from (398, 32) to (399, 34.5).
        FVector2D UpscaledShift;
    };
    const FNeedleCase Cases[] = {{161, 47, 28, {0, 1.5}}, {316, 38, 24, {0, 1.5}}, {398, 32, 26, {1, 2.5}}};
    for (const bool bUpscaled : {false, true})
    {
        SCOPED_TRACE(bUpscaled ? "upscaled panel" : "original bitmaps");
        if (bUpscaled)
        {
            // The art remembers the pictures it did not find.
            WriteUpscaledDashboardPictures(Folders);
            Art = Objects.Keep(NewHangarArt(nullptr, "UpscaledDashboardArt"));
            Art->SetOriginalGameRoot(Folders.InstallRoot());
        }
        const auto Dashboard = Build();
        EXPECT_EQ(Dashboard->HasUpscaledDash(), bUpscaled);
        const FSlateWindowElementList List = Paint(Dashboard);
        std::vector<std::shared_ptr<SWidget>> Widgets;
        CollectOfType(Dashboard, "SVertigyroGaugeNeedle", Widgets);
        const std::vector<const FSlateDrawElement*> Drawn = Needles(List);
        // Widgets in tree order and needles in paint order are paired by index below, so both
        // counts must be 3 before the loop.
        ASSERT_EQ(Widgets.size(), 3u);
        ASSERT_EQ(Drawn.size(), 3u);
        for (std::size_t Index = 0; Index < 3; ++Index)
        {
            const FNeedleCase& Case = Cases[Index];
            const FVector2D Shift = bUpscaled ? Case.UpscaledShift : FVector2D();
            const double CentreX = Case.CentreX + Shift.X;
            const double CentreY = Case.CentreY + Shift.Y;
            const FSlateRect Rect = PaintedRect(Widgets[Index]);
            // The slot is Length / 6 wide and its pivot lies 24/47 across, which puts the left
            // edge Length * 4 / 47 before the centre. For a length of 28 the slot is about 4.67
            // wide and starts about 2.38 left of the centre.
            EXPECT_NEAR(Rect.Left, (PanelLeft + CentreX - Case.Length * 4.0 / 47.0) * TestScale, 1e-3) << Index;
            EXPECT_NEAR(Rect.Top, (PanelTop + CentreY - Case.Length) * TestScale, 1e-3) << Index;
            EXPECT_NEAR(Rect.Right - Rect.Left, Case.Length / 6.0 * TestScale, 1e-3) << Index;
            // The pivot lies 282/350 of the way down and must be Length below the top, so the
            // height is Length * 350 / 282, the same as 175 / 141.
            EXPECT_NEAR(Rect.Bottom - Rect.Top, Case.Length * 175.0 / 141.0 * TestScale, 1e-3) << Index;
            const FSlateDrawElement& Needle = *Drawn[Index];
            EXPECT_NEAR(Needle.RotationPoint.X / Needle.LocalSize.X * 47.0, 24.0, 1e-3) << Index;
            EXPECT_NEAR(Needle.RotationPoint.Y / Needle.LocalSize.Y * 350.0, 282.0, 1e-3) << Index;
            // Checks the result independently of the slot sums: the fuel pivot of the original
            // bitmaps lands at (186 + 161) * 2 = 694 and (43 + 47) * 2 = 180.
            const FVector2D Pivot = Needle.Transform.TransformPoint(Needle.RotationPoint);
            EXPECT_NEAR(Pivot.X, (PanelLeft + CentreX) * TestScale, 1e-3) << Index;
            EXPECT_NEAR(Pivot.Y, (PanelTop + CentreY) * TestScale, 1e-3) << Index;
        }
    }
}

TEST_F(SVertigyroDashboardTest, NeedlesAndAltimeterFollowFuelAltitudeAndSpeed)
{
    const auto Dashboard = Build();
    const FSlateBrush* const Digits = PieceOf("ALTNUMBR.BMP", {0, 0, 8, 99});
    struct FGaugeCase
    {
        float Fuel;
        float Altitude;
        float Speed;
        float FuelTurn;
        float AltitudeTurn;
        float SpeedTurn;
        double DigitsTop;
    };
    // Turns are clockwise from straight up; the digit strip scrolls 9 per 100 and stops at 1000.
    const FGaugeCase Cases[] = {
        {0.0f, 0.0f, 0.0f, -168.0f, 0.0f, 0.0f, 0.0},
        {100.0f, 1250.0f, 300.0f, 167.0f, 180.0f, 350.0f, -90.0},
        {50.0f, 430.0f, 120.0f, -0.5f, 108.0f, 168.0f, -38.7},
    };
    for (const FGaugeCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Altitude);
        Pawn->CurrentFuelGallons = Case.Fuel;
        // Flight state is held in fixed point, so the plain values are multiplied by FixedOne
        // before they are stored.
        Pawn->FlightState.Altitude = static_cast<int32>(Case.Altitude * FixedOne);
        Pawn->FlightState.GroundSpeed = static_cast<int32>(Case.Speed * FixedOne);
        const FSlateWindowElementList List = Paint(Dashboard);
        const std::vector<const FSlateDrawElement*> Drawn = Needles(List);
        ASSERT_EQ(Drawn.size(), 3u);
        EXPECT_NEAR(Drawn[0]->Angle, Case.FuelTurn, 1e-3);
        EXPECT_NEAR(Drawn[1]->Angle, Case.AltitudeTurn, 1e-3);
        EXPECT_NEAR(Drawn[2]->Angle, Case.SpeedTurn, 1e-3);
        const std::vector<const FSlateDrawElement*> Strip = ElementsOf(List, Digits);
        ASSERT_EQ(Strip.size(), 1u);
        // The original window stands at (300, 31) of the panel.
        EXPECT_NEAR(TopLeft(*Strip[0]).Y, (PanelTop + 31.0 + Case.DigitsTop) * TestScale, 1e-3);
        EXPECT_NEAR(Strip[0]->LocalSize.X, 8.0 * TestScale, 1e-4);
    }
}

TEST_F(SVertigyroDashboardTest, CompassReadsTheYawAsATurnOfOneHundredTwentyStripPixels)
{
    const auto Dashboard = Build();
    const FSlateBrush* const Compass = PieceOf("COMPASS1.BMP", {0, 0, 160, 16});
    // A heading of -90 is 270: strip pixel 90 + 20.46875 sits at the window's centre, 18.5. The
    // second copy, 120 to the right, is drawn only while it reaches into the 37-wide window.
    struct FHeadingCase
    {
        double Yaw;
        // Left edges of the expected copies, measured from the compass window; their number is
        // also the expected number of copies.
        std::vector<double> Lefts;
    };
    // A turn of 360 degrees spans 120 pixels, so 3 degrees move the strip by one. At 45 the offset
    // is 15 + 20.46875 and a second copy would start near 103, outside the window. At 350 it
    // starts near 1.4 and has to be drawn.
    const FHeadingCase Cases[] = {{-90.0, {18.5 - 110.46875, 18.5 - 110.46875 + 120.0}},
                                  {0.0, {18.5 - 20.46875}},
                                  {45.0, {18.5 - 35.46875}},
                                  {350.0, {18.5 - (350.0 / 3.0 + 20.46875), 18.5 - (350.0 / 3.0 + 20.46875) + 120.0}}};
    for (const FHeadingCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Yaw);
        // Yaw is the middle argument of FRotator; pitch and roll stay zero.
        Pawn->SetActorRotation(FRotator(0.0, Case.Yaw, 0.0));
        const FSlateWindowElementList List = Paint(Dashboard);
        const std::vector<const FSlateDrawElement*> Copies = ElementsOf(List, Compass);
        ASSERT_EQ(Copies.size(), Case.Lefts.size());
        // The compass belongs to the upper strip, so its place counts from StripLeft and from the
        // top of the dashboard, without PanelTop.
        const double WindowLeft = StripLeft + 402.0;
        for (std::size_t Copy = 0; Copy < Copies.size(); ++Copy)
        {
            EXPECT_NEAR(TopLeft(*Copies[Copy]).X, (WindowLeft + Case.Lefts[Copy]) * TestScale, 1e-3);
            EXPECT_NEAR(TopLeft(*Copies[Copy]).Y, 11.0 * TestScale, 1e-3);
        }
    }
}

TEST_F(SVertigyroDashboardTest, DamageLightsALampPerSixthInItsState)
{
    const auto Dashboard = Build();
    const FSlateBrush* const FirstState = PieceOf("DAMAGE.BMP", {15, 0, 30, 14});
    const FSlateBrush* const SecondState = PieceOf("DAMAGE.BMP", {30, 0, 45, 14});
    const auto LitLamps = [&](const FSlateWindowElementList& List, const FSlateBrush* Piece)
    {
        std::string Lamps;
        for (const FSlateDrawElement* Element : ElementsOf(List, Piece))
        {
            const double X = TopLeft(*Element).X / TestScale - PanelLeft;
            // The lamps are not evenly spaced: the step from the third to the fourth is 13, the
            // others are 14.
            const double LampX[] = {11, 25, 39, 52, 66, 80};
            for (int32 Lamp = 0; Lamp < 6; ++Lamp)
            {
                // A lamp drawn away from these places adds no digit, so the comparison fails on a
                // misplaced lamp as well as on a missing one.
                Lamps += std::abs(X - LampX[Lamp]) < 1e-3 ? std::to_string(Lamp) : "";
            }
        }
        return Lamps;
    };
    struct FDamageCase
    {
        float Damage;
        const char* FirstStateLamps;
        const char* SecondStateLamps;
    };
    // Whole sixths count, so 4.2 of 6 lights four lamps. The first four lamps use the first state
    // and the last two the second, and damage past the maximum, such as 9, lights no more than
    // six.
    for (const FDamageCase& Case :
         {FDamageCase{0.0f, "", ""}, FDamageCase{3.0f, "012", ""}, FDamageCase{4.2f, "0123", ""},
          FDamageCase{5.0f, "0123", "4"}, FDamageCase{6.0f, "0123", "45"}, FDamageCase{9.0f, "0123", "45"}})
    {
        SCOPED_TRACE(Case.Damage);
        Pawn->CurrentDamage = Case.Damage;
        const FSlateWindowElementList List = Paint(Dashboard);
        EXPECT_EQ(LitLamps(List, FirstState), Case.FirstStateLamps);
        EXPECT_EQ(LitLamps(List, SecondState), Case.SecondStateLamps);
    }
}

TEST_F(SVertigyroDashboardTest, MoneyPointsBarAndToolTipComeFromTheMissionSystem)
{
    AVertigyroMissionSystemActor* const Missions = AddMissionSystem(1000, 2000);
    const auto Dashboard = Build();
    // Build hands over no mission actor, so the dashboard has to find it by itself.
    EXPECT_EQ(Dashboard->FindMissionSystemActor(), Missions);
    const std::shared_ptr<SWidget> ToolTipArea = FindToolTipArea(Dashboard);
    ASSERT_NE(ToolTipArea, nullptr);

    FSlateWindowElementList List = Paint(Dashboard);
    // Half the goal: 15 x 1000 / 2000 = 7 filled cells, cell 7 at the edge.
    EXPECT_EQ(PointsCells(List), "000000012222222");
    EXPECT_EQ(ToolTipArea->GetToolTipText().ToString(), "Points: 1,000/2,000");
    const std::vector<const FSlateDrawElement*> Money = ElementsDrawnAs(List, ESlateDrawPrimitive::Text);
    ASSERT_EQ(Money.size(), 1u);
    EXPECT_EQ(Money[0]->Text, "$12345");
    // The size follows the text scale alone: the dashboard is painted at scale 2, yet the font
    // stays at 18 for a text scale of 1.
    EXPECT_EQ(Money[0]->Font.Size, 18.0f);

    Missions->Director.Points = 2000;
    // At the goal all 15 cells are filled and no edge cell is left.
    EXPECT_EQ(PointsCells(Paint(Dashboard)), "000000000000000");
    // A level without a goal fills nothing and shows the points alone, as in a user city.
    Missions->Director.CareerCities[0].Ctrl9 = 0;
    EXPECT_EQ(PointsCells(Paint(Dashboard)), "122222222222222");
    EXPECT_EQ(ToolTipArea->GetToolTipText().ToString(), "Points: 2,000");
    // The goal is put back first, so the change of session mode alone must account for the empty
    // bar and the short tool tip.
    Missions->Director.CareerCities[0].Ctrl9 = 2000;
    Missions->SessionMode = EVertigyroMissionSessionMode::UserCityJobs;
    EXPECT_EQ(PointsCells(Paint(Dashboard)), "122222222222222");
    EXPECT_EQ(ToolTipArea->GetToolTipText().ToString(), "Points: 2,000");
}

TEST_F(SVertigyroDashboardTest, ScalesAreRaisedToTheirFloors)
{
    AddMissionSystem(0, 100);
    const auto Dashboard = Build(0.3f, 0.05f);
    EXPECT_EQ(Dashboard->GetScale(), 0.5f);
    EXPECT_EQ(Dashboard->GetTextScale(), 0.1f);
    // Desired sizes are computed by the prepass, so it has to run before GetDesiredSize is read.
    Dashboard->SlatePrepass();
    EXPECT_NEAR(Dashboard->GetDesiredSize().X, 644.0 * 0.5, 1e-3);
    EXPECT_NEAR(Dashboard->GetDesiredSize().Y, 125.0 * 0.5, 1e-3);
    // Painted at the raised scale of 0.5, not at the 0.3 that was asked for.
    const FSlateWindowElementList List = Paint(Dashboard, 0.5f);
    const std::vector<const FSlateDrawElement*> Money = ElementsDrawnAs(List, ESlateDrawPrimitive::Text);
    ASSERT_EQ(Money.size(), 1u);
    // floor(18 x 0.1 + 0.5)
    EXPECT_EQ(Money[0]->Font.Size, 2.0f);
    // The static helper applies the same floor: 125 * 0.5 = 62.5.
    EXPECT_EQ(SVertigyroDashboard::GetScaledSize(0.3f), 62.5f);
}

TEST_F(SVertigyroDashboardTest, WithoutPawnOrMissionSystemGaugesRestAndTextsAreEmpty)
{
    // Values away from rest, so that readings left over from the pawn would show once it is gone.
    Pawn->CurrentFuelGallons = 80.0f;
    Pawn->CurrentDamage = 6.0f;
    Pawn->FlightState.Altitude = 500 * FixedOne;
    Pawn->SetActorRotation(FRotator(0.0, 100.0, 0.0));
    const auto Dashboard = Build();
    EXPECT_EQ(Dashboard->FindMissionSystemActor(), nullptr);
    const std::shared_ptr<SWidget> ToolTipArea = FindToolTipArea(Dashboard);
    ASSERT_NE(ToolTipArea, nullptr);
    FSlateWindowElementList List = Paint(Dashboard);
    EXPECT_EQ(PointsCells(List), "122222222222222");
    EXPECT_TRUE(ToolTipArea->GetToolTipText().IsEmpty());
    EXPECT_TRUE(ElementsDrawnAs(List, ESlateDrawPrimitive::Text).empty()) << "no money without a mission system";

    // The dashboard holds the pawn weakly and is not rebuilt, so the next paint must cope with a
    // pawn that has gone.
    Pawn->Destroy();
    List = Paint(Dashboard);
    const std::vector<const FSlateDrawElement*> Drawn = Needles(List);
    ASSERT_EQ(Drawn.size(), 3u);
    // 90 - 258 = -168, the same angle as an empty tank.
    EXPECT_NEAR(Drawn[0]->Angle, 90.0f - 258.0f, 1e-4);
    EXPECT_NEAR(Drawn[1]->Angle, 0.0f, 1e-4);
    EXPECT_NEAR(Drawn[2]->Angle, 0.0f, 1e-4);
    EXPECT_TRUE(ElementsOf(List, PieceOf("DAMAGE.BMP", {15, 0, 30, 14})).empty());
    EXPECT_TRUE(ElementsOf(List, PieceOf("DAMAGE.BMP", {30, 0, 45, 14})).empty());
    const std::vector<const FSlateDrawElement*> Digits = ElementsOf(List, PieceOf("ALTNUMBR.BMP", {0, 0, 8, 99}));
    ASSERT_EQ(Digits.size(), 1u);
    EXPECT_NEAR(TopLeft(*Digits[0]).Y, (PanelTop + 31.0) * TestScale, 1e-3);
    const std::vector<const FSlateDrawElement*> Compass = ElementsOf(List, PieceOf("COMPASS1.BMP", {0, 0, 160, 16}));
    // Without a pawn the heading is 0, where a single copy of the strip reaches into the window.
    ASSERT_EQ(Compass.size(), 1u);
    EXPECT_NEAR(TopLeft(*Compass[0]).X, (StripLeft + 402.0 + 18.5 - 20.46875) * TestScale, 1e-3);
}

TEST_F(SVertigyroDashboardTest, MissingArtLeavesOnlyItsPicturesOut)
{
    // Without the points cells' first frame the bar is left out; its tool tip stays.
    std::filesystem::remove(Folders.InstallFile("BMP/MANAGGE.BMP"));
    // Both files go before Build, while the art has not yet been asked for them.
    std::filesystem::remove(Folders.SlateFile("gauge-needle.png"));
    AddMissionSystem(1000, 2000);
    const auto Dashboard = Build();
    FSlateWindowElementList List = Paint(Dashboard);
    EXPECT_TRUE(Needles(List).empty());
    EXPECT_EQ(PointsCells(List), std::string(15, '-'));
    EXPECT_NE(FindToolTipArea(Dashboard), nullptr);
    EXPECT_EQ(ElementsOf(List, PieceOf("COMPASS1.BMP", {0, 0, 160, 16})).size(), 1u);

    // Without the art object every picture is empty, at the original bitmaps' places.
    WriteUpscaledDashboardPictures(Folders);
    // The upscaled pictures are on disk by now, so the two false answers below come from the
    // absent art object and not from absent files.
    const auto Bare = SNew(SVertigyroDashboard).Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn)).Scale(TestScale);
    EXPECT_FALSE(Bare->HasUpscaledDash());
    EXPECT_FALSE(Bare->HasUpscaledAltimeter());
    List = Paint(Bare);
    // The radio's controls draw their own markers: the volume knob here, the tuner not without stations.
    std::size_t Boxes = 0;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        Boxes += Element.Primitive != ESlateDrawPrimitive::Text ? 1 : 0;
    }
    EXPECT_EQ(Boxes, 1u) << "only the money and the volume knob are drawn";
    std::vector<std::shared_ptr<SWidget>> Pictures;
    // Pictures without art must not leave image widgets behind in the tree either.
    CollectOfType(Bare, "SImage", Pictures);
    EXPECT_TRUE(Pictures.empty());
}

TEST_F(SVertigyroDashboardTest, RadioControlsTakeTheirStripPlacesInBothArtSets)
{
    struct FPlace
    {
        const char* Type;
        // Places count from the upper strip's top left. The sizes are shared by both art sets,
        // since only the positions differ.
        double OriginalX, OriginalY, UpscaledX, UpscaledY, Width, Height;
    };
    const FPlace Places[] = {{"SVertigyroRadioTuner", 17, 24, 17, 28, 76, 7},
                             {"SVertigyroRadioVolume", 98, 13, 95, 13, 12, 32}};
    for (const bool bUpscaled : {false, true})
    {
        SCOPED_TRACE(bUpscaled ? "upscaled panel" : "original bitmaps");
        if (bUpscaled)
        {
            WriteUpscaledDashboardPictures(Folders);
            // A fresh art object is needed here, because the first one has already looked for the
            // upscaled pictures and remembers that they were missing.
            Art = Objects.Keep(NewHangarArt(nullptr, "UpscaledRadioArt"));
            Art->SetOriginalGameRoot(Folders.InstallRoot());
        }
        const auto Dashboard = Build();
        // The draw elements are not needed, only the rectangles read from the widgets after the
        // paint.
        Paint(Dashboard);
        for (const FPlace& Place : Places)
        {
            SCOPED_TRACE(Place.Type);
            std::vector<std::shared_ptr<SWidget>> Found;
            CollectOfType(Dashboard, Place.Type, Found);
            ASSERT_EQ(Found.size(), 1u);
            const FSlateRect Rect = PaintedRect(Found[0]);
            // For the original volume slider this is (189 + 98) * 2 = 574.
            EXPECT_NEAR(Rect.Left, (StripLeft + (bUpscaled ? Place.UpscaledX : Place.OriginalX)) * TestScale, 1e-3);
            EXPECT_NEAR(Rect.Top, (bUpscaled ? Place.UpscaledY : Place.OriginalY) * TestScale, 1e-3);
            EXPECT_NEAR(Rect.Right - Rect.Left, Place.Width * TestScale, 1e-3);
            EXPECT_NEAR(Rect.Bottom - Rect.Top, Place.Height * TestScale, 1e-3);
        }
    }
}
