/*
 * Tests the loading screen widget by painting it without a window and inspecting the draw elements
 * it produces. Paint sets the age of the animation, paints into a list owned by the caller and
 * sorts the elements into background fill, hourglass and caption. The tests then compare texture
 * regions, positions, layers and texts with the expected layout. Caption tests also call
 * GetLoadingScreenCaption directly, since the widget must show the same text for a given step.
 */
#include "Game/Loading/VertigyroLoadingScreen.h"

#include "Core/Files/FileHelper.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Time/PlatformTime.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Points into the element list that was painted into, so it may be used only while that list is
// alive and unchanged. A null pointer means that no such element was drawn.
struct FPaintedScreen
{
    const FSlateDrawElement* Fill = nullptr;
    const FSlateDrawElement* Hourglass = nullptr;
    const FSlateDrawElement* Caption = nullptr;
    int32 ReturnedLayer = -1;
};

// Paints Screen alone at Size with its animation Elapsed seconds old.
FPaintedScreen Paint(SVertigyroLoadingScreen& Screen, const FVector2D& Size, double Elapsed,
                     FSlateWindowElementList& List)
{
    // Moving the start time into the past gives the animation its age without waiting.
    Screen.ConstructTimeSeconds = FPlatformTime::Seconds() - Elapsed;
    FSlateApplication::PaintWidget(Screen.shared_from_this(), Size, 1.0f, List);
    FPaintedScreen Painted;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        // Text is tested first, then texture; what has neither is taken as the fill. If several
        // elements of one kind were drawn, the last one is kept.
        if (Element.Primitive == ESlateDrawPrimitive::Text)
        {
            Painted.Caption = &Element;
        }
        else if (Element.Texture)
        {
            Painted.Hourglass = &Element;
        }
        else
        {
            Painted.Fill = &Element;
        }
    }
    return Painted;
}

std::shared_ptr<SVertigyroLoadingScreen> MakeScreen(const std::string& HourglassPath = {})
{
    // An empty path makes the widget use the shipped hourglass picture. The result is a shared
    // pointer, which Paint needs for shared_from_this.
    return SNew(SVertigyroLoadingScreen).HourglassPath(HourglassPath);
}
} // namespace

TEST(VertigyroLoadingScreen, HourglassFrameFollowsTheClockAndLoopsEverySevenAndAHalfSeconds)
{
    const auto Screen = MakeScreen();
    ASSERT_NE(Screen->HourglassBrush, nullptr) << "the shipped atlas should load";
    EXPECT_EQ(Screen->HourglassBrush->ImageSize, FVector2D(3000.0, 1600.0));

    struct FCase
    {
        double Elapsed;
        int32 Column;
        int32 Row;
    };
    // The atlas has 10 columns and 8 rows, and a frame lasts 0.1 s. At 7.45 s the frame is 74,
    // which is row 7, column 4. At 7.5 s frame 75 wraps to 0, so the last five cells are never
    // shown. The times 0.15 and 7.45 lie in mid-frame, where the little time that passes before
    // painting does not matter.
    for (const FCase& Case : {FCase{0.0, 0, 0}, FCase{0.15, 1, 0}, FCase{7.45, 4, 7}, FCase{7.5, 0, 0}})
    {
        FSlateWindowElementList List;
        const FPaintedScreen Painted = Paint(*Screen, FVector2D(640.0, 480.0), Case.Elapsed, List);
        ASSERT_NE(Painted.Hourglass, nullptr);
        const FBox2D& UV = Painted.Hourglass->Brush.UVRegion;
        EXPECT_NEAR(UV.Min.X, Case.Column * 0.1, 1e-9) << Case.Elapsed;
        EXPECT_NEAR(UV.Max.X, (Case.Column + 1) * 0.1, 1e-9) << Case.Elapsed;
        EXPECT_NEAR(UV.Min.Y, Case.Row * 0.125, 1e-9) << Case.Elapsed;
        EXPECT_NEAR(UV.Max.Y, (Case.Row + 1) * 0.125, 1e-9) << Case.Elapsed;
        EXPECT_EQ(Painted.Hourglass->Texture, Screen->HourglassBrush->GetOwnedTexture());
    }
}

TEST(VertigyroLoadingScreen, FullHdFitsTheDesignAtTwoAndAQuarterAndLayersItsParts)
{
    const auto Screen = MakeScreen();
    Screen->LoadingStep = 9;
    FSlateWindowElementList List;
    // The 640 x 480 design is scaled by the smaller of 1920 / 640 = 3 and 1080 / 480 = 2.25, so it
    // fits in both directions.
    const FPaintedScreen Painted = Paint(*Screen, FVector2D(1920.0, 1080.0), 1.0, List);
    ASSERT_NE(Painted.Fill, nullptr);
    ASSERT_NE(Painted.Hourglass, nullptr);
    ASSERT_NE(Painted.Caption, nullptr);
    EXPECT_EQ(Screen->GetDesiredSize(), FVector2D(640.0, 480.0));

    EXPECT_EQ(Painted.Fill->Tint, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Painted.Fill->LocalSize, FVector2D(1920.0, 1080.0));

    const FVector2D HourglassSize = Painted.Hourglass->Transform.TransformVector(Painted.Hourglass->LocalSize);
    // One atlas cell is 300 x 200, and 2.25 times that is 675 x 450.
    EXPECT_NEAR(HourglassSize.X, 675.0, 1e-6);
    EXPECT_NEAR(HourglassSize.Y, 450.0, 1e-6);
    const FVector2D HourglassTopLeft = Painted.Hourglass->Transform.TransformPoint(FVector2D(0.0, 0.0));
    EXPECT_NEAR(HourglassTopLeft.X, (1920.0 - 675.0) / 2.0, 1e-6);
    EXPECT_NEAR(HourglassTopLeft.Y, (1080.0 - 450.0) / 2.0, 1e-6);

    const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Regular", 10.0f);
    EXPECT_EQ(Painted.Caption->Font, Font);
    EXPECT_EQ(Painted.Caption->Text, GetLoadingScreenCaption(9).ToString());
    // Half the design scale: 2.25 / 2 = 1.125.
    EXPECT_NEAR(Painted.Caption->DrawScale, 1.125f, 1e-6f);
    // Measured at scale 1, so the drawn width is 1.125 times this value when the centred position
    // is worked out.
    const double Width = FSlateFontMeasure().Measure(Painted.Caption->Text, Font, 1.0f).X;
    const FVector2D CaptionTopLeft = Painted.Caption->Transform.TransformPoint(FVector2D(0.0, 0.0));
    EXPECT_NEAR(CaptionTopLeft.X, (1920.0 - 1.125 * Width) / 2.0, 1e-3);
    // The caption's top lies 112 design units below the centre of the screen: 112 x 2.25 = 252.
    EXPECT_NEAR(CaptionTopLeft.Y - 540.0, 252.0, 1e-6);

    // Higher layers are drawn on top, so the fill must be lowest or it would cover the other two.
    EXPECT_EQ(Painted.Hourglass->Layer, Painted.Fill->Layer + 1);
    EXPECT_EQ(Painted.Caption->Layer, Painted.Fill->Layer + 2);
}

TEST(VertigyroLoadingScreen, StepsOutsideTheTableShowTheNearestEndCaption)
{
    const auto Screen = MakeScreen();
    struct FCase
    {
        int32 Step;
        int32 Shown;
    };
    // The table covers steps 0 to 14; -3 falls back to 0 and 20 to 14.
    for (const FCase& Case : {FCase{-3, 0}, FCase{0, 0}, FCase{14, 14}, FCase{20, 14}})
    {
        Screen->LoadingStep = Case.Step;
        FSlateWindowElementList List;
        const FPaintedScreen Painted = Paint(*Screen, FVector2D(640.0, 480.0), 0.0, List);
        ASSERT_NE(Painted.Caption, nullptr);
        EXPECT_EQ(Painted.Caption->Text, GetLoadingScreenCaption(Case.Shown).ToString()) << Case.Step;
    }
    EXPECT_TRUE(GetLoadingScreenCaption(-3).EqualTo(GetLoadingScreenCaption(0)));
    EXPECT_TRUE(GetLoadingScreenCaption(20).EqualTo(GetLoadingScreenCaption(14)));
}

TEST(VertigyroLoadingScreen, CaptionTableSharesStepsOneToTwoFourToFiveSixToEightAndNineToTen)
{
    // Steps in one group share a caption; together the groups cover steps 0 to 14 once each.
    const std::vector<std::vector<int32>> Groups = {{0},     {1, 2}, {3},  {4, 5}, {6, 7, 8},
                                                    {9, 10}, {11},   {12}, {13},   {14}};
    std::set<std::string> Distinct;
    for (const std::vector<int32>& Group : Groups)
    {
        const std::string& First = GetLoadingScreenCaption(Group.front()).ToString();
        EXPECT_FALSE(First.empty());
        for (const int32 Step : Group)
        {
            EXPECT_EQ(GetLoadingScreenCaption(Step).ToString(), First) << Step;
        }
        Distinct.insert(First);
    }
    // Ten groups must give ten different texts. The loop above compares steps within a group, so
    // this is what catches two groups with the same caption.
    EXPECT_EQ(Distinct.size(), 10u);
}

TEST(VertigyroLoadingScreen, MissingOrBrokenHourglassWarnsOnceAndLeavesTheCaption)
{
    const FTemporaryFolder Folder;
    const std::string Broken = Folder.File("HRGLASS.png");
    // The file exists but holds plain text, so decoding fails here, whereas the other path fails
    // because there is no file.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("not a picture", Broken));
    for (const std::string& Path : {Folder.File("Missing/HRGLASS.png"), Broken})
    {
        // Capturing starts before the screen is made, because the warning is logged while the
        // widget is built.
        FLogCapture Log(true);
        const auto Screen = MakeScreen(Path);
        EXPECT_EQ(Screen->HourglassBrush, nullptr) << Path;
        EXPECT_EQ(Log.CountContaining(Path), 1) << Path;

        FSlateWindowElementList List;
        const FPaintedScreen Painted = Paint(*Screen, FVector2D(640.0, 480.0), 1.0, List);
        EXPECT_EQ(Painted.Hourglass, nullptr);
        ASSERT_NE(Painted.Caption, nullptr);
        // LoadingStep is left alone here, so a new screen starts with the caption of step 0.
        EXPECT_EQ(Painted.Caption->Text, GetLoadingScreenCaption(0).ToString());
    }
}
