/*
 * Exercises the cockpit's tool flaps: a stack of small panels whose buttons, gauge, lamps and glow
 * follow a helicopter pawn, and whose element layout can be calibrated and saved as JSON. The base
 * fixture opens a window, writes the flap bitmaps and spawns a pawn that records tool calls; a
 * test changes pawn fields and then asks the flaps for visibility, paint or geometry. The art
 * object is made on first use and is replaced after a bitmap is deleted or added. Rectangles come
 * from the last paint, so a Frame or PaintAt has to run between a layout change and reading a
 * position or clicking. Most expected positions are art pixels times the layout scale L. A derived
 * fixture adds the saved and shipped layout files, the calibration panel and clicks by caption.
 */
#include "UI/Cockpit/Flaps/SVertigyroToolFlaps.h"

#include "Core/Logging/LogCapture.h"
#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/SlateTypes.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Input/SButton.h"
#include "Slate/Widgets/Input/SMenuAnchor.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/SWindow.h"
#include "Slate/Widgets/Text/STextBlock.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Flaps/SVertigyroCalibratableBox.h"
#include "UI/Cockpit/Flaps/SVertigyroToolGlow.h"
#include "UI/Cockpit/VertigyroTriStateStrip.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Index of a helicopter type that carries the missile and gun; the tests use type 0 as the unarmed
// one.
constexpr int32 VuvedeType = 2;
// Five bits, one for each tool: 0x1 bucket, 0x2 megaphone, 0x4 harness, 0x8 tear gas launcher,
// 0x10 water cannon.
constexpr int32 EveryTool = 0x1F;
// These indices are the order of GetFlaps(), top to bottom. The four from BucketFlap to
// TearGasFlap must stay consecutive, because the equipment test addresses them as BucketFlap +
// Index.
constexpr std::size_t DispatchFlap = 0;
constexpr std::size_t VuvedeFlap = 1;
constexpr std::size_t BucketFlap = 2;
constexpr std::size_t MegaphoneFlap = 3;
constexpr std::size_t HarnessFlap = 4;
constexpr std::size_t TearGasFlap = 5;
constexpr std::size_t FlapCount = 6;

// A pawn that records the tool operations the flaps call instead of using the tools.
class AFlapWatchedPawn : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AFlapWatchedPawn, AVertigyroHelicopterPawn)

public:
    void StartPrimaryToolUse() override { Calls.push_back("StartPrimaryToolUse"); }
    void StopPrimaryToolUse() override { Calls.push_back("StopPrimaryToolUse"); }
    void StartBucketDump() override { Calls.push_back("StartBucketDump"); }
    void StopBucketDump() override { Calls.push_back("StopBucketDump"); }
    void StartWaterCannon() override { Calls.push_back("StartWaterCannon"); }
    void StopWaterCannon() override { Calls.push_back("StopWaterCannon"); }
    void RequestDispatch(int32 UnitKind, bool bChase, bool bClearInstead) override
    {
        // Flags appear in the record only when set, so a plain request for unit 2 reads
        // "RequestDispatch 2" and a chase with unit 1 reads "RequestDispatch 1 chase".
        Calls.push_back("RequestDispatch " + std::to_string(UnitKind) + (bChase ? " chase" : "") +
                        (bClearInstead ? " clear" : ""));
    }
    void ClearAllDispatchVehicles() override { Calls.push_back("ClearAllDispatchVehicles"); }
    bool SendMegaphoneMessage(int32 Message) override
    {
        Calls.push_back("SendMegaphoneMessage " + std::to_string(Message));
        return true;
    }

    // In call order, so a comparison with a whole vector also proves that nothing else was called.
    // Tests that check one step at a time clear it first.
    std::vector<std::string> Calls;
};
IMPLEMENT_CLASS(AFlapWatchedPawn);

// The flaps of a watched pawn carrying every tool, on the fixture's flap art, in a 1000 x 1000
// window of a running Slate application: the six flaps of a calibration stand in it at L = 2.
class SVertigyroToolFlapsTest : public SlateApplicationFixture
{
protected:
    void SetUp() override
    {
        SlateApplicationFixture::SetUp();
        // The base fixture's window is swapped for one of known size and a fixed DPI scale of 1,
        // because the expected rectangles are exact numbers. The same Canvas goes into the new
        // window, so Place keeps working.
        App().RemoveWindow(Window);
        Window = SNew(SWindow).ClientSize(FVector2D(1000, 1000)).FixedDPIScale(1.0f)[Canvas];
        App().AddWindow(Window);
        // The bitmaps have to exist before the first Build, since building the flaps looks up
        // their pictures.
        WriteToolFlapBitmaps(Folders);
        Pawn = World->SpawnActor<AFlapWatchedPawn>();
        Pawn->EquipmentState.CareerEquipmentMask = EveryTool;
        // Three rounds left means that seven of the ten canister lamps are lit unless a test
        // changes the count.
        Pawn->EquipmentState.CareerTearGasRounds = 3;
    }
    // Gives an art object that has loaded nothing yet. An art object hands out the same texture
    // for the same request, so tests that delete or add a bitmap assign a fresh one to Art before
    // they build again.
    UVertigyroHangarArt* MakeArt()
    {
        UVertigyroHangarArt* const Made = Objects.Keep(NewHangarArt(nullptr, "FlapTestArt"));
        Made->SetOriginalGameRoot(Folders.InstallRoot());
        return Made;
    }
    std::shared_ptr<SVertigyroToolFlaps> Build(float Scale = 2.0f, float TextScale = 1.0f)
    {
        // Made on the first build and then shared by later ones, so a test can write or delete
        // files beforehand, and can compare a widget's texture with one fetched from the same Art.
        if (!Art)
        {
            Art = MakeArt();
        }
        return SNew(SVertigyroToolFlaps)
            .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
            .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
            .Scale(Scale)
            .TextScale(TextScale);
    }
    // The flaps in the window's canvas, laid out and painted once.
    std::shared_ptr<SVertigyroToolFlaps> Show(float Scale = 2.0f)
    {
        const std::shared_ptr<SVertigyroToolFlaps> Flaps = Build(Scale);
        // The 900 x 900 area leaves a free margin in the 1000 x 1000 window; the megaphone test
        // puts a focusable button there.
        Place(Flaps, 0, 0, 900, 900);
        Frame();
        return Flaps;
    }
    // Gives the widget inside an element's box: the lamp or gauge picture, the art button, or the
    // pair of pressed picture and tool button. The cast relies on each registered element being
    // wrapped in an SVertigyroCalibratableBox. An element that was never registered gives null.
    static std::shared_ptr<SWidget> ContentOf(const SVertigyroToolFlaps& Flaps, const char* Element)
    {
        const FConstraintCanvasSlot* const Slot = Flaps.FindElementSlot(Element);
        if (!Slot)
        {
            return nullptr;
        }
        const auto Box = std::static_pointer_cast<SVertigyroCalibratableBox>(Slot->GetWidget());
        return Box->GetContent();
    }
    // Visibilities in lamp order. The lamps must be registered, as the content is used without a
    // null check; the test for missing lamp art asks FindElementRect instead.
    static std::vector<EVisibility> LampVisibilities(const SVertigyroToolFlaps& Flaps)
    {
        std::vector<EVisibility> Found;
        for (int32 Lamp = 0; Lamp < SVertigyroToolFlaps::CanisterLampCount; ++Lamp)
        {
            Found.push_back(ContentOf(Flaps, ("CanisterLamp_" + std::to_string(Lamp)).c_str())->GetVisibility());
        }
        return Found;
    }
    // Which frame each gauge cell shows, as a string of digits ('-' for none).
    std::string GaugeFrames(const SVertigyroToolFlaps& Flaps) const
    {
        std::string Frames;
        for (int32 Cell = 0; Cell < SVertigyroToolFlaps::WaterGaugeCellCount; ++Cell)
        {
            const std::optional<FSlateDrawElement> Shown =
                ElementDrawnBy(ContentOf(Flaps, ("WaterGauge_" + std::to_string(Cell)).c_str()));
            // Stays '-' when the cell paints no single box, or paints one that matches none of the
            // three frames.
            char Frame = '-';
            for (uint8 State = 0; State < 3; ++State)
            {
                const FSlateBrush* const Brush =
                    Art->GetSubRectBrush("WATERGGE.BMP", GetTriStateFrameRect(State, 5, 10), true);
                // The frames share the bitmap's texture: the region tells them apart.
                if (Shown && Brush && Shown->Texture == Brush->GetTexture() && Shown->Brush.UVRegion == Brush->UVRegion)
                {
                    Frame = static_cast<char>('0' + State);
                }
            }
            Frames.push_back(Frame);
        }
        return Frames;
    }
    // The texture of the one box a picture paints; null when it paints none.
    static std::optional<FSlateDrawElement> ElementDrawnBy(const std::shared_ptr<SWidget>& Picture)
    {
        const FSlateWindowElementList List = PaintAt(Picture, FVector2D(10.0, 10.0));
        // More than one box also gives no element, so a picture that suddenly draws extra layers
        // fails the comparison instead of being judged by its first box.
        return List.GetDrawElements().size() == 1 ? std::optional(List.GetDrawElements()[0]) : std::nullopt;
    }
    static const UTexture* TextureDrawnBy(const std::shared_ptr<SWidget>& Picture)
    {
        const std::optional<FSlateDrawElement> Shown = ElementDrawnBy(Picture);
        return Shown ? Shown->Texture : nullptr;
    }
    // The flaps hold it weakly: afterwards they act as without a pawn.
    void DestroyPawn()
    {
        Pawn->Destroy();
        // The zero-length tick lets the world run once after the destroy without advancing time.
        World->Tick(0.0f);
        // Cleared so that later test code cannot use the destroyed actor through this raw pointer.
        Pawn = nullptr;
    }
    static int32 CountGlowOutlines(const std::shared_ptr<SWidget>& Flap)
    {
        // Paints the first child of the flap at 276 x 116, which is a 138 x 58 flap at L = 2. The
        // glow's outlines are recognised by their rounded box draw type, so an active flap counts
        // nine and an inactive one zero.
        const FSlateWindowElementList List = PaintAt(Flap->GetChildAt(0), FVector2D(276.0, 116.0));
        int32 Count = 0;
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            Count += Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox ? 1 : 0;
        }
        return Count;
    }

    // The layout file's saved copy, apart for each test.
    FTemporaryFolder SavedFolder;
    // Must be declared after SavedFolder, whose path it reads while being constructed. Destruction
    // runs in reverse, so the variable's scope ends before the folder goes.
    FScopedEnvironmentVariable SavedDir{"VERTIGYRO_SAVED_DIR", SavedFolder.Path()};
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FTestWorld World{false};
    // Null until the first Build, or until a test assigns its own.
    UVertigyroHangarArt* Art = nullptr;
    AFlapWatchedPawn* Pawn = nullptr;
};
} // namespace

// FlapScale is Scale divided by the text scale, with a floor of 0.5, and the text scale itself has
// a floor of 0.1. LayoutScale is the product of the two results. For 0.2 at text scale 2: 0.2 / 2
// = 0.1 rises to 0.5, and 0.5 x 2 gives a layout scale of 1.
TEST_F(SVertigyroToolFlapsTest, ScalesFollowTheHudScaleWithTheirFloors)
{
    struct FScaleCase
    {
        float Scale;
        float TextScale;
        float FlapScale;
        float LayoutScale;
        float ClampedTextScale;
    };
    // The last row shows the text floor: 0.05 becomes 0.1, so the flap scale is 1 / 0.1 = 10 and
    // the layout scale returns to 1.
    const FScaleCase Cases[] = {
        {3.0f, 1.5f, 2.0f, 3.0f, 1.5f},
        {0.2f, 1.0f, 0.5f, 0.5f, 1.0f},
        {0.2f, 2.0f, 0.5f, 1.0f, 2.0f},
        {1.0f, 0.05f, 10.0f, 1.0f, 0.1f},
    };
    for (const FScaleCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Scale << " at HUD scale " << Case.TextScale);
        const auto Flaps = Build(Case.Scale, Case.TextScale);
        EXPECT_FLOAT_EQ(Flaps->GetFlapScale(), Case.FlapScale);
        EXPECT_FLOAT_EQ(Flaps->GetLayoutScale(), Case.LayoutScale);
        EXPECT_FLOAT_EQ(Flaps->GetTextScale(), Case.ClampedTextScale);
    }

    // At LayoutScale 3 and TextScale 1.5 the flap art grows by 3, labels by 1.5 only.
    const auto Flaps = Build(3.0f, 1.5f);
    // Painting lays the widgets out; PaintedRect below reads the result. The flap art is 138 x 58
    // pixels, hence 414 x 174 at a layout scale of 3.
    const FSlateWindowElementList List = PaintAt(Flaps, FVector2D(800.0, 1200.0));
    const FSlateRect Flap = PaintedRect(Flaps->GetFlaps()[BucketFlap]);
    EXPECT_FLOAT_EQ(Flap.Right - Flap.Left, 414.0f);
    EXPECT_FLOAT_EQ(Flap.Bottom - Flap.Top, 174.0f);
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    const std::shared_ptr<STextBlock> Label = Flaps->MakeFlapLabel(FText::FromString("CLEAR"), 11.0f);
    // The centre is given in art pixels and the box size in text units: 120 x 20 becomes 180 x 30
    // at text scale 1.5, while the centre lands at 176.5 x 3 = 529.5 and 35 x 3 = 105.
    Flaps->AddCenteredLabelSlot(*Canvas, 176.5f, 35.0f, 120.0f, 20.0f, Label);
    PaintAt(Canvas, FVector2D(800.0, 200.0));
    const FSlateRect Placed = PaintedRect(Label);
    EXPECT_FLOAT_EQ(Placed.Right - Placed.Left, 180.0f);
    EXPECT_FLOAT_EQ(Placed.Bottom - Placed.Top, 30.0f);
    EXPECT_FLOAT_EQ((Placed.Left + Placed.Right) / 2.0f, 176.5f * 3.0f) << "placed by LayoutScale, centred";
    EXPECT_FLOAT_EQ((Placed.Top + Placed.Bottom) / 2.0f, 35.0f * 3.0f);
    // 11 x 1.5 = 16.5 rounds half up; a tiny label stays at size 1.
    EXPECT_EQ(Label->GetFont().Size, 17.0f);
    // 0.3 x 1.5 = 0.45 would round to 0, so the floor of 1 decides.
    EXPECT_EQ(Flaps->MakeFlapLabel(FText(), 0.3f)->GetFont().Size, 1.0f);
}

// The registration order is also the order in which calibration steps from one element to the
// next, so moving an element in the build changes what Previous and Next select.
TEST_F(SVertigyroToolFlapsTest, ElementsRegisterInBuildOrderAtTheirDefaultPlaces)
{
    const auto Flaps = Build();
    std::vector<std::string> Expected = {"Dispatch_PrevService", "Dispatch_ServiceBox", "Dispatch_NextService",
                                         "Dispatch_DispatchBtn", "Dispatch_ClearBtn",   "Vuvede_MissileBtn",
                                         "Vuvede_GunBtn",        "Button_Raise bucket", "Button_Lower bucket",
                                         "Button_Dump bucket",   "Button_Water cannon"};
    // The gauge cells belong to the bucket flap and therefore register between its last button and
    // the megaphone.
    for (int32 Cell = 0; Cell < 11; ++Cell)
    {
        Expected.push_back("WaterGauge_" + std::to_string(Cell));
    }
    Expected.insert(Expected.end(),
                    {"Button_Megaphone", "Button_Raise harness", "Button_Lower harness", "Button_Fire tear gas"});
    for (int32 Lamp = 0; Lamp < 10; ++Lamp)
    {
        Expected.push_back("CanisterLamp_" + std::to_string(Lamp));
    }
    std::vector<std::string> Registered;
    for (const FVertigyroFlapElement& Element : Flaps->GetElementRects())
    {
        Registered.push_back(Element.Name);
    }
    EXPECT_EQ(Registered, Expected);

    // Slot = ((x + offset) L, (y + offset) L, w scale L, h scale L) at L = 2, with the defaults'
    // single-precision values.
    struct FSlotCase
    {
        const char* Name;
        double Left;
        double Top;
        double Width;
        double Height;
    };
    const FSlotCase Cases[] = {
        {"Button_Megaphone", 77.0, 9.0 - double(0.5655175f), 25.0, 31.0},
        {"Button_Lower bucket", 102.0 + double(4.3586226f), 24.0 + double(0.2f), 17.0, 15.0},
        {"Button_Water cannon", 10.0 + double(1.131035f), 14.0, 22.0, 22.0},
        {"CanisterLamp_7", 42.0 + double(0.19999999f), 25.0 - double(0.2f), 4.0 * double(1.1f), 4.0 * double(1.1f)},
        {"CanisterLamp_4", 66.0 + double(1.031035f), 12.0, 4.0 * double(1.1f), 4.0 * double(1.1f)},
        {"WaterGauge_3", 31.0, 43.0, 5.0, 10.0},
        {"Dispatch_NextService", 104.0, 12.0, 15.0, 17.0 * double(0.79999995f)},
        {"Dispatch_ClearBtn", 168.0, 4.0, 17.0, 24.0},
        {"Vuvede_GunBtn", 74.0, 4.0, 17.0, 24.0},
    };
    for (const FSlotCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FConstraintCanvasSlot* const Slot = Flaps->FindElementSlot(Case.Name);
        ASSERT_NE(Slot, nullptr);
        // The margin holds a position and a size, not four edges: Right is the width and Bottom
        // the height. For the megaphone button these are 50 and 62, from 25 x 31 pixels at L = 2.
        const FMargin Offset = Slot->OffsetAttr.Get();
        EXPECT_FLOAT_EQ(Offset.Left, static_cast<float>(Case.Left * 2.0));
        EXPECT_FLOAT_EQ(Offset.Top, static_cast<float>(Case.Top * 2.0));
        // The element's scale stretches only the size and leaves the top left corner in place: a
        // lamp is 4 x 1.1 x 2 = 8.8 units wide.
        EXPECT_FLOAT_EQ(Offset.Right, static_cast<float>(Case.Width * 2.0));
        EXPECT_FLOAT_EQ(Offset.Bottom, static_cast<float>(Case.Height * 2.0));
        EXPECT_EQ(std::static_pointer_cast<SVertigyroCalibratableBox>(Slot->GetWidget())->GetElementName(), Case.Name);
    }

    // The defaults ignore case, and lamp 7's x is the float below 0.2, not 0.2.
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementOffset("button_MEGAPHONE"), FVector2D(0.0, double(-0.5655175f)));
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementOffset("CanisterLamp_7").X, double(0.19999999f));
    // Guards the literal itself: rounding it to 0.2 in the source would change the stored double
    // and with it the exact comparisons of offsets.
    EXPECT_NE(SVertigyroToolFlaps::GetDefaultElementOffset("CanisterLamp_7").X, double(0.2f));
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementOffset("Dispatch_ServiceBox"), FVector2D(0.0, 0.0));
    // The default goes by the lamp name, not by the number of lamps: 12 is past the ten that are
    // built and still gets 1.1.
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementScale("canisterlamp_12"), FVector2D(double(1.1f), double(1.1f)));
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementScale("Dispatch_NextService"), FVector2D(1.0, double(0.79999995f)));
    // The two literals are neighbouring but distinct floats, so the default height cannot be
    // shortened to 0.8 without failing the exact check above.
    EXPECT_LT(double(0.79999995f), double(0.8f));
    EXPECT_EQ(SVertigyroToolFlaps::GetDefaultElementScale("Button_Megaphone"), FVector2D(1.0, 1.0));
}

// A flap shows when the career mask or the granted mask holds one of its tools. Visibility is
// worked out when asked for, so the cases change only the pawn and never rebuild the flaps.
TEST_F(SVertigyroToolFlapsTest, EachFlapShowsWhileItsEquipmentIsCarriedAndTheOthersCloseUp)
{
    const auto Flaps = Show();
    const std::vector<std::shared_ptr<SWidget>>& Stack = Flaps->GetFlaps();
    ASSERT_EQ(Stack.size(), FlapCount);
    struct FEquipmentCase
    {
        const char* Name;
        int32 Career;
        int32 Granted;
        // In the order bucket, megaphone, harness, tear gas.
        std::vector<bool> Shown;
    };
    // In the third row career bit 0x2 brings the megaphone and granted bit 0x8 the tear gas flap,
    // so the two masks are combined. The bucket flap answers to two bits, 0x1 for the bucket and
    // 0x10 for the cannon.
    const FEquipmentCase Cases[] = {
        {"bucket and harness", 0x1 | 0x4, 0, {true, false, true, false}},
        {"the cannon alone shows the water flap", 0x10, 0, {true, false, false, false}},
        {"a granted launcher counts", 0x2, 0x8, {false, true, false, true}},
        {"bits past the five tools count for nothing", 0x20, 0x40, {false, false, false, false}},
    };
    for (const FEquipmentCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->EquipmentState.CareerEquipmentMask = Case.Career;
        Pawn->EquipmentState.DebugGrantedEquipmentMask = Case.Granted;
        std::vector<std::shared_ptr<SWidget>> Visible;
        // Gathers only the children that take part in layout, in stack order, so the comparison
        // below covers both the choice of flaps and their order.
        Flaps->GatherVisibleChildren(Visible);
        // The dispatch flap always shows; the weapon flap waits for an armed type.
        std::vector<std::shared_ptr<SWidget>> Expected = {Stack[DispatchFlap]};
        EXPECT_EQ(Stack[VuvedeFlap]->GetVisibility(), EVisibility::Collapsed);
        for (std::size_t Index = 0; Index < Case.Shown.size(); ++Index)
        {
            const std::shared_ptr<SWidget>& Flap = Stack[BucketFlap + Index];
            EXPECT_EQ(Flap->GetVisibility(),
                      Case.Shown[Index] ? EVisibility::SelfHitTestInvisible : EVisibility::Collapsed)
                << Index;
            if (Case.Shown[Index])
            {
                Expected.push_back(Flap);
            }
        }
        EXPECT_EQ(Visible, Expected);
    }

    // Bucket and harness: the bucket flap moves up under the dispatch flap and the harness flap
    // under it, 12 units apart, all flush with the right edge.
    Pawn->EquipmentState = {0x1 | 0x4, 0, 0, 0};
    // Lays the stack out with the new equipment; without it the rectangles would be those of the
    // paint made by Show.
    Frame();
    const FSlateRect Dispatch = PaintedRect(Stack[DispatchFlap]);
    const FSlateRect Bucket = PaintedRect(Stack[BucketFlap]);
    const FSlateRect Harness = PaintedRect(Stack[HarnessFlap]);
    EXPECT_FLOAT_EQ(Dispatch.Top, 0.0f);
    // The dispatch flap is 232 pixels wide, wider than the 138 of the bucket flap, which is why
    // the shared right edge is checked separately.
    EXPECT_FLOAT_EQ(Dispatch.Right - Dispatch.Left, 464.0f);
    // One flap height, 58 x 2 = 116, plus the gap of 12 gives 128; the harness flap follows at
    // twice that, 256. The collapsed weapon and megaphone flaps leave no gap behind.
    EXPECT_FLOAT_EQ(Bucket.Top, 116.0f + 12.0f);
    EXPECT_FLOAT_EQ(Harness.Top, 2.0f * (116.0f + 12.0f));
    EXPECT_FLOAT_EQ(Harness.Right, Bucket.Right);
    EXPECT_FLOAT_EQ(Dispatch.Right, Bucket.Right);

    Flaps->ToggleFlapCalibration();
    for (std::size_t Index = VuvedeFlap; Index < Stack.size(); ++Index)
    {
        EXPECT_EQ(Stack[Index]->GetVisibility(), EVisibility::SelfHitTestInvisible) << "calibration shows every flap";
    }
    // Calibration has to be off again here, as it would keep the flaps visible and hide the effect
    // of losing the pawn.
    Flaps->ToggleFlapCalibration();
    DestroyPawn();
    for (std::size_t Index = VuvedeFlap; Index < Stack.size(); ++Index)
    {
        EXPECT_EQ(Stack[Index]->GetVisibility(), EVisibility::Collapsed) << "no pawn, no flaps but the dispatch flap";
    }
    EXPECT_TRUE(Stack[DispatchFlap]->GetVisibility().IsVisible());
}

// Lit lamps count the used canisters: 10 minus the career and granted rounds together, held
// between 0 and 10. With 1 + 2 rounds that is 7, and lamps 0 to 6 light. Twelve rounds would give
// -2 and light none; -4 would give 14 and light all ten.
TEST_F(SVertigyroToolFlapsTest, CanisterLampsLightForTheUsedCanisters)
{
    const auto Flaps = Build();
    struct FRoundsCase
    {
        int32 Career;
        int32 Granted;
        int32 Lit;
    };
    const FRoundsCase Cases[] = {{3, 0, 7}, {1, 2, 7}, {12, 0, 0}, {10, 0, 0}, {0, 0, 10}, {-4, 0, 10}};
    for (const FRoundsCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Career << " + " << Case.Granted << " rounds");
        Pawn->EquipmentState.CareerTearGasRounds = Case.Career;
        Pawn->EquipmentState.DebugTearGasRounds = Case.Granted;
        const std::vector<EVisibility> Lamps = LampVisibilities(*Flaps);
        // An unlit lamp is Hidden and so keeps its place, while without a pawn the lamps are
        // Collapsed.
        for (int32 Lamp = 0; Lamp < 10; ++Lamp)
        {
            EXPECT_EQ(Lamps[static_cast<std::size_t>(Lamp)],
                      Lamp < Case.Lit ? EVisibility::HitTestInvisible : EVisibility::Hidden)
                << Lamp;
        }
    }
    Flaps->ToggleFlapCalibration();
    // Calibration lights the whole row whatever the rounds are, so that each lamp can be seen and
    // placed. The last case left -4 rounds in place.
    EXPECT_EQ(LampVisibilities(*Flaps), std::vector<EVisibility>(10, EVisibility::HitTestInvisible));
    Flaps->ToggleFlapCalibration();
    DestroyPawn();
    EXPECT_EQ(LampVisibilities(*Flaps), std::vector<EVisibility>(10, EVisibility::Collapsed));
}

// The lamp's picture is chosen while the flaps are built, so each stage deletes a file, takes a
// new art object and builds new flaps.
TEST_F(SVertigyroToolFlapsTest, LampsTakeTheReplacementPictureThenTheButtonBitmapThenNone)
{
    const auto LampTexture = [](const SVertigyroToolFlaps& Flaps)
    {
        const std::shared_ptr<SWidget> Lamp = ContentOf(Flaps, "CanisterLamp_0");
        // Null covers both a lamp that was never registered and one that paints nothing; the first
        // assertion of each stage keeps two nulls from comparing equal.
        return Lamp ? TextureDrawnBy(Lamp) : nullptr;
    };
    const auto WithReplacement = Build();
    ASSERT_NE(LampTexture(*WithReplacement), nullptr);
    EXPECT_EQ(LampTexture(*WithReplacement), Art->GetBrush("red-light.png", true)->GetTexture());

    std::filesystem::remove(Folders.SlateFile("red-light.png"));
    Art = MakeArt();
    const auto WithBitmap = Build();
    ASSERT_NE(LampTexture(*WithBitmap), nullptr);
    // The second choice is a 4 x 4 pixel cut from the button bitmap, the unscaled size of a lamp's
    // slot.
    EXPECT_EQ(LampTexture(*WithBitmap), Art->GetSubRectBrush("FLAPBTN1.BMP", {34, 4, 38, 8}, true)->GetTexture());

    std::filesystem::remove(Folders.InstallFile("BMP/FLAPBTN1.BMP"));
    Art = MakeArt();
    const auto Without = Build();
    // With neither picture the lamps are not created at all, so the name is missing from the
    // element list rather than present and empty.
    EXPECT_EQ(Without->FindElementRect("CanisterLamp_0"), nullptr);
    EXPECT_NE(Without->FindElementRect("Button_Fire tear gas"), nullptr) << "the button stays usable";
    EXPECT_EQ(Without->GetFlaps().size(), FlapCount);
}

// The digits are the frames from full (0) over partly filled (1) to empty (2). The expected
// strings fit one boundary cell at the whole part of level x 11: 774 of 1548 is 0.5, 0.5 x 11 =
// 5.5, so cells 0 to 4 show 0, cell 5 shows 1 and the rest show 2.
TEST_F(SVertigyroToolFlapsTest, WaterGaugeShowsTheBucketLevelInElevenCells)
{
    Pawn->HelicopterTuning.MaxLoadPounds = 1548;
    const auto Flaps = Build();
    struct FWaterCase
    {
        int32 Pounds;
        const char* Frames;
    };
    // At level 0 the boundary is cell 0, so an empty bucket still shows a 1 first; at full load it
    // falls past the last cell and all eleven show 0. A negative weight counts as empty.
    const FWaterCase Cases[] = {{774, "00000122222"}, {0, "12222222222"}, {1548, "00000000000"}, {-20, "12222222222"}};
    for (const FWaterCase& Case : Cases)
    {
        Pawn->BucketWaterPounds = Case.Pounds;
        EXPECT_EQ(GaugeFrames(*Flaps), Case.Frames) << Case.Pounds << " lb";
    }
    Flaps->ToggleFlapCalibration();
    EXPECT_EQ(GaugeFrames(*Flaps), "00000000000") << "calibration shows the first frame";
    Flaps->ToggleFlapCalibration();
    DestroyPawn();
    EXPECT_EQ(GaugeFrames(*Flaps), "12222222222") << "without a pawn the gauge is empty";

    // Without the gauge's first frame there is no gauge; the flap keeps its buttons.
    std::filesystem::remove(Folders.InstallFile("BMP/WATERGGE.BMP"));
    Art = MakeArt();
    const auto Without = Build();
    EXPECT_EQ(Without->FindElementRect("WaterGauge_0"), nullptr);
    EXPECT_NE(Without->FindElementRect("Button_Dump bucket"), nullptr);
}

TEST_F(SVertigyroToolFlapsTest, GlowIsNineOutlinesFromTheEdgeOutwards)
{
    // Wraps an image without a picture, so the content adds nothing that could be mistaken for an
    // outline.
    const auto Glow = SNew(SVertigyroToolGlow).IsActive(true)[SNew(SImage)];
    EXPECT_EQ(Glow->GetVisibility(), EVisibility::SelfHitTestInvisible);
    const FSlateWindowElementList List = PaintAt(Glow, FVector2D(100.0, 50.0));
    std::vector<const FSlateDrawElement*> Outlines;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
        // Looks only at rounded boxes, the draw type of the outlines, and keeps them in paint
        // order.
        if (Element.Brush.DrawAs == ESlateBrushDrawType::RoundedBox)
        {
            Outlines.push_back(&Element);
        }
    }
    ASSERT_EQ(Outlines.size(), 9u);
    int32 LastLayer = -1;
    for (std::size_t Index = 0; Index < Outlines.size(); ++Index)
    {
        const FSlateDrawElement& Outline = *Outlines[Index];
        // The widest ring is painted first and the narrow bright one last, so the paint index runs
        // opposite to the ring number.
        const int32 Ring = 8 - static_cast<int32>(Index);
        SCOPED_TRACE(Ring);
        const float Width = 3.0f * static_cast<float>(Ring) + 2.5f;
        // The box edge plus half the line width is 3 for each ring, so the rings share one centre
        // line and differ in thickness. Ring 0 is 2.5 wide and starts 1.75 inside the widget; ring
        // 8 is 26.5 wide and starts at -10.25, outside it.
        const double Inset = 3.0 - Width / 2.0;
        EXPECT_FLOAT_EQ(Outline.Brush.OutlineSettings.Width, Width);
        EXPECT_FLOAT_EQ(static_cast<float>(Outline.Brush.OutlineSettings.CornerRadii.X), Width / 2.0f + 6.0f);
        const FLinearColor Color = Outline.Brush.OutlineSettings.Color.GetSpecifiedColor();
        // The alpha falls with the ring: 0.85 for ring 0, 0.26 for ring 1 and 0.26 / 8 = 0.0325
        // for ring 8. The overlapping rings add up to a glow that fades outwards.
        EXPECT_FLOAT_EQ(Color.A, Ring == 0 ? 0.85f : 0.26f / static_cast<float>(Ring));
        EXPECT_FLOAT_EQ(Color.R, 1.0f);
        EXPECT_FLOAT_EQ(Color.G, 0.65f);
        EXPECT_FLOAT_EQ(Color.B, 0.12f);
        EXPECT_EQ(Outline.Brush.TintColor.GetSpecifiedColor().A, 0.0f) << "no fill";
        const FVector2D TopLeft = Outline.Transform.TransformPoint(FVector2D());
        EXPECT_NEAR(TopLeft.X, Inset, 1e-5);
        EXPECT_NEAR(TopLeft.Y, Inset, 1e-5);
        // The negative inset of the outer rings makes them larger than the widget: ring 8 is 100 +
        // 20.5 = 120.5 units wide.
        EXPECT_NEAR(Outline.LocalSize.X, 100.0 - 2.0 * Inset, 1e-5);
        EXPECT_NEAR(Outline.LocalSize.Y, 50.0 - 2.0 * Inset, 1e-5);
        EXPECT_GT(Outline.Layer, LastLayer) << "each on the next layer, over the content";
        LastLayer = Outline.Layer;
    }
    EXPECT_TRUE(PaintAt(SNew(SVertigyroToolGlow).IsActive(false)[SNew(SImage)], FVector2D(100.0, 50.0))
                    .GetDrawElements()
                    .empty());

    // The active tool's flap glows while that tool is available.
    const auto Flaps = Build();
    struct FGlowCase
    {
        const char* Name;
        EVertigyroHelicopterTool Tool;
        int32 Career;
        int32 TypeIndex;
        // Expected number of outlines for each flap, in stack order.
        std::vector<int32> Outlines;
    };
    using enum EVertigyroHelicopterTool;
    // The missile and gun depend on the helicopter type and not on the equipment mask, while the
    // other tools need their bit. An active weapon on an unarmed type counts as the bucket, so the
    // bucket flap lights instead of none.
    const FGlowCase Cases[] = {
        {"tear gas", TearGas, EveryTool, 0, {0, 0, 0, 0, 0, 9}},
        {"the cannon lights the water flap", WaterCannon, EveryTool, 0, {0, 0, 9, 0, 0, 0}},
        {"the harness", RescueHarness, EveryTool, 0, {0, 0, 0, 0, 9, 0}},
        {"a tool not carried glows nowhere", TearGas, 0x1, 0, {0, 0, 0, 0, 0, 0}},
        {"the missile lights the weapon flap", VuvedeMissile, EveryTool, VuvedeType, {0, 9, 0, 0, 0, 0}},
        {"so does the gun, with no tool carried", VuvedeMachineGun, 0, VuvedeType, {0, 9, 0, 0, 0, 0}},
        {"an unarmed type falls back to the bucket", VuvedeMachineGun, EveryTool, 0, {0, 0, 9, 0, 0, 0}},
    };
    for (const FGlowCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->EquipmentState.CareerEquipmentMask = Case.Career;
        Pawn->ActiveHelicopterTypeIndex = Case.TypeIndex;
        Pawn->SelectedTool = Case.Tool;
        std::vector<int32> Counted;
        for (const std::shared_ptr<SWidget>& Flap : Flaps->GetFlaps())
        {
            Counted.push_back(CountGlowOutlines(Flap));
        }
        EXPECT_EQ(Counted, Case.Outlines);
    }
}

// A press is checked against the pawn's equipment or type, while a release is not. Otherwise
// losing a tool with the button held would leave its action running, so the release calls below
// are expected with and without the tool.
TEST_F(SVertigyroToolFlapsTest, PressesWorkTheToolsAndReleasesAlwaysStopThem)
{
    using enum EVertigyroFlapButton;
    struct FHandlerCase
    {
        EVertigyroFlapButton Kind;
        int32 TypeIndex;
        std::vector<std::string> Press;
        std::vector<std::string> Release;
        // Winch input after the press: direction, harness.
        int32 Direction;
        bool bHarness;
    };
    // Water cannon and bucket dump have start and stop calls of their own. The winch buttons make
    // no recorded call and only set the held direction, 1 for up and -1 for down. The last three
    // go through the primary tool and must select it first.
    const FHandlerCase Cases[] = {
        {WaterCannon, 0, {"StartWaterCannon"}, {"StopWaterCannon"}, 0, false},
        {DumpBucket, 0, {"StartBucketDump"}, {"StopBucketDump"}, 0, false},
        {RaiseBucket, 0, {}, {}, 1, false},
        {LowerBucket, 0, {}, {}, -1, false},
        {RaiseHarness, 0, {}, {}, 1, true},
        {LowerHarness, 0, {}, {}, -1, true},
        {FireTearGas, 0, {"StartPrimaryToolUse"}, {"StopPrimaryToolUse"}, 0, false},
        {FireMissile, VuvedeType, {"StartPrimaryToolUse"}, {"StopPrimaryToolUse"}, 0, false},
        {MachineGun, VuvedeType, {"StartPrimaryToolUse"}, {"StopPrimaryToolUse"}, 0, false},
    };
    const auto Flaps = Build();
    for (const bool bAvailable : {true, false})
    {
        for (const FHandlerCase& Case : Cases)
        {
            SCOPED_TRACE(testing::Message()
                         << GetFlapButtonDisplayName(Case.Kind) << (bAvailable ? "" : " without the tool"));
            // Without the tool means both an empty mask and type 0, because the missile and gun
            // are not governed by the mask.
            Pawn->ActiveHelicopterTypeIndex = bAvailable ? Case.TypeIndex : 0;
            Pawn->EquipmentState.CareerEquipmentMask = bAvailable ? EveryTool : 0;
            // A known starting tool that none of the cases selects, so any change of selection
            // shows.
            Pawn->SetSelectedTool(EVertigyroHelicopterTool::Megaphone);
            Pawn->SetWinchHeldInput(false, 0);
            // Any value other than 0 would do; it only has to show whether the press cleared it.
            Pawn->WinchState.PendingCommand = 5;
            Pawn->Calls.clear();

            Flaps->OnToolButtonPressed(Case.Kind);
            EXPECT_EQ(Pawn->Calls, bAvailable ? Case.Press : std::vector<std::string>());
            EXPECT_EQ(Pawn->WinchDirectionInput, bAvailable ? Case.Direction : 0);
            EXPECT_EQ(Pawn->bWinchHarnessInput, bAvailable && Case.bHarness);
            EXPECT_EQ(Pawn->WinchState.PendingCommand, bAvailable && Case.Direction != 0 ? 0 : 5)
                << "a held direction drops the pending toggle";
            // Only buttons that fire through the primary tool change the selection; the water
            // cannon and the dump work while another tool stays selected.
            const bool bSelects = bAvailable && !Case.Press.empty() && Case.Press[0] == "StartPrimaryToolUse";
            EXPECT_EQ(Pawn->GetSelectedTool(),
                      bSelects ? GetFlapButtonTool(Case.Kind) : EVertigyroHelicopterTool::Megaphone);

            // A release needs no tool: it stops whatever a press started.
            Pawn->Calls.clear();
            // Set by hand so that the release has something to clear: a winch button must bring it
            // to 0, and another button must leave it at 1.
            Pawn->WinchDirectionInput = 1;
            Flaps->OnToolButtonReleased(Case.Kind);
            EXPECT_EQ(Pawn->Calls, Case.Release);
            const bool bWinch = Case.Direction != 0;
            EXPECT_EQ(Pawn->WinchDirectionInput, bWinch ? 0 : 1);
            if (bWinch)
            {
                // The release stops the movement but still names the winch load of its button,
                // harness or bucket.
                EXPECT_EQ(Pawn->bWinchHarnessInput, Case.bHarness);
            }
        }
    }

    // A gone pawn is never touched (the checked build would stop on it).
    DestroyPawn();
    // There is nothing left to compare; the calls pass by returning. They cover the press path, a
    // release with its own stop call, and a release through the primary tool.
    Flaps->OnToolButtonPressed(WaterCannon);
    Flaps->OnToolButtonReleased(WaterCannon);
    Flaps->OnToolButtonReleased(FireTearGas);
}

// The tool button itself draws nothing, because its normal look is part of the flap bitmap. A
// separate picture beneath it becomes visible while it is held.
TEST_F(SVertigyroToolFlapsTest, ClickingAButtonShowsItsPressedPictureWhileHeld)
{
    const auto Flaps = Show();
    const std::shared_ptr<SWidget> Inner = ContentOf(*Flaps, "Button_Water cannon");
    ASSERT_EQ(Inner->GetNumChildren(), 2) << "the pressed picture under the button";
    const std::shared_ptr<SWidget> Picture = Inner->GetChildAt(0);
    const auto Button = std::static_pointer_cast<SButton>(Inner->GetChildAt(1));
    EXPECT_FALSE(Button->SupportsKeyboardFocus());
    EXPECT_EQ(Button->GetToolTipText().ToString(), "Water cannon");
    EXPECT_EQ(Picture->GetVisibility(), EVisibility::Hidden);

    // Real mouse input goes to the middle of the button as last painted, so hit testing is part of
    // the check.
    const FSlateRect Hit = PaintedRect(Button);
    const double X = (Hit.Left + Hit.Right) / 2.0;
    const double Y = (Hit.Top + Hit.Bottom) / 2.0;
    Press(X, Y);
    EXPECT_EQ(Pawn->Calls, std::vector<std::string>{"StartWaterCannon"});
    EXPECT_EQ(Picture->GetVisibility(), EVisibility::HitTestInvisible);
    // The picture stands at (PressedPos - Rect) L in the button's element, with the source's size.
    Frame();
    const FSlateRect Placed = PaintedRect(Picture);
    const FSlateRect Flap = PaintedRect(Flaps->GetFlaps()[BucketFlap]);
    // The picture's own place is (11, 15) on the flap, and it moves with the button's default x
    // offset: (11 + 1.131035) x 2 is about 24.26.
    EXPECT_NEAR(Placed.Left - Flap.Left, (11.0 + double(1.131035f)) * 2.0, 1e-3);
    EXPECT_NEAR(Placed.Top - Flap.Top, 15.0 * 2.0, 1e-3);
    EXPECT_NEAR(Placed.Right - Placed.Left, 20.0 * 2.0, 1e-3);
    // The picture is 20 x 29 pixels and is not squeezed into the 22 x 22 button, so it reaches
    // below it.
    EXPECT_NEAR(Placed.Bottom - Placed.Top, 29.0 * 2.0, 1e-3);
    Release(X, Y);
    EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"StartWaterCannon", "StopWaterCannon"}));
    EXPECT_EQ(Picture->GetVisibility(), EVisibility::Hidden);
    Flaps->ToggleFlapCalibration();
    EXPECT_EQ(Picture->GetVisibility(), EVisibility::HitTestInvisible) << "calibration shows every pressed picture";

    // Every style the flaps made is kept: the eight tool buttons draw nothing themselves, the six
    // art buttons of the dispatch and weapon flaps draw their pictures.
    ASSERT_EQ(Flaps->GetButtonStyles().size(), 14u);
    int32 Invisible = 0;
    for (const std::shared_ptr<FButtonStyle>& Style : Flaps->GetButtonStyles())
    {
        const bool bDrawsNothing = Style->Normal.DrawAs == ESlateBrushDrawType::NoDrawType;
        Invisible += bDrawsNothing ? 1 : 0;
        // A style either draws in both states or in neither; a mix would show a second pressed
        // picture on top of the flaps' own.
        EXPECT_EQ(Style->Pressed.DrawAs == ESlateBrushDrawType::NoDrawType, bDrawsNothing);
        EXPECT_EQ(Style->NormalPadding.Left, 0.0f);
    }
    EXPECT_EQ(Invisible, 8);
}

// The button works as a toggle on press, and the release is ignored so that a normal click does
// not close the menu it has just opened. Keyboard focus must stay where it was through both
// presses.
TEST_F(SVertigyroToolFlapsTest, TheMegaphoneButtonOpensAndClosesItsMenuWithoutTakingFocus)
{
    const auto Flaps = Show();
    const std::shared_ptr<SMenuAnchor>& Anchor = Flaps->GetMegaphoneMenuAnchor();
    ASSERT_NE(Anchor, nullptr);
    // The strip under the button: (77, 40) on the megaphone flap, 25 wide and one art pixel high.
    const FSlateRect Strip = PaintedRect(Anchor);
    const FSlateRect Flap = PaintedRect(Flaps->GetFlaps()[MegaphoneFlap]);
    EXPECT_FLOAT_EQ(Strip.Left - Flap.Left, 154.0f);
    // 40 x 2 = 80 exactly: the strip stays at the unshifted lower edge of the button, 9 + 31, and
    // does not take over the button's default offset of about -0.57.
    EXPECT_FLOAT_EQ(Strip.Top - Flap.Top, 80.0f);
    EXPECT_FLOAT_EQ(Strip.Right - Strip.Left, 50.0f);
    EXPECT_FLOAT_EQ(Strip.Bottom - Strip.Top, 2.0f);

    // Something outside the flaps has to hold the focus first, or there would be no focus for the
    // menu to take.
    const std::shared_ptr<SButton> Focused = Place(SNew(SButton), 910, 0, 20, 20);
    Frame();
    App().SetKeyboardFocus(Focused, EFocusCause::SetDirectly);
    Flaps->OnToolButtonPressed(EVertigyroFlapButton::Megaphone);
    EXPECT_TRUE(Anchor->IsOpen());
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Focused);
    Flaps->OnToolButtonReleased(EVertigyroFlapButton::Megaphone);
    EXPECT_TRUE(Anchor->IsOpen()) << "a release does nothing";
    Flaps->OnToolButtonPressed(EVertigyroFlapButton::Megaphone);
    EXPECT_FALSE(Anchor->IsOpen());
    EXPECT_EQ(App().GetKeyboardFocusedWidget(), Focused);

    // Leaves only the bucket, so the press has to check the equipment before it opens anything.
    Pawn->EquipmentState.CareerEquipmentMask = 0x1;
    Flaps->OnToolButtonPressed(EVertigyroFlapButton::Megaphone);
    EXPECT_FALSE(Anchor->IsOpen()) << "no megaphone, no menu";
}

// Each successful call adds one entry to GetButtonStyles(), so the size of that list tells whether
// a style was made and its last entry is the one just built.
TEST_F(SVertigyroToolFlapsTest, ArtButtonsTakeTheirPicturesAndFallBackWithout)
{
    const auto Flaps = Build();
    const std::size_t Before = Flaps->GetButtonStyles().size();
    const auto Arrow = Flaps->MakeArtButton("FLAPBTN0.BMP", {0, 14, 17, 29}, {17, 14, 34, 29},
                                            VertigyroArtRotation::Clockwise, FOnClicked(), FText::FromString("Left"));
    ASSERT_EQ(Flaps->GetButtonStyles().size(), Before + 1);
    const FButtonStyle& Style = *Flaps->GetButtonStyles().back();
    EXPECT_EQ(
        Style.Normal.GetTexture(),
        Art->GetSubRectBrush("FLAPBTN0.BMP", {0, 14, 17, 29}, true, VertigyroArtRotation::Clockwise)->GetTexture());
    // Hovering does not change the picture; only a press does.
    EXPECT_EQ(Style.Hovered.GetTexture(), Style.Normal.GetTexture());
    EXPECT_EQ(
        Style.Pressed.GetTexture(),
        Art->GetSubRectBrush("FLAPBTN0.BMP", {17, 14, 34, 29}, true, VertigyroArtRotation::Clockwise)->GetTexture());
    EXPECT_FALSE(Arrow->SupportsKeyboardFocus());

    // A pressed picture outside the bitmap falls back to the normal one; no normal picture keeps
    // the default style and makes none.
    Flaps->MakeToolArtButton("FLAPBTN1.BMP", {0, 0, 17, 24}, {100, 0, 117, 24}, EVertigyroFlapButton::MachineGun,
                             FText::FromString("Gun"));
    ASSERT_EQ(Flaps->GetButtonStyles().size(), Before + 2);
    EXPECT_EQ(Flaps->GetButtonStyles().back()->Pressed.GetTexture(),
              Flaps->GetButtonStyles().back()->Normal.GetTexture());
    Flaps->MakeArtButton("MISSING.BMP", {0, 0, 17, 24}, {17, 0, 34, 24}, 0, FOnClicked(), FText());
    EXPECT_EQ(Flaps->GetButtonStyles().size(), Before + 2);

    // The fallback strip: two caps of the harness flap and a private tiled copy of its middle.
    std::shared_ptr<FSlateBrush> Middle;
    const std::shared_ptr<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    // The third argument receives the tiled brush. It is declared before the canvas and so
    // outlives the widgets that paint with it.
    Flaps->AddFlapStrip(*Canvas, 232.0f, Middle);
    ASSERT_NE(Middle, nullptr);
    const FSlateBrush* const Cached = Art->GetSubRectBrush("FLAP2.BMP", {12, 0, 18, 58}, true);
    // Tiling is set on a copy because the art object hands the same cached brush to whoever asks
    // for that cut; changing it there would make the others tile as well.
    EXPECT_NE(Middle.get(), Cached);
    EXPECT_EQ(Cached->Tiling, ESlateBrushTileType::NoTile);
    EXPECT_EQ(Middle->Tiling, ESlateBrushTileType::Horizontal);
    // The cut is 6 x 58 pixels, doubled by L = 2.
    EXPECT_EQ(Middle->ImageSize, FVector2D(12.0, 116.0));
    ASSERT_EQ(Canvas->GetNumChildren(), 3);
    PaintAt(Canvas, FVector2D(464.0, 116.0));
    const FSlateRect Tiled = PaintedRect(Canvas->GetChildAt(1));
    EXPECT_FLOAT_EQ(Tiled.Left, 24.0f);
    // The left cap takes 12 pixels and the right cap 40, leaving 232 - 52 = 180 for the middle. At
    // L = 2 the middle runs from 24 to 384, exactly where the right cap starts, so the pieces meet
    // without a gap.
    EXPECT_FLOAT_EQ(Tiled.Right - Tiled.Left, (232.0f - 52.0f) * 2.0f);
    EXPECT_FLOAT_EQ(PaintedRect(Canvas->GetChildAt(2)).Left, (232.0f - 40.0f) * 2.0f);
}

namespace
{
// Reads the bytes unchanged, so a comparison also covers line ends. A file that does not exist
// reads as empty text.
std::string ReadText(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// The widgets under Root in tree order that are text blocks reading Text.
void FindTexts(const std::shared_ptr<SWidget>& Root, const std::string& Text,
               std::vector<std::shared_ptr<STextBlock>>& Found)
{
    // The whole text has to match, so looking for "CLEAR" does not find a longer label that
    // contains it.
    if (const auto Block = std::dynamic_pointer_cast<STextBlock>(Root); Block && Block->GetText().ToString() == Text)
    {
        Found.push_back(Block);
    }
    for (int32 Index = 0; Index < Root->GetNumChildren(); ++Index)
    {
        FindTexts(Root->GetChildAt(Index), Text, Found);
    }
}

// Collects the panel's value labels in the order of the prefixes, not of the tree. Callers rely on
// that: entry 0 is X and the last is the flap scale.
std::vector<std::string> PanelLabels(const std::shared_ptr<SWidget>& Root)
{
    std::vector<std::string> Labels;
    for (const char* Prefix : {"X: ", "Y: ", "ScaleX: ", "ScaleY: ", "Flap Scale: "})
    {
        // A std::function because the lambda has to call itself by name.
        std::function<void(const std::shared_ptr<SWidget>&)> Visit = [&](const std::shared_ptr<SWidget>& Widget)
        {
            if (const auto Block = std::dynamic_pointer_cast<STextBlock>(Widget);
                Block && Block->GetText().ToString().rfind(Prefix, 0) == 0)
            {
                Labels.push_back(Block->GetText().ToString());
            }
            for (int32 Index = 0; Index < Widget->GetNumChildren(); ++Index)
            {
                Visit(Widget->GetChildAt(Index));
            }
        };
        Visit(Root);
    }
    return Labels;
}

// Uses the rectangle of the last paint, so a Frame must have run since the widget last moved.
FVector2D CentreOf(const std::shared_ptr<SWidget>& Widget)
{
    const FSlateRect Rect = PaintedRect(Widget);
    return FVector2D((Rect.Left + Rect.Right) / 2.0, (Rect.Top + Rect.Bottom) / 2.0);
}

// The calibratable box itself, as the target for drags and the wheel, where ContentOf gives what
// is inside it. The element must be registered.
std::shared_ptr<SWidget> BoxOf(const SVertigyroToolFlaps& Flaps, const char* Element)
{
    return Flaps.FindElementSlot(Element)->GetWidget();
}
} // namespace

// The flap cycles through four entries: fire truck 0, police 1, ambulance 2 and police chase 3.
// The pawn knows only three units, so entry 3 is passed on as unit 1 with the chase flag. Cycling
// wraps at both ends.
TEST_F(SVertigyroToolFlapsTest, TheDispatchArrowsCycleTheServicesAndThePawnsUnitFollows)
{
    const auto Flaps = Show();
    const auto ClickElement = [&](const char* Element)
    {
        // A fresh frame before each click keeps the hit rectangle in step with the layout.
        Frame();
        const FSlateRect Hit = PaintedRect(ContentOf(*Flaps, Element));
        Click((Hit.Left + Hit.Right) / 2.0, (Hit.Top + Hit.Bottom) / 2.0);
    };
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "FIRE TRUCK");

    // Left from the fire truck wraps to the chase entry, which the pawn knows as police.
    ClickElement("Dispatch_PrevService");
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "POLICE (CHASE)");
    EXPECT_EQ(Pawn->SelectedDispatchUnit, 1);
    ClickElement("Dispatch_DispatchBtn");
    ClickElement("Dispatch_NextService");
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "FIRE TRUCK");
    EXPECT_EQ(Pawn->SelectedDispatchUnit, 0);
    // From the fire truck, one step back is the chase entry and the second is the ambulance.
    Flaps->CycleDispatchService(-1);
    Flaps->CycleDispatchService(-1);
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "AMBULANCE");
    EXPECT_EQ(Pawn->SelectedDispatchUnit, 2);
    ClickElement("Dispatch_DispatchBtn");
    ClickElement("Dispatch_ClearBtn");
    // The three dispatch and clear clicks are recorded; the arrows only change the selected unit.
    // The clear button goes to ClearAllDispatchVehicles rather than to a request with the clear
    // flag.
    EXPECT_EQ(Pawn->Calls,
              (std::vector<std::string>{"RequestDispatch 1 chase", "RequestDispatch 2", "ClearAllDispatchVehicles"}));

    // The flap keeps its own choice when the pawn's unit changes elsewhere, and starts from the
    // pawn's unit (never the chase entry).
    Pawn->CycleSelectedDispatchUnit(1);
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "AMBULANCE");
    Pawn->SelectedDispatchUnit = 1;
    // Unit 1 could mean either police entry, and new flaps read it as the plain one.
    EXPECT_EQ(Build()->GetServiceName().ToString(), "POLICE");

    // The tooltips and labels of the flap.
    const auto Tip = [&](const char* Element) { return ContentOf(*Flaps, Element)->GetToolTipText().ToString(); };
    EXPECT_EQ(Tip("Dispatch_PrevService"), "Previous service");
    EXPECT_EQ(Tip("Dispatch_NextService"), "Next service");
    EXPECT_EQ(Tip("Dispatch_DispatchBtn"), "Dispatch the selected service to the spotlight");
    EXPECT_EQ(Tip("Dispatch_ClearBtn"), "Immediately clear all dispatched vehicles");
    for (const char* Label : {"DISPATCH", "CLEAR"})
    {
        std::vector<std::shared_ptr<STextBlock>> Found;
        FindTexts(Flaps, Label, Found);
        EXPECT_EQ(Found.size(), 1u) << Label;
    }

    // Without a pawn the name is empty and every click is handled and does nothing.
    DestroyPawn();
    EXPECT_EQ(Flaps->GetServiceName().ToString(), "");
    // The click counts as handled even though nothing happens, so it is not passed on to whatever
    // lies behind the flap.
    EXPECT_TRUE(Flaps->CycleDispatchService(1).IsEventHandled());
    EXPECT_TRUE(Flaps->DispatchSelectedService().IsEventHandled());
    EXPECT_TRUE(Flaps->ClearDispatchedVehicles().IsEventHandled());
    // Still the ambulance: cycling without a pawn must not move the flap's own choice either.
    EXPECT_EQ(Flaps->GetSelectedService(), 2);
}

// The name is a label of its own beside the service box element, so calibrating the box must not
// drag the text along.
TEST_F(SVertigyroToolFlapsTest, TheServiceNameStaysCentredWhenItsBoxMovesAndTheFlapTakesItsOwnBitmap)
{
    const auto Flaps = Show();
    std::vector<std::shared_ptr<STextBlock>> Names;
    FindTexts(Flaps, "FIRE TRUCK", Names);
    ASSERT_EQ(Names.size(), 1u);
    const FSlateRect Flap = PaintedRect(Flaps->GetFlaps()[DispatchFlap]);
    const auto NameCentre = [&]
    {
        Frame();
        const FSlateRect Name = PaintedRect(Names[0]);
        // Measured from the corner of the dispatch flap; the expected (126, 41) is the point (63,
        // 20.5) on the art at L = 2.
        return FVector2D((Name.Left + Name.Right) / 2.0 - Flap.Left, (Name.Top + Name.Bottom) / 2.0 - Flap.Top);
    };
    EXPECT_EQ(NameCentre(), FVector2D(126.0, 41.0));
    EXPECT_EQ(Names[0]->GetFont().Size, 13.0f);
    Flaps->SetElementOffset("Dispatch_ServiceBox", FVector2D(20.0, 5.0));
    EXPECT_EQ(NameCentre(), FVector2D(126.0, 41.0));

    // A dispatch bitmap of its own replaces the fallback strip's three pieces under the eight
    // buttons, boxes and labels.
    const auto BackgroundPieces = [](const SVertigyroToolFlaps& Built)
    { return Built.GetFlaps()[DispatchFlap]->GetChildAt(0)->GetNumChildren() - 8; };
    EXPECT_EQ(BackgroundPieces(*Flaps), 3);
    // A bitmap of the full flap size, 232 x 58, with one byte for each pixel.
    Folders.WriteBitmap(Folders.InstallFile("BMP/FLAP-dispatch.BMP"), 232, 58, std::vector<uint8>(232 * 58, 70));
    Art = MakeArt();
    EXPECT_EQ(BackgroundPieces(*Build()), 1);
}

// The weapon flap depends on the helicopter type alone; calibration shows it on any type, and
// without a pawn it is gone.
TEST_F(SVertigyroToolFlapsTest, TheWeaponFlapShowsOnAnArmedTypeOrInCalibrationAndFiresItsWeapons)
{
    const auto Flaps = Show();
    const std::shared_ptr<SWidget>& Weapons = Flaps->GetFlaps()[VuvedeFlap];
    EXPECT_EQ(Weapons->GetVisibility(), EVisibility::Collapsed) << "no gun on this type";
    Flaps->ToggleFlapCalibration();
    EXPECT_EQ(Weapons->GetVisibility(), EVisibility::SelfHitTestInvisible);
    Flaps->ToggleFlapCalibration();
    Pawn->ActiveHelicopterTypeIndex = VuvedeType;
    EXPECT_EQ(Weapons->GetVisibility(), EVisibility::SelfHitTestInvisible);
    // The flap was collapsed at the last paint, so its buttons have no usable rectangles until
    // this frame.
    Frame();

    for (const auto& [Element, Tool, Tip] :
         {std::tuple("Vuvede_MissileBtn", EVertigyroHelicopterTool::VuvedeMissile, "Fire a missile"),
          std::tuple("Vuvede_GunBtn", EVertigyroHelicopterTool::VuvedeMachineGun, "Hold to fire the machine gun")})
    {
        SCOPED_TRACE(Element);
        const auto Button = std::static_pointer_cast<SButton>(ContentOf(*Flaps, Element));
        EXPECT_EQ(Button->GetToolTipText().ToString(), Tip);
        // Starts from a tool that neither button selects, so the check shows that the click chose
        // the weapon.
        Pawn->SetSelectedTool(EVertigyroHelicopterTool::WaterBucket);
        Pawn->Calls.clear();
        const FSlateRect Hit = PaintedRect(Button);
        Click((Hit.Left + Hit.Right) / 2.0, (Hit.Top + Hit.Bottom) / 2.0);
        EXPECT_EQ(Pawn->GetSelectedTool(), Tool);
        // Missile and gun share the same pair of calls; the tool selected on the press is what
        // tells them apart.
        EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"StartPrimaryToolUse", "StopPrimaryToolUse"}));
    }
    DestroyPawn();
    EXPECT_EQ(Weapons->GetVisibility(), EVisibility::Collapsed);
}

// The row's position is the message number, so reordering the rows would send other messages: the
// third row sends 2.
TEST_F(SVertigyroToolFlapsTest, AMegaphoneRowSendsItsMessageAndClosesTheMenu)
{
    const auto Flaps = Show();
    const std::shared_ptr<SMenuAnchor>& Anchor = Flaps->GetMegaphoneMenuAnchor();
    const auto OpenRows = [&]
    {
        // The second argument keeps the menu from taking the keyboard focus.
        Anchor->SetIsOpen(true, false);
        EXPECT_TRUE(Anchor->IsOpen());
        Frame();
        std::vector<std::shared_ptr<SButton>> Rows;
        // The menu widget holds one box, each child of which is a row button with its label as the
        // first child. A change to that nesting breaks the casts here.
        const std::shared_ptr<SWidget> Box = Anchor->GetMenuWidget()->GetChildAt(0);
        for (int32 Row = 0; Row < Box->GetNumChildren(); ++Row)
        {
            Rows.push_back(std::static_pointer_cast<SButton>(Box->GetChildAt(Row)));
        }
        return Rows;
    };
    const std::vector<std::shared_ptr<SButton>> Rows = OpenRows();
    ASSERT_EQ(Rows.size(), 5u);
    std::vector<std::string> Labels;
    for (const std::shared_ptr<SButton>& Row : Rows)
    {
        EXPECT_FALSE(Row->SupportsKeyboardFocus());
        Labels.push_back(std::static_pointer_cast<STextBlock>(Row->GetChildAt(0))->GetText().ToString());
    }
    EXPECT_EQ(Labels, (std::vector<std::string>{"Report Traffic   F6", "Stop Criminal   F7", "Evacuate   F8",
                                                "Disperse   F9", "Greet   F10"}));
    const FSlateRect Third = PaintedRect(Rows[2]);
    Click((Third.Left + Third.Right) / 2.0, (Third.Top + Third.Bottom) / 2.0);
    EXPECT_EQ(Pawn->Calls, std::vector<std::string>{"SendMegaphoneMessage 2"});
    EXPECT_FALSE(Anchor->IsOpen());

    // The menu is made afresh on each opening, and closes also without a pawn.
    const std::vector<std::shared_ptr<SButton>> Again = OpenRows();
    ASSERT_EQ(Again.size(), 5u);
    // The old rows are still held by Rows, so the new buttons cannot reuse their addresses and a
    // difference really means new widgets.
    EXPECT_NE(Again[0], Rows[0]);
    DestroyPawn();
    // Closing the menu must not depend on sending the message.
    EXPECT_TRUE(Flaps->SendMegaphoneFromMenu(4).IsEventHandled());
    EXPECT_FALSE(Anchor->IsOpen());
}

// The flaps' layout calibration, through the flaps and through the mouse.
class SVertigyroToolFlapsCalibrationTest : public SVertigyroToolFlapsTest
{
protected:
    // Lies under the test's own saved folder, through the environment variable set by the base
    // fixture.
    std::string SavedCopy() const { return SVertigyroToolFlaps::GetSavedLayoutPath(); }
    std::string ContentCopy() const { return Folders.SlateFile("FlapLayoutCalibration.json"); }
    void WriteContentCopy(const std::string& Text) const
    {
        Folders.WriteBytes(ContentCopy(), std::vector<uint8>(Text.begin(), Text.end()));
    }
    void WriteSavedCopy(const std::string& Text) const
    {
        // The folder starts empty, so the directories above the file may still be missing.
        std::filesystem::create_directories(std::filesystem::path(SavedCopy()).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before flaps are built.
        std::ofstream(SavedCopy(), std::ios::binary) << Text;
    }
    // The flaps and their panel side by side in the window, laid out.
    std::pair<std::shared_ptr<SVertigyroToolFlaps>, std::shared_ptr<SWidget>> ShowWithPanel(float Scale = 2.0f)
    {
        const auto Flaps = Build(Scale);
        Place(Flaps, 0, 0, 330, 640);
        // The panel is made by the flaps it edits, so both always show the same layout store.
        const std::shared_ptr<SWidget> Panel = Place(Flaps->BuildCalibrationPanel(), 330, 0, 310, 300);
        Frame();
        return {Flaps, Panel};
    }
    // Clicks the Nth button (from 0, in tree order) whose caption is Caption.
    void ClickCaption(const std::shared_ptr<SWidget>& Panel, const std::string& Caption, std::size_t Nth = 0)
    {
        // Brings the captions' rectangles up to date before one is clicked; the frame after the
        // click does the same for the labels and visibilities that it changed.
        Frame();
        std::vector<std::shared_ptr<STextBlock>> Found;
        FindTexts(Panel, Caption, Found);
        ASSERT_GT(Found.size(), Nth) << Caption;
        const FVector2D At = CentreOf(Found[Nth]);
        Click(At.X, At.Y);
        Frame();
    }
};

// A layout comes from one source: the saved copy if it exists, else the shipped content copy, else
// the built-in defaults. Changes are written to the saved copy only.
TEST_F(SVertigyroToolFlapsCalibrationTest, TheSavedCopyRulesElseTheContentCopyAndOnlyTheSavedOneIsWritten)
{
    // No file: the built-in defaults.
    EXPECT_EQ(Build()->GetElementOffset("Button_Megaphone"), FVector2D(0.0, double(-0.5655175f)));

    const std::string Shipped = R"({"Button_Megaphone": {"x": 2}})";
    WriteContentCopy(Shipped);
    const auto Flaps = Build(2.0f);
    // An entry replaces the default as a whole: y is not given, so it is 0 and not the built-in
    // -0.57, and the missing scale is 1.
    EXPECT_EQ(Flaps->GetElementOffset("Button_Megaphone"), FVector2D(2.0, 0.0));
    EXPECT_EQ(Flaps->GetElementScale("Button_Megaphone"), FVector2D(1.0, 1.0));
    // With y at 0 the top is 9 x 2 = 18, and the left edge is (77 + 2) x 2 = 158.
    EXPECT_FLOAT_EQ(Flaps->FindElementSlot("Button_Megaphone")->OffsetAttr.Get().Top, 18.0f);
    EXPECT_FLOAT_EQ(Flaps->FindElementSlot("Button_Megaphone")->OffsetAttr.Get().Left, 158.0f);

    // A wheel-only element stays out of the file until it gets an offset.
    Flaps->SetElementScale("CanisterLamp_3", FVector2D(2.0, 2.0));
    EXPECT_EQ(ReadText(SavedCopy()).find("CanisterLamp_3"), std::string::npos);
    // A name that matches no element is accepted and stored too, and this call is what writes the
    // saved copy.
    Flaps->SetElementOffset("Made_Up", FVector2D(1.0, 1.0));
    EXPECT_EQ(ReadText(ContentCopy()), Shipped) << "a normal run never writes the shipped copy";

    // The next flaps read the saved copy, unknown names and all.
    const auto Next = Build(2.0f);
    // The value from the content copy was carried into the saved one, and names are matched
    // without regard to case.
    EXPECT_EQ(Next->GetElementOffset("button_megaphone"), FVector2D(2.0, 0.0));
    EXPECT_EQ(Next->GetElementOffset("Made_Up"), FVector2D(1.0, 1.0));
    // The stretch to 2 was not written to the file, so the new flaps start from the default 1.1.
    EXPECT_EQ(Next->GetElementScale("CanisterLamp_3"), FVector2D(double(1.1f), double(1.1f)));
    Next->SaveFlapLayout();
    EXPECT_NE(ReadText(SavedCopy()).find("Made_Up"), std::string::npos) << "unknown names are written back";
}

// Damage is not repaired by falling back to the next file: the built-in defaults apply, although
// the content copy is valid and would give a scale of 3 and an offset of 2.
TEST_F(SVertigyroToolFlapsCalibrationTest, ADamagedSavedCopyIsIgnoredWholeAndHidesTheContentCopy)
{
    WriteContentCopy(R"({"GlobalScale": 3, "Button_Megaphone": {"x": 2}})");
    const struct
    {
        const char* Text;
        const char* Reason;
    } Cases[] = {
        {R"({"GlobalScale": 3, "Button_Megaphone": {"x": )", "not UTF-8 JSON"},
        {R"(["GlobalScale", 3])", "not a JSON object"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        WriteSavedCopy(Case.Text);
        // Starts before the build, because the layout file is read and the message logged while
        // the flaps are built.
        FLogCapture Log(true);
        const auto Flaps = Build(2.0f);
        EXPECT_EQ(Log.CountContaining("Flap layout file '" + SavedCopy() + "' ignored: " + Case.Reason), 1);
        EXPECT_FLOAT_EQ(Flaps->GetFlapScale(), 2.0f);
        EXPECT_EQ(Flaps->GetElementOffset("Button_Megaphone"), FVector2D(0.0, double(-0.5655175f)));
        EXPECT_EQ(ReadText(SavedCopy()), Case.Text) << "reading loses nothing";
    }
}

// Selection runs through the registered elements in a ring. With nothing selected, a step back
// does not go to the last element but to the first.
TEST_F(SVertigyroToolFlapsCalibrationTest, SelectionNudgesResetsAndFlapScaleFollowTheirFloors)
{
    const auto Flaps = Build(2.0f);
    const std::string Last = Flaps->GetElementRects().back().Name;
    Flaps->SelectElement(-1);
    EXPECT_EQ(Flaps->GetSelectedElement(), "Dispatch_PrevService") << "from none, the first element";
    Flaps->SelectElement(-1);
    EXPECT_EQ(Flaps->GetSelectedElement(), Last);
    EXPECT_EQ(Last, "CanisterLamp_9");
    Flaps->SelectElement(1);
    EXPECT_EQ(Flaps->GetSelectedElement(), "Dispatch_PrevService");
    Flaps->SetSelectedElement("Button_Raise bucket");

    Flaps->SetElementScale("Button_Raise bucket", FVector2D(0.15, 1.0));
    // The arguments are the changes to x, y, x scale and y scale. 0.15 - 0.1 = 0.05 is below the
    // floor, so the x scale stops at 0.1.
    Flaps->NudgeSelectedElement(0.0f, 0.0f, -0.1f, 0.0f);
    EXPECT_EQ(Flaps->GetElementScale("Button_Raise bucket"), FVector2D(double(0.1f), 1.0));
    Flaps->NudgeSelectedElement(1.0f, -1.0f, 0.0f, 0.0f);
    // A nudge adds to the current offset, which here is still the built-in default of about 4.36.
    EXPECT_EQ(Flaps->GetElementOffset("Button_Raise bucket"), FVector2D(double(4.3586226f) + 1.0, -1.0));
    Flaps->ResetSelectedElement();
    EXPECT_EQ(Flaps->GetElementOffset("Button_Raise bucket"), FVector2D(double(4.3586226f), 0.0));
    EXPECT_NE(ReadText(SavedCopy()).find("Button_Raise bucket"), std::string::npos) << "a reset keeps the entry";

    Flaps->SetFlapScale(0.2f);
    EXPECT_FLOAT_EQ(Flaps->GetFlapScale(), 0.5f);
    // The slots already built are placed again at once: the cell's x of 31 at the new scale of 0.5
    // is 15.5.
    EXPECT_FLOAT_EQ(Flaps->FindElementSlot("WaterGauge_3")->OffsetAttr.Get().Left, 15.5f);
    EXPECT_NE(ReadText(SavedCopy()).find("WaterGauge_3"), std::string::npos) << "every element gets an offset entry";
}

// The boxes around the elements take mouse input before their content does, but only in
// calibration; otherwise presses and the wheel pass through to the flaps as usual.
TEST_F(SVertigyroToolFlapsCalibrationTest, DragsAndTheWheelWorkOnlyInCalibrationMode)
{
    // An armed type, so the weapon flap stands in the stack with and without calibration.
    Pawn->ActiveHelicopterTypeIndex = VuvedeType;
    const auto Flaps = Build(2.0f);
    Place(Flaps, 0, 0, 900, 900);
    Frame();
    // Reused after calibration is switched on, so the bucket flap must not move in between.
    const FVector2D Start = CentreOf(BoxOf(*Flaps, "Button_Water cannon"));
    const FVector2D Default = Flaps->GetElementOffset("Button_Water cannon");

    // Outside calibration the press reaches the button.
    Click(Start.X, Start.Y);
    EXPECT_EQ(Pawn->Calls, (std::vector<std::string>{"StartWaterCannon", "StopWaterCannon"}));
    App().OnMouseWheel(1.0f, Start, KeyboardMouseInputDeviceId);
    EXPECT_EQ(Flaps->GetElementScale("Button_Water cannon"), FVector2D(1.0, 1.0));

    Flaps->ToggleFlapCalibration();
    // Calibration shows the remaining flaps, so the stack is laid out again before the press is
    // aimed.
    Frame();
    Press(Start.X, Start.Y);
    EXPECT_EQ(Flaps->GetSelectedElement(), "Button_Water cannon");
    MoveTo(Start.X + 30.0, Start.Y);
    Release(Start.X + 30.0, Start.Y);
    // Still the two calls from the click made before calibration.
    EXPECT_EQ(Pawn->Calls.size(), 2u) << "in calibration a left press never reaches the button";
    // The pointer moves in window units and the offset is in art pixels, so 30 units at L = 2 are
    // 15 pixels.
    EXPECT_DOUBLE_EQ(Flaps->GetElementOffset("Button_Water cannon").X, Default.X + 15.0);
    EXPECT_DOUBLE_EQ(Flaps->GetElementOffset("Button_Water cannon").Y, Default.Y);
    EXPECT_NE(ReadText(SavedCopy()).find("Button_Water cannon"), std::string::npos);
    MoveTo(Start.X + 60.0, Start.Y);
    EXPECT_DOUBLE_EQ(Flaps->GetElementOffset("Button_Water cannon").X, Default.X + 15.0) << "the drag has ended";

    // The wheel stretches the element under the pointer: both, Shift y only, Ctrl x only.
    Frame();
    const FVector2D Lamp = CentreOf(BoxOf(*Flaps, "CanisterLamp_0"));
    App().OnMouseWheel(1.0f, Lamp, KeyboardMouseInputDeviceId);
    // A notch up multiplies by 1.05 and a notch down by 0.95, so up and down again does not return
    // to the start: 1.05 x 0.95 = 0.9975.
    EXPECT_EQ(Flaps->GetElementScale("CanisterLamp_0"), FVector2D(double(1.1f) * 1.05, double(1.1f) * 1.05));
    App().OnKeyDown(EKeys::LeftShift, 0, false, KeyboardMouseInputDeviceId);
    // The lamp's top left corner stays put while its size changes by a few percent, so the point
    // measured before the first notch still hits it.
    App().OnMouseWheel(-1.0f, Lamp, KeyboardMouseInputDeviceId);
    App().OnKeyUp(EKeys::LeftShift, 0, false, KeyboardMouseInputDeviceId);
    App().OnKeyDown(EKeys::RightControl, 0, false, KeyboardMouseInputDeviceId);
    App().OnMouseWheel(-1.0f, Lamp, KeyboardMouseInputDeviceId);
    App().OnKeyUp(EKeys::RightControl, 0, false, KeyboardMouseInputDeviceId);
    EXPECT_EQ(Flaps->GetElementScale("CanisterLamp_0"),
              FVector2D(double(1.1f) * 1.05 * 0.95, double(1.1f) * 1.05 * 0.95));
    EXPECT_EQ(Flaps->GetSelectedElement(), "Button_Water cannon") << "the wheel does not select";
}

// The flaps are built but never placed in the window or given focus, so the chord has to reach
// them through the application. Either Ctrl key will do, but Ctrl or Alt alone will not.
TEST_F(SVertigyroToolFlapsCalibrationTest, CtrlAltMTogglesCalibrationAndOtherChordsPass)
{
    const auto Flaps = Build();
    struct FChord
    {
        std::vector<FKey> Held;
        bool bToggles;
    };
    const FChord Chords[] = {
        {{EKeys::LeftControl, EKeys::LeftAlt}, true},
        {{}, false},
        {{EKeys::LeftControl}, false},
        {{EKeys::RightControl, EKeys::LeftAlt}, true},
        {{EKeys::LeftAlt}, false},
    };
    for (const FChord& Chord : Chords)
    {
        SCOPED_TRACE(Chord.Held.size());
        const bool bBefore = Flaps->IsCalibrationMode();
        for (const FKey& Held : Chord.Held)
        {
            App().OnKeyDown(Held, 0, false, KeyboardMouseInputDeviceId);
        }
        const bool bConsumed = App().OnKeyDown(EKeys::M, 0, false, KeyboardMouseInputDeviceId);
        App().OnKeyUp(EKeys::M, 0, false, KeyboardMouseInputDeviceId);
        // The modifiers are let go after each chord; one left down would turn the next chord into
        // a different one.
        for (const FKey& Held : Chord.Held)
        {
            App().OnKeyUp(Held, 0, false, KeyboardMouseInputDeviceId);
        }
        // True when the mode changed exactly where the chord should change it, whichever state the
        // previous chord left behind.
        EXPECT_EQ(Flaps->IsCalibrationMode(), bBefore != Chord.bToggles);
        if (Chord.bToggles)
        {
            EXPECT_TRUE(bConsumed);
        }
    }
}

TEST_F(SVertigyroToolFlapsCalibrationTest, ThePanelShowsTheStoreAndItsButtonsEditIt)
{
    // The stored scale wins over the scale of 2 that Build passes in.
    WriteSavedCopy(R"({"GlobalScale": 0.55})");
    auto [Flaps, Panel] = ShowWithPanel();
    EXPECT_FLOAT_EQ(Flaps->GetFlapScale(), 0.55f) << "no 0.5 floor on load";
    EXPECT_EQ(Panel->GetVisibility(), EVisibility::Collapsed);
    Flaps->ToggleFlapCalibration();
    Frame();
    EXPECT_EQ(Panel->GetVisibility(), EVisibility::Visible);

    std::vector<std::shared_ptr<STextBlock>> None;
    FindTexts(Panel, "None Selected (Click or < / >)", None);
    EXPECT_EQ(None.size(), 1u);
    // With nothing selected the offsets read as a plain 0; a selected element shows a sign and one
    // decimal, as in "+1.0".
    EXPECT_EQ(PanelLabels(Panel),
              (std::vector<std::string>{"X: 0", "Y: 0", "ScaleX: 1.00", "ScaleY: 1.00", "Flap Scale: 0.55"}));

    // The first "+1" in the tree is the one in the X row. With nothing selected, the click first
    // selects the first element and then moves it.
    ClickCaption(Panel, "+1");
    EXPECT_EQ(Flaps->GetSelectedElement(), "Dispatch_PrevService");
    EXPECT_EQ(PanelLabels(Panel)[0], "X: +1.0");

    // The megaphone button is the 23rd registered element, so this takes 22 clicks from the first
    // one.
    while (Flaps->GetSelectedElement() != "Button_Megaphone")
    {
        ClickCaption(Panel, "Next >");
    }
    // The label is rounded for display: the default offset of about -0.566 reads -0.6.
    EXPECT_EQ(PanelLabels(Panel),
              (std::vector<std::string>{"X: +0.0", "Y: -0.6", "ScaleX: 1.00", "ScaleY: 1.00", "Flap Scale: 0.55"}));

    // "-0.1" stands in the X, Y, ScaleX, ScaleY and flap scale rows, in that order.
    ClickCaption(Panel, "-0.1", 4);
    // 0.55 - 0.1 = 0.45 is raised to the floor of 0.5, and a second click stays there.
    EXPECT_EQ(PanelLabels(Panel).back(), "Flap Scale: 0.50");
    ClickCaption(Panel, "-0.1", 4);
    EXPECT_EQ(PanelLabels(Panel).back(), "Flap Scale: 0.50");
    EXPECT_NE(ReadText(SavedCopy()).find("\"GlobalScale\": 0.5"), std::string::npos);

    ClickCaption(Panel, "Exit (Ctrl+Alt+M)");
    EXPECT_FALSE(Flaps->IsCalibrationMode());
    EXPECT_EQ(Panel->GetVisibility(), EVisibility::Collapsed);
}
