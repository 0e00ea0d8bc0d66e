/*
 * Draws the game's menu, settings and hangar pages into an offscreen 1280 x 720 OpenGL frame and
 * checks the pixels that come back. A test writes fixture bitmaps, points an art object at their
 * folder, builds a page widget on it and passes the page to Draw, which shows it in a new window
 * for two frames and returns the image. The image is then judged by the colour at chosen points,
 * by counts of dark text pixels or against a stored reference picture. The fixture shares one
 * renderer, one open window and the path of the latest artifact between these steps. With no
 * OpenGL context there is no Slate application either, so each test checks the renderer before it
 * builds a page.
 */
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Cities/InCityScreenEnvironment.h"
#include "Fixtures/Saves/FilledSaveGame.h"
#include "Fixtures/Scopes/FakeUpscalerPlugins.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ScopedInputSettings.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Game/Save/VertigyroSaveSubsystem.h"
#include "Media/MediaModule.h"
#include "Media/NullMediaBackend.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/DisplayMetrics.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/Input/SEditableTextBox.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/Layout/SScrollBox.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/FrontEnd/SVertigyroCareerSelect.h"
#include "UI/FrontEnd/SVertigyroMainMenu.h"
#include "UI/FrontEnd/SVertigyroMessageBox.h"
#include "UI/Hangar/SVertigyroHangarMenu.h"
#include "UI/InCity/SVertigyroCitySettings.h"
#include "UI/InCity/SVertigyroControlSettings.h"
#include "UI/InCity/SVertigyroGraphicsSettings.h"
#include "UI/InCity/SVertigyroSettingsMenu.h"
#include "UI/InCity/SVertigyroSoundSettings.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"
#include "UI/Pickers/SVertigyroSaveGamePicker.h"
#include "UI/Pickers/SVertigyroSaveNameDialog.h"
#include "UI/Pickers/SVertigyroUserCityPicker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The window has the page's height at scale 1.5 (480 x 1.5 = 720) but is wider than its 960
// pixels, so margins remain only at the left and right.
constexpr int32 Width = 1280;
constexpr int32 Height = 720;
// The 640 x 480 page is drawn 1.5 times over, centred.
constexpr double PageScale = 1.5;
// Half of what the scaled page leaves free across the window: (1280 - 640 x 1.5) / 2 = 160. There
// is no matching top offset because the page fills the full height.
constexpr double PageLeft = 160.0;

// The front-end pages drawn offscreen as the game's window shows them; the images are kept as
// artifacts to be looked at.
class FrontEndPagesRenderingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer reads its shaders from the project folder, which the art's folders move.
        Renderer = MakeOffscreenRenderer(Width, Height, Reason);
        // Making the folders after the renderer matters: the shaders have been read by then, so
        // moving the project folder can no longer hide them.
        Folders = std::make_unique<FHangarArtFolders>();
        if (Renderer)
        {
            // Slate draws through the renderer's own backend, so the application can exist only
            // when a renderer was made. Reason then stays for the tests to report why there is
            // none.
            FSlateApplication::Create(Renderer->GetBackend().GetSlateRenderer());
        }
    }
    void TearDown() override
    {
        // The window has to go while the Slate application still exists, because CloseWindow asks
        // the application to remove it. Without a renderer no window was ever opened, and the call
        // does nothing.
        CloseWindow();
        if (Renderer)
        {
            FSlateApplication::Shutdown();
        }
    }
    // Makes an art object that reads from the temporary install folder. With false it adds no
    // front-end bitmaps, but any that a test has already written to the same folders are still
    // there to be found. The Objects scope keeps the result for the length of the test.
    UVertigyroHangarArt* MakeArt(bool bWithBitmaps)
    {
        if (bWithBitmaps)
        {
            WriteFrontEndBitmaps(*Folders);
        }
        UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "RenderedFrontEndArt"));
        Art->SetOriginalGameRoot(Folders->InstallRoot());
        return Art;
    }
    // Clears Window after removing it, so a second call, such as the one in TearDown after a test
    // that drew nothing, is harmless.
    void CloseWindow()
    {
        if (Window)
        {
            FSlateApplication::Get().RemoveWindow(Window);
            Window.reset();
        }
    }
    // Shows the page in a window of its own and returns the finished frame. The caller may keep
    // the page and draw it again: only the window is replaced, so state held by the widget, such
    // as a scroll position, carries over to the next drawing.
    FRenderedImage Draw(const std::shared_ptr<SWidget>& Page, const std::string& Name)
    {
        CloseWindow();
        // The DPI scale is fixed at 1 so that one Slate unit is one pixel whatever the machine's
        // display says. The pixel positions in the tests depend on this.
        Window = SNew(SWindow).ClientSize(FVector2D(Width, Height)).FixedDPIScale(1.0f)[Page];
        FSlateApplication::Get().AddWindow(Window);
        FRenderedImage Image;
        // The second frame wraps text at the widths the first one laid out.
        for (int32 Frame = 0; Frame < 2; ++Frame)
        {
            FSlateApplication::Get().Tick(0.016f);
            FSlateApplication::Get().TickAndDrawWidgets();
            // The scene is empty, so the frame holds no 3D world behind the widgets.
            Renderer->GetBackend().RenderFrame(FRenderScene(), FMinimalViewInfo());
        }
        Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
        // Artifact always names the latest drawing. A test that draws twice therefore sets its
        // trace again after the second call, or a failure would point at the first picture.
        Artifact = KeepArtifact(Image, Name);
        return Image;
    }
    // Turns a position on the 640 x 480 page into a window pixel. For example (500, 400) becomes x
    // = 160 + 750 = 910 and y = 600; fractions are cut off, so x = 55 lands on 242, not 242.5.
    static const FColor& AtPage(const FRenderedImage& Image, double X, double Y)
    {
        return Image.At(static_cast<int32>(PageLeft + X * PageScale), static_cast<int32>(Y * PageScale));
    }
    // Pixels inside a widget's last painted rectangle whose green falls below MaxGreen: text drawn
    // near-black on the green fixture art.
    static int32 CountDarkPixels(const FRenderedImage& Image, const std::shared_ptr<SWidget>& Widget,
                                 uint8 MaxGreen = 200)
    {
        // The cached geometry is that of the last paint, so the count has to be taken after the
        // widget was drawn and before it is laid out elsewhere. The bounding rectangle is in
        // window pixels, which match image pixels because the window sits at scale 1.
        const FSlateRect Rect = Widget->GetCachedGeometry().GetRenderBoundingRect();
        int32 Count = 0;
        // The right and bottom edges are left out, so an empty rectangle gives 0. Nothing clips
        // the rectangle to the image; the widget is expected to lie inside the window.
        for (int32 Y = static_cast<int32>(Rect.Top); Y < static_cast<int32>(Rect.Bottom); ++Y)
        {
            for (int32 X = static_cast<int32>(Rect.Left); X < static_cast<int32>(Rect.Right); ++X)
            {
                Count += Image.At(X, Y).G < MaxGreen ? 1 : 0;
            }
        }
        return Count;
    }
    // Checks that each item of a picker's list has a row widget and that more than 20 dark pixels,
    // its text, were painted there. The assertions leave only this helper when they fail; the
    // calling test goes on. An empty list has no rows to check.
    template <typename PickerType> static void ExpectEveryRowDrawn(const FRenderedImage& Image, const PickerType& Page)
    {
        ASSERT_NE(Page.GetListView(), nullptr);
        for (const auto& Item : Page.GetItems())
        {
            const std::shared_ptr<ITableRow> Row = Page.GetListView()->WidgetFromItem(Item);
            ASSERT_NE(Row, nullptr);
            EXPECT_GT(CountDarkPixels(Image, Row->AsWidget()), 20) << "row " << Row->GetIndexInList();
        }
    }
    static bool Near(const FColor& A, const FColor& B, int32 Tolerance = 6)
    {
        // The channels are widened to int before the subtraction, so a difference may be negative.
        // Each channel is judged alone and alpha is ignored: with the default tolerance 100
        // matches 106 but not 107.
        return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
    }
    // Gives the colour the fixture bitmaps use for a palette index, so a test can tell which
    // bitmap covers a point. The packed value holds red in bits 16 to 23, green in 8 to 15 and
    // blue in 0 to 7; 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    static FColor Palette(uint8 Index)
    {
        const uint32 Packed = FHangarArtFolders::BitmapColorOf(Index);
        return FColor(static_cast<uint8>(Packed >> 16), static_cast<uint8>(Packed >> 8), static_cast<uint8>(Packed));
    }

    // Members are destroyed from the last to the first, so the window and the kept objects go
    // before the folders they use, and the renderer outlives them all. The fonts are in place
    // before anything is drawn.
    FShippedFontsScope Fonts;
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::unique_ptr<FHangarArtFolders> Folders;
    FRootObjectScope Objects;
    std::shared_ptr<SWindow> Window;
    std::string Reason;
    std::string Artifact;
};
} // namespace

TEST_F(FrontEndPagesRenderingTest, MainMenuOnTheOriginalArt)
{
    // Draw needs both the renderer and the Slate application, so the body may not go on without
    // them. Reason carries the text that SetUp received from the failed attempt.
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw(SNew(SVertigyroMainMenu).Art(MakeArt(true)), "FrontEndMainMenu");
    SCOPED_TRACE("drawn image: " + Artifact);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    EXPECT_TRUE(Near(AtPage(Image, 10, 250), Palette(40))) << "MAIN1 fills its rectangle";
    EXPECT_TRUE(Near(AtPage(Image, 500, 400), Palette(70))) << "MAIN3 at the bottom right";
    // Pixel 40 lies left of the page's edge at 160, so this point is read from the window directly
    // and not through AtPage.
    EXPECT_TRUE(Near(Image.At(40, 600), Palette(180))) << "the sky bitmap fills the side margins";
    // Row 0 lit: its bands show their lit halves, the rows below their unlit ones.
    EXPECT_TRUE(Near(AtPage(Image, 55, 90), Palette(130)));
    // The two points at y = 160 lie in the row below the lit one, one at the left and one further
    // right, and expect two different bitmaps. A highlight that spread beyond row 0 would change
    // them.
    EXPECT_TRUE(Near(AtPage(Image, 55, 160), Palette(120)));
    EXPECT_TRUE(Near(AtPage(Image, 380, 160), Palette(110)));
    EXPECT_GT(Image.CountDistinctColors(), 8);
}

TEST_F(FrontEndPagesRenderingTest, MainMenuWithoutAnyArt)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FRenderedImage Image = Draw(SNew(SVertigyroMainMenu).Art(MakeArt(false)), "FrontEndMainMenuNoArt");
    SCOPED_TRACE("drawn image: " + Artifact);
    // ToFColor(true) encodes the linear colour as sRGB, the form of the pixels read back.
    // Comparing the linear values directly would give a much darker colour.
    const FColor Sky = FLinearColor(0.28f, 0.58f, 0.72f, 1.0f).ToFColor(true);
    EXPECT_TRUE(Near(Image.At(40, 600), Sky)) << "only the sky colour behind the page";
    EXPECT_TRUE(Near(AtPage(Image, 500, 400), Sky)) << "no MAIN3";
    EXPECT_FALSE(Near(AtPage(Image, 200, 250), Sky)) << "the empty framed panel stands for MAIN1";
}

TEST_F(FrontEndPagesRenderingTest, YesNoBoxOnItsArtAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FText Question = FText::FromString("Save the game before leaving the city?");
    UVertigyroHangarArt* const Art = MakeArt(true);
    const FRenderedImage OnArt =
        Draw(SNew(SVertigyroMessageBox).Art(Art).Message(Question).bYesNo(true), "FrontEndYesNoBox");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_TRUE(Near(AtPage(OnArt, 120, 100), Palette(200))) << "MBOX.BMP";

    // No art is passed at all here, so the box has to fall back to its plain panel even though the
    // bitmaps still lie in the folders.
    const FRenderedImage Plain =
        Draw(SNew(SVertigyroMessageBox).Message(Question).bYesNo(true), "FrontEndYesNoBoxPlain");
    SCOPED_TRACE("drawn image: " + Artifact);
    // A dark panel in the middle of the page; the world shows around it.
    const FColor Inner = FLinearColor(0.075f, 0.08f, 0.07f, 1.0f).ToFColor(true);
    // The panel's left edge lies between page x = 80 and x = 110, so the two points in the same
    // line, at window x = 280 and 325, fall on either side of it.
    EXPECT_TRUE(Near(AtPage(Plain, 110, 240), Inner));
    EXPECT_FALSE(Near(AtPage(Plain, 80, 240), Inner));
    EXPECT_FALSE(Near(AtPage(Plain, 120, 100), Palette(200))) << "no MBOX.BMP";
}

TEST_F(FrontEndPagesRenderingTest, CareerSelectWithPreviewsAndAFadingHighlight)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // Previews that never decode show their texture's still clear colour.
    FNullMediaBackend Media;
    // The backend has to be in place before the page is built and drawn, so that its previews go
    // to the null backend instead of a real decoder.
    FMediaModule::Get().SetBackend(&Media);
    for (const int32 City : {0, 1, 2})
    {
        // Each city gets a movie file under the name the page looks for; city 1 is
        // Movies/Career/CITY1_S.mp4. The files are written before the page exists.
        Folders->WriteMovie(Folders->ContentFile("Movies/Career/CITY" + std::to_string(City) + "_S.mp4"));
    }
    const std::shared_ptr<SVertigyroCareerSelect> Page =
        SNew(SVertigyroCareerSelect).Art(MakeArt(true)).CityIds({0, 1, 2});
    Page->SelectCity(1);
    // One step of a thirtieth of a second is run by hand. With Draw's two frames of 0.016 s, about
    // 0.065 s of page time can pass at most, and the selected city's highlight must still be
    // between hidden and full by then.
    Page->Tick(Page->GetCachedGeometry(), 0.0, 1.0f / 30.0f);
    const FRenderedImage Image = Draw(Page, "FrontEndCareerSelect");
    SCOPED_TRACE("drawn image: " + Artifact);
    // Media is a local object, so it is taken out of the module before the test ends. The checks
    // below need only the finished image and the page's own alpha values.
    FMediaModule::Get().SetBackend(nullptr);
    EXPECT_GT(Page->GetHighlightAlpha(1), 0.0f);
    EXPECT_LT(Page->GetHighlightAlpha(1), 1.0f);
    EXPECT_TRUE(Near(AtPage(Image, 600, 420), Palette(50))) << "CAREER.BMP under everything";
    const FColor Still = FLinearColor(0.45f, 0.58f, 0.63f, 1.0f).ToFColor(true);
    // The previews get a wider tolerance of 12, twice the usual one, for each colour channel.
    EXPECT_TRUE(Near(AtPage(Image, 177, 125), Still, 12)) << "the first preview";
    EXPECT_TRUE(Near(AtPage(Image, 177, 303), Still, 12)) << "the third preview";
    EXPECT_FALSE(Near(AtPage(Image, 60, 300), Palette(140))) << "slot 2's highlight is faded out";
    EXPECT_GT(Image.CountDistinctColors(), 8);
}

namespace
{
// Three career saves written to slots of a temporary saved folder, listed as Open Career Game
// lists them.
std::vector<FVertigyroSaveSummary> ThreeSaves()
{
    const FTemporaryFolder Folder;
    // The variable must stay set for both the writing and the listing, as both go to the saved
    // folder it names. It is declared after the folder, so it is restored before the folder is
    // removed.
    const FScopedEnvironmentVariable SavedDir("VERTIGYRO_SAVED_DIR", Folder.File("Saved"));
    const char* const Names[] = {"Downtown", "Night Shift", "Harbor Fires"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        UVertigyroSaveGame* const Save = MakeFilledSaveGame(EVertigyroSessionKind::Career);
        Save->DisplayName = Names[Index];
        Save->CareerCityIndex = 0;
        // Fixed times keep the rows the same on each run. Each later slot is one day older, with
        // 1000 less cash and 10 more points: slot 2 holds 10500 and 360.
        Save->SavedAtUtc = FDateTime(2026, 7, 3 - Index, 9, 5);
        Save->Cash = 12500 - 1000 * Index;
        Save->Score = 340 + 10 * Index;
        std::string Error;
        // EXPECT is used because this function returns a value, and a failing ASSERT can only
        // leave a function that returns nothing.
        EXPECT_TRUE(UVertigyroSaveSubsystem::WriteSaveGame(Save, "Vertigyro_C_Slot" + std::to_string(Index), Error))
            << Error;
        // No root object scope is at hand in this free function, so it ends the objects it creates
        // itself.
        Save->ConditionalBeginDestroy();
    }
    UVertigyroSaveSubsystem* const Saves = NewObject<UVertigyroSaveSubsystem>();
    std::vector<FVertigyroSaveSummary> Rows;
    Saves->ListSaveGames(1, Rows);
    Saves->ConditionalBeginDestroy();
    EXPECT_EQ(Rows.size(), 3u);
    // The summaries are returned by value and stay usable after the temporary folder is gone.
    return Rows;
}
} // namespace

TEST_F(FrontEndPagesRenderingTest, SavedGamePickerOnItsArtAndEmptyOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    std::string Message;
    const std::shared_ptr<SVertigyroSaveGamePicker> Page =
        SNew(SVertigyroSaveGamePicker).Art(MakeArt(true)).Saves(ThreeSaves());
    const FRenderedImage OnArt = Draw(Page, "FrontEndSaveGamePicker");
    EXPECT_TRUE(Near(AtPage(OnArt, 80, 300), Palette(125))) << "MENU4.BMP";
    // The same bitmap lies under the whole list, so a different colour at this point shows that
    // the selection band was painted over it. No row was selected by the test: the picker picks
    // the first one itself.
    EXPECT_FALSE(Near(AtPage(OnArt, 300, 122), Palette(125))) << "the band of the selected first row";
    // This has to come before the next Draw, while the rows' cached geometry still belongs to this
    // image.
    ExpectEveryRowDrawn(OnArt, *Page);
    EXPECT_TRUE(MatchesGoldenImage(OnArt, "FrontEndSaveGamePicker", Message)) << Message;

    // With no saves and no art, the picker draws its empty list on the plain panel.
    const FRenderedImage Plain = Draw(SNew(SVertigyroSaveGamePicker).bCareer(false), "FrontEndSaveGamePickerPlain");
    EXPECT_FALSE(Near(AtPage(Plain, 80, 300), Palette(125))) << "no MENU4.BMP";
    EXPECT_TRUE(MatchesGoldenImage(Plain, "FrontEndSaveGamePickerPlain", Message)) << Message;
}

TEST_F(FrontEndPagesRenderingTest, UserCityPickerOnItsArtAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    std::vector<std::string> Files;
    // The names cover a plain word, a hyphen between spaces and doubled hyphens. Each serves both
    // as the city's name and as its file name, so the picture shows how such names are listed.
    for (const char* Name : {"lakeside", "north - side", "rock--n--roll"})
    {
        FCityFileWriter Writer;
        Writer.CityName = Name;
        Files.push_back(Folders->InstallFile("cities/" + std::string(Name) + ".ux2"));
        ASSERT_TRUE(Writer.SaveToFile(Files.back()));
    }
    std::string Message;
    const std::shared_ptr<SVertigyroUserCityPicker> Page =
        SNew(SVertigyroUserCityPicker).Art(MakeArt(true)).CityFiles(Files);
    const FRenderedImage OnArt = Draw(Page, "FrontEndUserCityPicker");
    ExpectEveryRowDrawn(OnArt, *Page);
    EXPECT_TRUE(MatchesGoldenImage(OnArt, "FrontEndUserCityPicker", Message)) << Message;
    const FRenderedImage Plain = Draw(SNew(SVertigyroUserCityPicker).CityFiles(Files), "FrontEndUserCityPickerPlain");
    EXPECT_TRUE(MatchesGoldenImage(Plain, "FrontEndUserCityPickerPlain", Message)) << Message;
}

TEST_F(FrontEndPagesRenderingTest, SaveNameDialogShowsItsErrorOnItsArtAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    UVertigyroHangarArt* const Art = MakeArt(true);
    std::string Message;
    for (const bool bOnArt : {true, false})
    {
        const std::shared_ptr<SVertigyroSaveNameDialog> Dialog =
            SNew(SVertigyroSaveNameDialog).Art(bOnArt ? Art : nullptr).InitialName("   ");
        // The name is three spaces, which the dialog refuses. Submitting before the drawing puts
        // the error into the picture, and the assertion makes sure a picture without it is never
        // compared.
        Dialog->Submit();
        ASSERT_TRUE(Dialog->GetNameBox()->HasError());
        const std::string Name = bOnArt ? "FrontEndSaveNameDialog" : "FrontEndSaveNameDialogPlain";
        const FRenderedImage Image = Draw(Dialog, Name);
        EXPECT_TRUE(MatchesGoldenImage(Image, Name, Message)) << Message;
    }
}

// The in-city pages over the fixture art and without any, matched to their reference pictures.
TEST_F(FrontEndPagesRenderingTest, InCityPagesMatchTheirPictures)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    WriteInCityMenuBitmaps(*Folders);
    UVertigyroHangarArt* const Art = MakeArt(true);
    UVertigyroHangarArt* const NoArt = Objects.Keep(NewHangarArt(nullptr, "RenderedNoArt"));
    // Unlike a null art pointer, this is a working art object whose root has no bitmaps. The pages
    // thus go through their lookup and find nothing.
    NoArt->SetOriginalGameRoot(Folders->InstallFile("Missing"));

    FVertigyroSoundSettingsValues Sound;
    Sound.GameVolume = 5160;
    Sound.RadioVolume = 2740;
    Sound.RadioStation = 1;
    Sound.bDjEnabled = false;
    FVertigyroCitySettingsValues City;
    City.Difficulty = 2;
    // The seven values differ from one another and include both 0 and 100, so exchanged rows or a
    // wrong end of a slider would show in the picture.
    City.Frequencies = {100.0f, 75.0f, 50.0f, 25.0f, 0.0f, 60.0f, 90.0f};
    // The builders put a page into the state to be pictured before it is drawn. Taking the art as
    // an argument lets one builder serve both the case with bitmaps and the one without. Sound and
    // City are captured by reference, which holds because the pages are built within this
    // function.
    const auto PlayMenu = [](UVertigyroHangarArt* PageArt)
    {
        const std::shared_ptr<SVertigyroSettingsMenu> Menu = SNew(SVertigyroSettingsMenu).Art(PageArt);
        Menu->SelectRow(2);
        return std::shared_ptr<SWidget>(Menu);
    };
    const auto SoundPage = [&Sound](UVertigyroHangarArt* PageArt) -> std::shared_ptr<SWidget>
    {
        return SNew(SVertigyroSoundSettings)
            .Art(PageArt)
            .InitialValues(Sound)
            .StationCount(4)
            .StationNames({"kvtg", "wave", "rock", "jazz"});
    };
    const auto CityPage = [&City](UVertigyroHangarArt* PageArt) -> std::shared_ptr<SWidget>
    { return SNew(SVertigyroCitySettings).Art(PageArt).Values(City); };
    // Interact and Collective Up share the space bar; Search Light waits for a key.
    FScopedInputSettings Input;
    Input.Settings.AddActionMapping({"VertigyroInteract", EKeys::SpaceBar}, false);
    Input.Settings.AddActionMapping({"VertigyroSearchLight", EKeys::H}, false);
    Input.Settings.AddActionMapping({"VertigyroCycleCamera", EKeys::V}, false);
    // An axis needs one mapping for each direction, told apart by the sign of its scale: the space
    // bar raises the collective and C lowers it.
    Input.Settings.AddAxisMapping({"VertigyroCollective", EKeys::SpaceBar, 1.0f}, false);
    Input.Settings.AddAxisMapping({"VertigyroCollective", EKeys::C, -1.0f}, false);
    Input.Settings.AddAxisMapping({"VertigyroPitch", EKeys::W, 1.0f}, false);
    Input.Settings.AddAxisMapping({"VertigyroPitch", EKeys::S, -1.0f}, false);
    Input.Settings.AddAxisMapping({"VertigyroControllerRightTrigger", EKeys::Gamepad_RightTriggerAxis, 1.0f}, false);
    const auto ControlsPage = [](UVertigyroHangarArt* PageArt) -> std::shared_ptr<SWidget>
    {
        const std::shared_ptr<SVertigyroControlSettings> Page = SNew(SVertigyroControlSettings).Art(PageArt);
        // The double click is made on the row at index 1, so the page must have listed at least
        // two rows from the mappings above.
        Page->HandleRowDoubleClicked(Page->GetRowItems()[1]);
        return Page;
    };

    struct FPage
    {
        std::string Name;
        std::function<std::shared_ptr<SWidget>(UVertigyroHangarArt*)> Build;
        UVertigyroHangarArt* PageArt;
        // ArtX and ArtY are a point on the 640 x 480 page that the bitmap covers, and ArtIndex is
        // the palette index of that bitmap's colour.
        double ArtX;
        double ArtY;
        uint8 ArtIndex;
    };
    const FPage Pages[] = {
        {"InCityPlayMenu", PlayMenu, Art, 100, 30, 40},
        {"InCityPlayMenuNoArt", PlayMenu, NoArt, 100, 30, 40},
        {"InCitySoundSettings", SoundPage, Art, 100, 100, 60},
        {"InCitySoundSettingsNoArt", SoundPage, NoArt, 100, 100, 60},
        {"InCityCitySettings", CityPage, Art, 40, 200, 70},
        {"InCityCitySettingsNoArt", CityPage, NoArt, 40, 200, 70},
        {"InCityControlSettings", ControlsPage, Art, 40, 300, 80},
        {"InCityControlSettingsNoArt", ControlsPage, NoArt, 40, 300, 80},
    };
    for (const FPage& Page : Pages)
    {
        SCOPED_TRACE(Page.Name);
        const FRenderedImage Image = Draw(Page.Build(Page.PageArt), Page.Name);
        ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
        // One comparison serves both cases: the bitmap's colour must be there with the art and
        // must be absent without it. For InCitySoundSettings the point (100, 100) is pixel (310,
        // 150) and the colour is that of index 60.
        EXPECT_EQ(Near(AtPage(Image, Page.ArtX, Page.ArtY), Palette(Page.ArtIndex)), Page.PageArt == Art)
            << "the page's bitmap, or the plain panel in its place: " << Artifact;
        std::string Message;
        EXPECT_TRUE(MatchesGoldenImage(Image, Page.Name, Message)) << Message;
    }
}

// The check-up dialog at its own size in the middle of the window, over its fixture bitmaps and
// without them, with each row's slider part-way up.
TEST_F(FrontEndPagesRenderingTest, CheckupDialogOnItsArtAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    WriteCheckupBitmaps(*Folders);
    UVertigyroHangarArt* const Art = MakeArt(true);
    FVertigyroCheckupQuote Quote;
    Quote.Condition = 200;
    Quote.FullCondition = 600;
    Quote.RepairUnitCost = 1 << 16;
    // Fuel is given as whole numbers shifted left by 16 bits, so 20 << 16 against 100 << 16 is a
    // tank one fifth full. Condition is likewise below its full value, 200 of 600, which leaves
    // both rows something to raise.
    Quote.FuelLevel = 20 << 16;
    Quote.FuelCapacity = 100 << 16;
    Quote.FuelUnitCost = 2 << 16;
    Quote.bHasTearGasLauncher = true;
    Quote.TearGasRounds = 4;
    Quote.bOnHangarPad = true;
    Quote.Funds = 5000;
    // The dialog is not scaled like the 640 x 480 pages, so AtPage does not apply. Its top left
    // corner is worked out from its own size, and the point checked below lies 20 pixels right of
    // and 200 pixels below that corner.
    const FVector2D Origin((Width - SVertigyroCheckupMenu::DialogWidth) / 2.0,
                           (Height - SVertigyroCheckupMenu::DialogHeight) / 2.0);
    const FColor Panel = FLinearColor(0.16f, 0.17f, 0.18f, 1.0f).ToFColor(true);
    for (const bool bOnArt : {true, false})
    {
        const std::string Name = bOnArt ? "CheckupDialog" : "CheckupDialogNoArt";
        SCOPED_TRACE(Name);
        const std::shared_ptr<SVertigyroCheckupMenu> Dialog =
            SNew(SVertigyroCheckupMenu).Quote(Quote).Art(bOnArt ? Art : nullptr);
        // The sliders are set before the dialog is drawn, so the picture includes what the rows
        // show for these positions.
        Dialog->GetRowSlider(SVertigyroCheckupMenu::DamageRow)->SetValue(0.5f);
        Dialog->GetRowSlider(SVertigyroCheckupMenu::FuelRow)->SetValue(1.0f);
        Dialog->GetRowSlider(SVertigyroCheckupMenu::TearGasRow)->SetValue(0.5f);
        const FRenderedImage Image = Draw(Dialog, Name);
        ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
        const FColor& Inside = Image.At(static_cast<int32>(Origin.X + 20), static_cast<int32>(Origin.Y + 200));
        EXPECT_TRUE(Near(Inside, bOnArt ? Palette(60) : Panel)) << "CHECKUP, or the plain panel: " << Artifact;
        std::string Message;
        EXPECT_TRUE(MatchesGoldenImage(Image, Name, Message)) << Message;
    }
}

TEST_F(FrontEndPagesRenderingTest, OptionsScreenOnRenderBmpAndOnThePlainPanel)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    // No game is running: the rows show their defaults, the day and night lengths dimmed.
    const FColor Panel = FLinearColor(0.05f, 0.06f, 0.06f, 1.0f).ToFColor(true);
    const FRenderedImage OnArt = Draw(SNew(SVertigyroGraphicsSettings).Art(MakeArt(true)), "OptionsScreen");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_TRUE(Near(AtPage(OnArt, 40, 240), Palette(210))) << "RENDER.BMP around the panel";
    // The panel is looked for at the same point with and without the art, since it lies on top of
    // either background. The point at (40, 240) is outside it and tells the two backgrounds apart.
    EXPECT_TRUE(Near(AtPage(OnArt, 520, 340), Panel, 10)) << "the option panel";

    const FRenderedImage Plain = Draw(SNew(SVertigyroGraphicsSettings), "OptionsScreenNoArt");
    SCOPED_TRACE("drawn image: " + Artifact);
    EXPECT_FALSE(Near(AtPage(Plain, 40, 240), Palette(210))) << "no RENDER.BMP";
    EXPECT_TRUE(Near(AtPage(Plain, 520, 340), Panel, 10)) << "the option panel over the plain one";

    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(OnArt, "OptionsScreen", Message)) << Message;
    EXPECT_TRUE(MatchesGoldenImage(Plain, "OptionsScreenNoArt", Message)) << Message;
}

namespace
{
// The options screen with a game behind it, so its rows read the game's settings and ask the
// vendor plug-ins. The game starts before the art's folders move the project folder.
class OptionsListRenderingTest : public FrontEndPagesRenderingTest
{
protected:
    // A member is built with the test object, before SetUp runs. That is what puts the game's
    // start ahead of the folders made in SetUp.
    FInCityScreenEnvironment Game;
};

// One display whatever the machine has, so the Resolution row reads the same everywhere.
struct FScopedFixedDisplay
{
    FScopedFixedDisplay()
    {
        // The source fills in one primary monitor with two fullscreen modes. It has to be set
        // before the options screen is built, or the row could list the machine's own modes.
        FDisplayMetrics::SetPlatformSource(
            [](FDisplayMetrics& Metrics)
            {
                FMonitorInfo Monitor;
                Monitor.bIsPrimary = true;
                Monitor.FullscreenModes = {{1920, 1080}, {1280, 720}};
                Metrics.MonitorInfo.push_back(Monitor);
            });
    }
    // An empty source takes the fixed monitor away again, so tests that run later are not given
    // it.
    ~FScopedFixedDisplay() { FDisplayMetrics::SetPlatformSource({}); }
};
} // namespace

TEST_F(OptionsListRenderingTest, GraphicsRowsWithTheVendorPluginsAndWithout)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    ASSERT_TRUE(Game.IsStarted()) << Game.GetStartError();
    const FScopedFixedDisplay Display;
    UVertigyroHangarArt* const Art = MakeArt(true);
    struct FCase
    {
        const char* Name;
        bool bPlugins;
    };
    // Both outlive the loop because the last picture scrolls the screen made in the final pass,
    // the one with the plug-ins.
    std::shared_ptr<SVertigyroGraphicsSettings> Screen;
    std::shared_ptr<SScrollBox> List;
    for (const FCase& Case : {FCase{"OptionsListGraphics", false}, FCase{"OptionsListGraphicsPlugins", true}})
    {
        SCOPED_TRACE(Case.Name);
        // A new set of fakes is made for each pass, with all three features on or all three off.
        // It is declared before the scope that installs it and so is still alive when that scope
        // ends.
        FFakeUpscalerPlugins Plugins;
        Plugins.bSuperResolutionAvailable = Case.bPlugins;
        Plugins.bFrameGenerationAvailable = Case.bPlugins;
        Plugins.bLatencyReductionAvailable = Case.bPlugins;
        const FScopedUpscalerPlugins Installed(Plugins);
        Screen = SNew(SVertigyroGraphicsSettings).Art(Art);
        // This first drawing is not compared. It lays the widgets out, so that the scrolling below
        // has sizes and positions to work from.
        Draw(Screen, Case.Name);
        std::shared_ptr<SWidget> Header;
        // Searches the widget tree depth first, each node before its children, and keeps the first
        // text block that reads exactly "Graphics". The walk continues after a match, but the
        // check on Header keeps a later one from replacing it. The std::function lets the lambda
        // call itself.
        const std::function<void(const std::shared_ptr<SWidget>&)> Find = [&](const std::shared_ptr<SWidget>& Node)
        {
            const auto Text = std::dynamic_pointer_cast<STextBlock>(Node);
            if (!Header && Text && Text->GetText().ToString() == "Graphics")
            {
                Header = Text;
            }
            for (int32 Index = 0; Index < Node->GetNumChildren(); ++Index)
            {
                Find(Node->GetChildAt(Index));
            }
        };
        Find(Screen);
        ASSERT_NE(Header, nullptr);
        const std::function<std::shared_ptr<SScrollBox>(std::shared_ptr<SWidget>)> ScrollBoxOf =
            [&](std::shared_ptr<SWidget> Node)
        {
            const auto Box = std::dynamic_pointer_cast<SScrollBox>(Node);
            // Climbs from the header through its parents to the nearest scroll box. A null node,
            // reached above the root, ends the climb with a null result, which the assertion below
            // catches.
            return Box || !Node ? Box : ScrollBoxOf(Node->GetParentWidget());
        };
        List = ScrollBoxOf(Header);
        ASSERT_NE(List, nullptr);
        // Moves the header to the top of the list at once, without animation, so the next two
        // frames show the final position.
        List->ScrollDescendantIntoView(Header, false, EDescendantScrollDestination::TopOrLeft, 0.0f);
        const FRenderedImage Image = Draw(Screen, Case.Name);
        SCOPED_TRACE("drawn image: " + Artifact);
        // A positive offset proves the list really moved. If it had stayed at the top, the picture
        // would show the list's first rows instead of the graphics rows.
        EXPECT_GT(List->GetScrollOffset(), 0.0f);
        std::string Message;
        EXPECT_TRUE(MatchesGoldenImage(Image, Case.Name, Message)) << Message;
    }
    // The list's end, the quality rows, is the same either way.
    List->ScrollToEnd();
    const FRenderedImage End = Draw(Screen, "OptionsListEnd");
    SCOPED_TRACE("drawn image: " + Artifact);
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(End, "OptionsListEnd", Message)) << Message;
}

// The hangar screen's four pages and the equipment catalogue over a career with a log, two owned
// models and fitted equipment, over the fixture bitmaps and without them.
TEST_F(FrontEndPagesRenderingTest, HangarMenuPagesMatchTheirPictures)
{
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    WriteHangarMenuBitmaps(*Folders);
    // The front-end bitmaps are left out; the art finds only the hangar bitmaps just written to
    // the same install folder.
    UVertigyroHangarArt* const Art = MakeArt(false);
    UVertigyroHangarArt* const NoArt = Objects.Keep(NewHangarArt(nullptr, "RenderedNoHangarArt"));
    NoArt->SetOriginalGameRoot(Folders->InstallFile("Missing"));

    const FTestWorld World;
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(World.GameInstance);
    ASSERT_NE(Career, nullptr);
    Career->ResetCareerState();
    // Prices and depreciation get one entry for each helicopter type, so any type the catalogue
    // shows has a value to read. The career is reset first, as a later reset could undo these
    // settings.
    Career->HelicopterPrices.assign(GetHelicopterTypeCount(), 25000);
    Career->HelicopterDepreciation.assign(GetHelicopterTypeCount(), 0);
    Career->SetHelicopterOwned(0, true);
    const char* const LogLines[] = {"Entered the city.", "Building fire reported downtown.",
                                    "Fire out: 400 points, 1500 Bucks.", "Medevac call at the harbour."};
    for (int32 Line = 0; Line < 4; ++Line)
    {
        // The entries alternate between 1 and 2 in the third argument and are 95.5 apart in the
        // last: 0, 95.5, 191 and 286.5. The fixed values keep the log page the same on each run.
        Career->AddLogEntry(EVertigyroCareerLogKind::EnteredCity, LogLines[Line], Line % 2 + 1, 95.5f * Line);
    }
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    Missions->Director.Money = 31500;
    AVertigyroHelicopterPawn* const Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
    Helicopter->ActiveHelicopterTypeIndex = 4;
    // 0x15 is binary 10101, so bits 0, 2 and 4 are set and the bits between them are clear. The
    // equipment pages thus have both fitted and missing items to show.
    Helicopter->EquipmentState.CareerEquipmentMask = 0x15;
    FVertigyroHangarStoreContext Store;
    Store.Career = Career;
    Store.MissionSystem = Missions;
    Store.Helicopter = Helicopter;

    struct FPage
    {
        const char* Name;
        EVertigyroHangarPage Page;
        // Two entries show the same catalogue page and differ only in this slot: 0 is a
        // helicopter, EquipmentCatalogSlot the equipment.
        int32 CatalogSlot;
    };
    const FPage Pages[] = {
        {"HangarMenuHangar", EVertigyroHangarPage::Hangar, 0},
        {"HangarMenuCatalog", EVertigyroHangarPage::Catalog, 0},
        {"HangarMenuEquipment", EVertigyroHangarPage::Catalog, SVertigyroHangarMenu::EquipmentCatalogSlot},
        {"HangarMenuInventory", EVertigyroHangarPage::Inventory, 0},
        {"HangarMenuMissionLog", EVertigyroHangarPage::MissionLog, 0},
    };
    for (const FPage& Page : Pages)
    {
        // Each of the five entries is drawn with the bitmaps and without them, ten pictures in
        // all. The suffix keeps their names apart, as in HangarMenuCatalog and
        // HangarMenuCatalogNoArt.
        for (UVertigyroHangarArt* const PageArt : {Art, NoArt})
        {
            const std::string Name = std::string(Page.Name) + (PageArt == Art ? "" : "NoArt");
            SCOPED_TRACE(Name);
            const std::shared_ptr<SVertigyroHangarMenu> Menu =
                SNew(SVertigyroHangarMenu).HangarArt(PageArt).Store(Store);
            // A new menu is built for each picture, so no page or slot is left over from the one
            // before. The page is chosen first and the slot after it, both before the menu is
            // drawn.
            Menu->OnShowPage(Page.Page);
            Menu->OnSelectCatalogSlot(Page.CatalogSlot);
            const FRenderedImage Image = Draw(Menu, Name);
            ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
            std::string Message;
            EXPECT_TRUE(MatchesGoldenImage(Image, Name, Message)) << Message;
        }
    }
}
