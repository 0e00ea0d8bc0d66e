// The dashboard's seat well: one seat per passenger seat of the type in rows of five on the seat
// window art, each passenger's portrait with a frame while the radial menu has it selected.
#include "Flight/VertigyroHelicopterPawn.h"
#include "Slate/Styling/CoreStyle.h"
#include "Slate/Widgets/Images/SImage.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "UI/Cockpit/SVertigyroDashboard.h"
#include "UI/Cockpit/Seats/SVertigyroSeatPortrait.h"
#include "UI/Cockpit/Seats/SVertigyroSeatWell.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sizes here are in art units; the box and the frame brush multiply them by Scale.
constexpr float SeatWellWidth = 186.0f;
constexpr int32 SeatsPerRow = 5;
constexpr int32 MaxSeatRows = 3;
constexpr float SeatRowHeight = 35.0f;
constexpr float SeatWellMargin = 10.0f;
// Five seats end at 14 + 4 * 32 + 27 = 169, inside the 186 wide well.
constexpr float SeatColumnStep = 32.0f;
constexpr float FirstSeatLeft = 14.0f;
// The seat frame picture holds three rows; fewer show only its top.
constexpr float SeatFrameFullHeight = SeatRowHeight * MaxSeatRows + SeatWellMargin;

constexpr int32 PortraitWidth = 27;
constexpr int32 PortraitHeight = 33;
constexpr float HighlightBorder = 2.0f;
constexpr int32 MaxHeadColumn = 11;
constexpr int32 SheetColumns = MaxHeadColumn + 1;
constexpr int32 MaxPortraitRow = 2;

constexpr const char* PortraitSheet = "PEOPLE1.BMP";
constexpr const char* SeatFrameBitmap = "SEATWIN2.BMP";
constexpr const char* UpscaledSeatFramePng = "SEATWIN2-upscaled-small.png";

const FLinearColor SelectedHighlightColor(1.0f, 0.68f, 0.12f, 1.0f);

// A missing picture becomes the null widget, so its slot stays in place but empty.
std::shared_ptr<SWidget> MakePicture(const FSlateBrush* Brush)
{
    return Brush ? std::shared_ptr<SWidget>(SNew(SImage).Image(Brush)) : SNullWidget::NullWidget;
}

// Seat 7 is the third in the second row: its left is 2 * 32 + 14 = 78, and SeatTop gives 1 * 35 +
// 10 = 45.
float SeatLeft(int32 Seat)
{
    return static_cast<float>(Seat % SeatsPerRow) * SeatColumnStep + FirstSeatLeft;
}

float SeatTop(int32 Seat)
{
    return static_cast<float>(Seat / SeatsPerRow) * SeatRowHeight + SeatWellMargin;
}

// Column 0 is the empty seat; a passenger's head is never shown as it.
FVertigyroArtRect PortraitCell(int32 Column, int32 Row)
{
    // Left, top, right and bottom in pixels: column 3, row 1 gives 81, 33, 108, 66.
    return {PortraitWidth * Column, PortraitHeight * Row, PortraitWidth * Column + PortraitWidth,
            PortraitHeight * Row + PortraitHeight};
}
} // namespace

// One row high until the first rebuild sizes it.
std::shared_ptr<SWidget> SVertigyroDashboard::BuildSeatWell()
{
    // Canvas and box are kept as members because RebuildPassengerSeats refills the one and resizes
    // the other; until both exist it returns early.
    SeatCanvas = SNew(SConstraintCanvas);
    SeatBox = SNew(SBox)
                  .WidthOverride(SeatWellWidth * Scale)
                  .HeightOverride((SeatRowHeight + SeatWellMargin) * Scale)[SNew(SVertigyroSeatWell)[SeatCanvas]];
    return SeatBox;
}

// Looks a portrait up in a cache of 12 * 3 = 36 brushes, indexed by column + 12 * row. Column must
// be 0 to 11 and Row 0 to 2, or the index hits another cell or leaves the array;
// RebuildPassengerSeats clamps both for that reason.
const FSlateBrush* SVertigyroDashboard::FindPortraitBrush(int32 Column, int32 Row)
{
    UVertigyroHangarArt* const Pictures = Art.Get();
    if (!Pictures)
    {
        return nullptr;
    }
    // The cached brushes belong to the root they were made under, so a new root empties the cache.
    if (PortraitCellRoot != Pictures->GetOriginalGameRoot())
    {
        PortraitCellRoot = Pictures->GetOriginalGameRoot();
        PortraitCellBrushes.fill(nullptr);
    }
    static_assert(std::tuple_size_v<decltype(PortraitCellBrushes)> == SheetColumns * (MaxPortraitRow + 1));
    const FSlateBrush*& Cached = PortraitCellBrushes[Column + SheetColumns * Row];
    // A null result does not count as cached: the next call tries again.
    if (!Cached)
    {
        Cached =
            Pictures->GetSubRectBrush(PortraitSheet, PortraitCell(Column, Row), true, VertigyroArtRotation::None, true);
    }
    return Cached;
}

void SVertigyroDashboard::RebuildPassengerSeats()
{
    AVertigyroHelicopterPawn* const Owner = Pawn.Get();
    if (!SeatCanvas || !SeatBox || !Owner)
    {
        return;
    }
    const int32 Seats = std::max(Owner->GetPassengerSeatCount(), 0);
    // Rounds up to whole rows: 7 seats give 11 / 5 = 2 rows and a well 80 high. No seats still
    // give one row.
    const int32 Rows = std::clamp((Seats + SeatsPerRow - 1) / SeatsPerRow, 1, MaxSeatRows);
    const float WellHeight = static_cast<float>(Rows) * SeatRowHeight + SeatWellMargin;
    SeatBox->SetHeightOverride(WellHeight * Scale);
    SeatCanvas->ClearChildren();

    UVertigyroHangarArt* const Pictures = Art.Get();
    // Released only after the canvas has dropped the old frame image, which points at this brush.
    SeatFrameBrush.reset();
    const FSlateBrush* FrameBrush = nullptr;
    if (const FSlateBrush* const Upscaled = Pictures ? Pictures->LoadSlatePngBrush(UpscaledSeatFramePng) : nullptr)
    {
        // A copy, because the size and UV region set here fit this well only and the loaded brush
        // must keep its own. Two rows show the top 80 / 115 = 0.70 of the picture.
        SeatFrameBrush = std::make_shared<FSlateBrush>(*Upscaled);
        SeatFrameBrush->SetImageSize(FVector2D(SeatWellWidth * Scale, WellHeight * Scale));
        SeatFrameBrush->SetUVRegion(FBox2D(FVector2D(0.0, 0.0), FVector2D(1.0, WellHeight / SeatFrameFullHeight)));
        FrameBrush = SeatFrameBrush.get();
    }
    else if (Pictures)
    {
        const int32 FrameRows =
            std::clamp(static_cast<int32>(std::ceil(WellHeight)), 1, static_cast<int32>(SeatFrameFullHeight));
        FrameBrush =
            Pictures->GetSubRectBrush(SeatFrameBitmap, {0, 0, static_cast<int32>(SeatWellWidth), FrameRows}, false);
    }
    AddArtSlot(*SeatCanvas, 0, 0, SeatWellWidth, WellHeight, MakePicture(FrameBrush));

    const std::vector<FVertigyroMissionPassengerSlot>& Slots = Owner->MissionPassengerSlots;
    const int32 Passengers = static_cast<int32>(Slots.size());
    const TWeakObjectPtr<AVertigyroHelicopterPawn> WeakPawn(Owner);
    const FSlateBrush* const WhiteBrush = FCoreStyle::Get().GetBrush("WhiteBrush");
    // Every highlight goes before every portrait: each still lies behind its own portrait (they do
    // not reach the next seat), and the plain frames batch into one draw.
    for (int32 Seat = 0; Seat < std::min(Seats, Passengers); ++Seat)
    {
        // Seat 0's highlight covers 12 to 43 across and 8 to 45 down, while the neighbouring
        // portraits start at 46 and 45.
        AddArtSlot(*SeatCanvas, SeatLeft(Seat) - HighlightBorder, SeatTop(Seat) - HighlightBorder,
                   PortraitWidth + 2 * HighlightBorder, PortraitHeight + 2 * HighlightBorder,
                   SNew(SImage)
                       .Image(WhiteBrush)
                       .ColorAndOpacity_Lambda(
                           [WeakPawn, Seat]
                           {
                               // Read through the weak pawn whenever the colour is asked for, so a
                               // new selection shows without a rebuild. Unselected, or with the
                               // pawn gone, the frame is fully transparent.
                               const AVertigyroHelicopterPawn* const Watched = WeakPawn.Get();
                               return FSlateColor(Watched && Watched->IsPassengerSelected(Seat)
                                                      ? SelectedHighlightColor
                                                      : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
                           }));
    }
    for (int32 Seat = 0; Seat < Seats; ++Seat)
    {
        const bool bOccupied = Seat < Passengers;
        // Head index 0 maps to column 1. The clamps keep stray slot values on the sheet: -1 also
        // gives column 1, and 20 gives column 11.
        const FSlateBrush* const Brush =
            bOccupied ? FindPortraitBrush(std::clamp(Slots[Seat].HeadImageIndex + 1, 1, MaxHeadColumn),
                                          std::clamp(Slots[Seat].PortraitState, 0, MaxPortraitRow))
                      : FindPortraitBrush(0, 0);
        std::shared_ptr<SWidget> Picture = MakePicture(Brush);
        if (bOccupied)
        {
            Picture = SNew(SVertigyroSeatPortrait).Pawn(WeakPawn).SlotIndex(Seat).PortraitBrush(Brush)[Picture];
        }
        AddArtSlot(*SeatCanvas, SeatLeft(Seat), SeatTop(Seat), PortraitWidth, PortraitHeight, Picture);
    }
    // The counts this layout was built from; the early return above leaves them as they were.
    LastSeatCount = Seats;
    LastPassengerCount = Passengers;
}
