/*
 * Paints the cockpit dashboard with bitmaps written for the test and checks its passenger seat
 * well: how many seats appear, which portrait each seat shows, where the selection highlight lies
 * and what a drag does to a passenger. The tests set seats and passengers on a pawn, build the
 * dashboard over it, paint, and then search the draw elements by texture, position or size.
 * Portrait textures are looked up in the art cache, so the lookup has to come after the paint that
 * fills it. The drag tests also place the dashboard in the application and drive it with mouse
 * events.
 */
#include "UI/Cockpit/SVertigyroDashboard.h"

#include "Engine/Slate/SlateApplicationFixture.h"
#include "Engine/Slate/SlateTestHelpers.h"
#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/CockpitArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/Seats/VertigyroPassengerDragDropOp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The dashboard is 125 high at scale 1 and the well stands on its bottom edge.
constexpr double DashboardHeight = 125.0;

// Unloads as the pawn does (the slot goes, the seats are laid out again) and remembers whom.
class AWatchingHelicopter : public AVertigyroHelicopterPawn
{
    DECLARE_CLASS(AWatchingHelicopter, AVertigyroHelicopterPawn)

public:
    // A slot outside the list returns false and changes nothing.
    bool UnloadPassenger(int32 Slot) override
    {
        if (Slot < 0 || Slot >= static_cast<int32>(MissionPassengerSlots.size()))
        {
            return false;
        }
        // The id is read before the erase, because the erase shifts later passengers down.
        // Unloading slot 1 of 1, 2, 3, 4 records 2, and slot 1 then holds 3.
        UnloadedEvents.push_back(MissionPassengerSlots[Slot].EventId);
        MissionPassengerSlots.erase(MissionPassengerSlots.begin() + Slot);
        RebuildPassengerSeats();
        return true;
    }
    // Event ids in the order of unloading. Slot numbers would not do, as they shift with each
    // unload.
    std::vector<int32> UnloadedEvents;
};
IMPLEMENT_CLASS(AWatchingHelicopter);

class SeatWellTest : public SlateApplicationFixture
{
protected:
    // The bitmaps are written before the art object is pointed at their folder. Art and Pawn are
    // plain pointers, so the art is handed to Objects to be kept for the length of the test.
    void SetUp() override
    {
        SlateApplicationFixture::SetUp();
        WriteCockpitBitmaps(Folders);
        WriteSeatBitmaps(Folders);
        Art = Objects.Keep(NewHangarArt(nullptr, "SeatArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
        Pawn = World->SpawnActor<AWatchingHelicopter>();
    }
    // Seats and passengers are set independently, so a test can board more passengers than there
    // are seats.
    void Board(int32 Seats, std::vector<FVertigyroMissionPassengerSlot> Slots)
    {
        Pawn->FlightState.Params.Seats = Seats;
        Pawn->MissionPassengerSlots = std::move(Slots);
    }
    static FVertigyroMissionPassengerSlot Passenger(int32 EventId, int32 Head = 0, int32 State = 1)
    {
        FVertigyroMissionPassengerSlot Slot;
        Slot.EventId = EventId;
        Slot.HeadImageIndex = Head;
        Slot.PortraitState = State;
        return Slot;
    }
    // Scale 1 makes one art pixel one unit on screen, so the positions in these tests are bitmap
    // pixels.
    std::shared_ptr<SVertigyroDashboard> Build()
    {
        return SNew(SVertigyroDashboard)
            .Pawn(TWeakObjectPtr<AVertigyroHelicopterPawn>(Pawn))
            .Art(TWeakObjectPtr<UVertigyroHangarArt>(Art))
            .Scale(1.0f);
    }
    // Finds the texture of one 27 x 33 portrait cell; column 11, row 2 is the rectangle 297, 66 to
    // 324, 99. It only looks in the cache, so null means that no paint has asked for that cell.
    // The key has to match the dashboard's own key in all its parts.
    const UTexture* CellTexture(int32 Column, int32 Row) const
    {
        const FSlateBrush* const Brush = Art->FindCachedBrush(VertigyroArtKeys::SubRect(
            "PEOPLE1.BMP", {Column * 27, Row * 33, Column * 27 + 27, Row * 33 + 33}, true, 0, true));
        return Brush ? Brush->GetTexture() : nullptr;
    }
    // The pointers lead into List, so the list must outlive the result.
    static std::vector<const FSlateDrawElement*> DrawnWith(const FSlateWindowElementList& List, const UTexture* Texture)
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            // Without the null check, a texture that was never cached would match elements that
            // have no texture.
            if (Texture && Element.Texture == Texture)
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }
    // The element drawn at a seat-well point (art pixels from the well's top-left) with that texture.
    static const FSlateDrawElement* DrawnAt(const FSlateWindowElementList& List, const UTexture* Texture,
                                            double WellHeight, const FVector2D& At)
    {
        // The well's top lies at 125 minus its height. In a well 45 high, the point (14, 10) is
        // therefore expected at (14, 90) on the dashboard.
        const FVector2D Expected(At.X, DashboardHeight - WellHeight + At.Y);
        for (const FSlateDrawElement* Element : DrawnWith(List, Texture))
        {
            if ((Element->Transform.TransformPoint(FVector2D()) - Expected).Size() < 0.01)
            {
                return Element;
            }
        }
        return nullptr;
    }
    // The highlight borders: plain white boxes of 31 x 37.
    static std::vector<FLinearColor> HighlightTints(const FSlateWindowElementList& List)
    {
        std::vector<FLinearColor> Tints;
        for (const FSlateDrawElement& Element : List.GetDrawElements())
        {
            // The size alone identifies a border: a 27 x 33 portrait plus 4 each way. Tints are
            // copied in draw order, so the list of elements may be a temporary.
            if ((Element.LocalSize - FVector2D(31, 37)).Size() < 0.01)
            {
                Tints.push_back(Element.Tint);
            }
        }
        return Tints;
    }
    // Portraits start at (14, 10), 32 apart across and 35 apart down, and the centre is 13 and 16
    // further in. In a well 80 high, seat 1 gives (59, 71) and seat 5, the first of the second
    // row, gives (27, 106).
    FVector2D SeatCentre(int32 Seat, double WellHeight) const
    {
        return FVector2D((Seat % 5) * 32 + 14 + 13, DashboardHeight - WellHeight + (Seat / 5) * 35 + 10 + 16);
    }

    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FTestWorld World{false};
    UVertigyroHangarArt* Art = nullptr;
    AWatchingHelicopter* Pawn = nullptr;
};

TEST_F(SeatWellTest, SeatsFillRowsOfFiveUpToThreeRows)
{
    struct FCase
    {
        int32 Seats;
        double WellHeight;
        int32 Shown;
    };
    // Shown: the portraits inside the well; a sixteenth seat would stand below its three rows.
    const FCase Cases[] = {{0, 45, 0}, {4, 45, 4}, {5, 45, 5}, {6, 80, 6}, {14, 115, 14}, {16, 115, 15}};
    // The well is 45 high for one row and 35 more for each further row, from one row at least to
    // three at most: 6 seats give 80, and 16 seats stay at 115.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Seats);
        Board(Case.Seats, {});
        const auto Dashboard = Build();
        const FSlateWindowElementList List = PaintAt(Dashboard, FVector2D(644, 125));
        const UTexture* const Empty = CellTexture(0, 0);
        EXPECT_EQ(static_cast<int32>(DrawnWith(List, Empty).size()), Case.Shown);
        // The well height is part of the frame's cache key, so a frame cut to another height is
        // not found here.
        const FSlateBrush* const Frame = Art->FindCachedBrush(VertigyroArtKeys::SubRect(
            "SEATWIN2.BMP", {0, 0, 186, static_cast<int32>(Case.WellHeight)}, false, 0, false));
        ASSERT_NE(Frame, nullptr);
        const FSlateDrawElement* const Drawn = DrawnAt(List, Frame->GetTexture(), Case.WellHeight, FVector2D(0, 0));
        ASSERT_NE(Drawn, nullptr);
        EXPECT_EQ(Drawn->LocalSize, FVector2D(186, Case.WellHeight));
        // The reported count is the full number of seats, 16 in the last case, even though 15 are
        // drawn.
        EXPECT_EQ(Dashboard->GetLastSeatCount(), Case.Seats);
    }
    Board(14, {});
    const FSlateWindowElementList List = PaintAt(Build(), FVector2D(644, 125));
    // Seat 13 is column 3 of row 2: 3 * 32 + 14 = 110 and 2 * 35 + 10 = 80.
    EXPECT_NE(DrawnAt(List, CellTexture(0, 0), 115, FVector2D(110, 80)), nullptr) << "seat 13";
}

TEST_F(SeatWellTest, PortraitsShowTheirHeadAndStateCellsAndOnlySeatedPassengers)
{
    // The column is the head index plus one, with a negative head read as 0; the row is the state
    // held between 0 and 2. Head 10 with state 3 thus shows cell (11, 2), and head 4 with state -2
    // shows (5, 0).
    Board(4, {Passenger(1, -1, 1), Passenger(2, 10, 3), Passenger(3, 4, -2), Passenger(4, 2, 0), Passenger(5, 3, 1)});
    const auto Dashboard = Build();
    const FSlateWindowElementList List = PaintAt(Dashboard, FVector2D(644, 125));
    EXPECT_NE(DrawnAt(List, CellTexture(1, 1), 45, FVector2D(14, 10)), nullptr) << "head -1 is column 1";
    EXPECT_NE(DrawnAt(List, CellTexture(11, 2), 45, FVector2D(46, 10)), nullptr) << "head 10, state 3";
    EXPECT_NE(DrawnAt(List, CellTexture(5, 0), 45, FVector2D(78, 10)), nullptr);
    EXPECT_NE(DrawnAt(List, CellTexture(3, 0), 45, FVector2D(110, 10)), nullptr);
    // No seated passenger uses cell (4, 1), so its absence from the cache shows that the fifth
    // portrait was never painted.
    EXPECT_EQ(CellTexture(4, 1), nullptr) << "the fifth passenger has no seat";
    EXPECT_EQ(HighlightTints(List).size(), 4u);
    EXPECT_EQ(Dashboard->GetLastPassengerCount(), 5);
}

TEST_F(SeatWellTest, TheHighlightFollowsTheSelectionOnEveryPaint)
{
    Board(6, {Passenger(1), Passenger(2), Passenger(3), Passenger(4)});
    const auto Dashboard = Build();
    const FLinearColor Clear(0, 0, 0, 0);
    const FLinearColor Selected(1.0f, 0.68f, 0.12f, 1.0f);
    // An unselected passenger still has a border, drawn fully transparent. The two empty seats add
    // none, hence four tints for six seats.
    EXPECT_EQ(HighlightTints(PaintAt(Dashboard, FVector2D(644, 125))), std::vector<FLinearColor>(4, Clear));
    Pawn->RadialMenuState = EVertigyroRadialMenuState::PassengerSelect;
    Pawn->SelectedPassengerIndex = 2;
    // The same dashboard is painted again without being rebuilt, so the new tint must come from
    // reading the pawn's selection.
    EXPECT_EQ(HighlightTints(PaintAt(Dashboard, FVector2D(644, 125))),
              (std::vector<FLinearColor>{Clear, Clear, Selected, Clear}));
}

class SeatDragTest : public SeatWellTest
{
protected:
    void SetUp() override
    {
        SeatWellTest::SetUp();
        // Six seats make two rows and a well 80 high, the height DragSeat() counts on. Seats 4 and
        // 5 stay empty.
        Board(6, {Passenger(1), Passenger(2), Passenger(3), Passenger(4)});
        Dashboard = Build();
        Pawn->Dashboard = Dashboard;
        Place(Dashboard, 0, 0, 644, 125);
        Frame();
    }
    // The press alone does not drag; the move after it does. The button stays down, so the caller
    // has to release it. For seat 1 the cursor ends at (79, 81), still over the well.
    void DragSeat(int32 Seat)
    {
        const FVector2D From = SeatCentre(Seat, 80);
        Press(From.X, From.Y);
        MoveTo(From.X + 20, From.Y + 10);
    }
    std::shared_ptr<SVertigyroDashboard> Dashboard;
};

TEST_F(SeatDragTest, ADropOnTheWellKeepsThePassengerAndOneOutsideUnloadsIt)
{
    DragSeat(1);
    ASSERT_TRUE(App().IsDragDropping());
    const auto Operation = App().GetDragDroppingContent();
    ASSERT_TRUE(Operation->IsOfType<FVertigyroPassengerDragDropOp>());
    const FVector2D From = SeatCentre(1, 80);
    const auto* const Dragged = static_cast<const FVertigyroPassengerDragDropOp*>(Operation.get());
    EXPECT_EQ(Dragged->DecoratorSize, FVector2D(27, 33));
    // The drag starts where the cursor has gone; the picture keeps the point it was grabbed by.
    EXPECT_EQ(Dragged->GrabOffset, FVector2D(13 + 20, 16 + 10));
    MoveTo(200, 250);
    // The picture's corner is the cursor less the grab offset: (167, 224) for a cursor at (200,
    // 250).
    EXPECT_EQ(Operation->DecoratorPosition, FVector2D(200 - 33, 250 - 26));
    MoveTo(From.X + 20, From.Y + 10);
    const auto Source = Dragged->SourcePortrait.lock();
    ASSERT_TRUE(Source);
    EXPECT_EQ(Source->GetVisibility(), EVisibility::Hidden);

    Release(From.X + 20, From.Y + 10);
    EXPECT_EQ(Source->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(Pawn->UnloadedEvents.empty());
    EXPECT_EQ(Pawn->MissionPassengerSlots.size(), 4u);

    // Below the dashboard, where the map stands in the cockpit: nothing takes the drop.
    DragSeat(1);
    MoveTo(300, 250);
    Release(300, 250);
    EXPECT_EQ(Pawn->UnloadedEvents, std::vector<int32>{2});
    // No frame runs between the drop and this check, so the count comes from the seat rebuild
    // inside UnloadPassenger().
    EXPECT_EQ(Dashboard->GetLastPassengerCount(), 3) << "the unload lays the seats out again";
}

TEST_F(SeatDragTest, ARightPressOrAnEmptySeatStartsNoDrag)
{
    const FVector2D Occupied = SeatCentre(0, 80);
    Press(Occupied.X, Occupied.Y, EKeys::RightMouseButton);
    // This move is longer than the one in DragSeat(), so the button is what prevents the drag, not
    // the distance.
    MoveTo(Occupied.X + 30, Occupied.Y);
    EXPECT_FALSE(App().IsDragDropping());
    Release(Occupied.X + 30, Occupied.Y, EKeys::RightMouseButton);
    DragSeat(5);
    EXPECT_FALSE(App().IsDragDropping()) << "seat 5 is empty";
    // Released outside the dashboard, where a real drag would have unloaded someone.
    Release(300, 250);
    EXPECT_TRUE(Pawn->UnloadedEvents.empty());
}

TEST_F(SeatDragTest, ADropUnloadsThePassengerDraggedWhereverItSitsNow)
{
    DragSeat(1);
    ASSERT_TRUE(App().IsDragDropping());
    // Someone ahead leaves during the drag: the dragged passenger moves up a slot.
    Pawn->MissionPassengerSlots.erase(Pawn->MissionPassengerSlots.begin());
    MoveTo(300, 250);
    Release(300, 250);
    // Passenger 2 now sits in slot 0. Had the drop used the slot from the start of the drag, it
    // would have unloaded passenger 3.
    EXPECT_EQ(Pawn->UnloadedEvents, std::vector<int32>{2});

    DragSeat(0);
    ASSERT_TRUE(App().IsDragDropping());
    Pawn->MissionPassengerSlots.erase(Pawn->MissionPassengerSlots.begin());
    MoveTo(300, 250);
    Release(300, 250);
    // Passenger 3 was dragged and then erased, which leaves 4 in slot 0. Unloading by slot would
    // have added 4 to the list.
    EXPECT_EQ(Pawn->UnloadedEvents, std::vector<int32>{2}) << "the dragged passenger is gone";
}
} // namespace
