/*
 * Checks the marker placement against a plain, slow statement of the same rule, demanding equal
 * centres to the last bit. Random crowded scenes are built from a fixed seed, placed card by card
 * by the plain rule, then fed in the same order to one placement object that lives on across
 * frames. Each placed card becomes an obstacle for the cards after it, so order matters
 * throughout. The second test changes one input at a time to show that anything carried over from
 * the last frame is used only while it still fits.
 */
#include "Missions/Markers/VertigyroMarkerPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
// Shared with the code under test, because the tolerance decides which candidates merge and which
// spots count as free; a different value here would give different centres.
constexpr double Epsilon = FVertigyroMarkerPlacement::CandidateEpsilon;

// The placement rule written out plainly: both candidate lists in list order, every pair visited x
// outside and y inside.
struct FPlainPlacement
{
    FVector2D CardSize;
    FVector2D Viewport;
    double EdgePadding = 9.0;
    double AllowedOverlap = 0.5;
    std::vector<FVertigyroScreenRect> Hud;
    std::vector<FVertigyroScreenRect> Placed;

    // An obstacle is kept as a centre and the least distance a card's centre must have from it on
    // each axis, so placing a card becomes a test of one point against boxes.
    struct FObstacle
    {
        double CentreX, CentreY, LimitX, LimitY;
    };

    // Clamps the wish into the viewport and returns that if it is free. Otherwise it tries every
    // pair of candidate coordinates for the nearest free one, and if none is free settles for the
    // pair with the least overlap.
    FVector2D Place(const FVector2D& Desired, bool& bOutMoved) const
    {
        const double HalfWidth = std::max(CardSize.X, 0.0) / 2.0;
        const double HalfHeight = std::max(CardSize.Y, 0.0) / 2.0;
        // The share of the combined half sizes two cards must keep between centres. With 0.5
        // allowed, two cards 104 wide need (52 + 52) * 0.5 = 52 between them; with 1.0 the limit
        // is 0 and placed cards never block.
        const double Keep = 1.0 - std::clamp(AllowedOverlap, 0.0, 1.0);
        const double Padding = std::max(EdgePadding, 0.0);
        double LowX = HalfWidth + Padding;
        double HighX = Viewport.X - HalfWidth - Padding;
        double LowY = HalfHeight + Padding;
        double HighY = Viewport.Y - HalfHeight - Padding;
        // A card too big for the viewport is centred, since std::clamp needs its low bound not
        // above its high one. A card 104 wide with padding 9 on a screen 100 wide gives 61 and 39,
        // so both become 50. The negated test takes this branch for NaN as well.
        if (!(LowX <= HighX))
        {
            LowX = HighX = Viewport.X / 2.0;
        }
        if (!(LowY <= HighY))
        {
            LowY = HighY = Viewport.Y / 2.0;
        }
        std::vector<FObstacle> Obstacles;
        // HUD boxes go in before placed cards. This order carries over into the candidate lists
        // and so decides which of two equally near spots wins.
        for (const auto* Rects : {&Hud, &Placed})
        {
            for (const FVertigyroScreenRect& Rect : *Rects)
            {
                if (!Rect.bActive)
                {
                    continue;
                }
                const double RectHalfWidth = (Rect.MaxX - Rect.MinX) / 2.0;
                const double RectHalfHeight = (Rect.MaxY - Rect.MinY) / 2.0;
                const bool bHud = Rects == &Hud;
                // HUD boxes keep their full size plus their own padding, whatever overlap is
                // allowed: a box 100 wide with padding 12 holds a card 104 wide 50 + 52 + 12 = 114
                // away. Only placed cards are shrunk by Keep, and their padding is not used.
                Obstacles.push_back(
                    {(Rect.MinX + Rect.MaxX) / 2.0, (Rect.MinY + Rect.MaxY) / 2.0,
                     bHud ? RectHalfWidth + HalfWidth + Rect.Padding : (RectHalfWidth + HalfWidth) * Keep,
                     bHud ? RectHalfHeight + HalfHeight + Rect.Padding : (RectHalfHeight + HalfHeight) * Keep});
            }
        }
        const FVector2D Start(std::clamp(Desired.X, LowX, HighX), std::clamp(Desired.Y, LowY, HighY));
        const auto IsFree = [&Obstacles](double X, double Y)
        {
            // A spot is blocked only when it is inside the limits on both axes. The epsilon lets a
            // candidate lying exactly on an obstacle's edge count as free despite rounding.
            return std::none_of(Obstacles.begin(), Obstacles.end(),
                                [X, Y](const FObstacle& O) {
                                    return std::abs(X - O.CentreX) < O.LimitX - Epsilon &&
                                           std::abs(Y - O.CentreY) < O.LimitY - Epsilon;
                                });
        };
        // Collects the values worth trying on one axis: the start, both bounds and the two edges
        // of each obstacle, all clamped into range. A value within the epsilon of one already kept
        // is dropped, so the earlier one stands for both.
        const auto Candidates = [&Obstacles](double First, double Low, double High, bool bX)
        {
            std::vector<double> Values;
            const auto Add = [&](double Value)
            {
                const double Clamped = std::clamp(Value, Low, High);
                if (std::none_of(Values.begin(), Values.end(),
                                 [Clamped](double Kept) { return std::abs(Kept - Clamped) < Epsilon; }))
                {
                    Values.push_back(Clamped);
                }
            };
            // The start goes in first so that its exact value survives the merging; a card that
            // needs to move on one axis only then keeps its other coordinate unchanged.
            Add(First);
            Add(Low);
            Add(High);
            for (const FObstacle& O : Obstacles)
            {
                Add(bX ? O.CentreX - O.LimitX : O.CentreY - O.LimitY);
                Add(bX ? O.CentreX + O.LimitX : O.CentreY + O.LimitY);
            }
            return Values;
        };
        FVector2D Result = Start;
        if (!IsFree(Start.X, Start.Y))
        {
            const std::vector<double> Xs = Candidates(Start.X, LowX, HighX, true);
            const std::vector<double> Ys = Candidates(Start.Y, LowY, HighY, false);
            bool bFound = false;
            double BestDistance = 0.0;
            for (const double X : Xs)
            {
                for (const double Y : Ys)
                {
                    const double Distance = (X - Start.X) * (X - Start.X) + (Y - Start.Y) * (Y - Start.Y);
                    // The strict comparison keeps the first of equally distant pairs, so the
                    // result depends on visiting x outside and y inside, in list order.
                    if (IsFree(X, Y) && (!bFound || Distance < BestDistance))
                    {
                        bFound = true;
                        BestDistance = Distance;
                        Result = FVector2D(X, Y);
                    }
                }
            }
            // No pair is free, so the least crowded one is taken. This happens, for example, when
            // a HUD box covers the whole screen.
            if (!bFound)
            {
                bool bHaveBest = false;
                double BestScore = 0.0;
                for (const double X : Xs)
                {
                    for (const double Y : Ys)
                    {
                        const double Distance = (X - Start.X) * (X - Start.X) + (Y - Start.Y) * (Y - Start.Y);
                        double Score = 0.0;
                        for (const FObstacle& O : Obstacles)
                        {
                            // Adds the area by which the spot lies inside each obstacle's limits.
                            // With limits 52 and 30 and a centre 40 and 10 away, that is 12 * 20 =
                            // 240; being outside on either axis adds nothing.
                            Score += std::max(O.LimitX - std::abs(X - O.CentreX), 0.0) *
                                     std::max(O.LimitY - std::abs(Y - O.CentreY), 0.0);
                        }
                        // Scores within the epsilon count as equal and the nearer spot wins. Each
                        // winner's score becomes the new reference, so this choice also depends on
                        // the visiting order.
                        const bool bTie = std::abs(Score - BestScore) <= Epsilon;
                        if (!bHaveBest || (!bTie && Score < BestScore) || (bTie && Distance < BestDistance))
                        {
                            bHaveBest = true;
                            BestScore = Score;
                            BestDistance = Distance;
                            Result = FVector2D(X, Y);
                        }
                    }
                }
            }
        }
        const FVector2D Moved = Result - Desired;
        // Compares squared lengths: a card counts as moved when it ends more than 0.5 from its
        // wish. The distance runs from the raw wish, so clamping to the viewport can count as a
        // move too.
        bOutMoved = Moved.X * Moved.X + Moved.Y * Moved.Y > 0.25;
        return Result;
    }

    FVertigyroScreenRect CardRect(const FVector2D& Centre) const
    {
        const FVector2D TopLeft = Centre - CardSize / 2.0;
        return {TopLeft.X, TopLeft.Y, TopLeft.X + CardSize.X, TopLeft.Y + CardSize.Y, true, 0.0f};
    }
};

// A crowded frame: a few hot spots many cards want (some a hair apart, so candidates fall within the
// epsilon of each other), HUD boxes, now and then one inactive or covering the whole screen.
struct FScene
{
    FPlainPlacement Plain;
    std::vector<FVector2D> Wishes;
};

// Draws everything from the one generator, so a fixed seed repeats the whole series of scenes.
// Adding or dropping a draw changes every scene after it.
FScene MakeScene(std::mt19937& Random)
{
    std::uniform_real_distribution<double> Unit(0.0, 1.0);
    FScene Scene;
    const double Screens[][2] = {{1920.0, 1080.0}, {1280.0, 720.0}, {300.0, 200.0}, {100.0, 50.0}};
    const auto& Screen = Screens[Random() % 4];
    Scene.Plain.Viewport = FVector2D(Screen[0], Screen[1]);
    Scene.Plain.CardSize = FVector2D(104.0 + 56.0 * Unit(Random), Random() % 2 ? 63.0 : 63.0 + 25.0 * Unit(Random));
    const double Overlaps[] = {0.0, 0.25, 0.5, 1.0};
    Scene.Plain.AllowedOverlap = Overlaps[Random() % 4];
    Scene.Plain.EdgePadding = Random() % 5 == 0 ? 0.0 : 9.0;
    const size_t HudCount = Random() % 7;
    for (size_t Index = 0; Index < HudCount; ++Index)
    {
        const double X = Unit(Random) * Screen[0];
        const double Y = Unit(Random) * Screen[1];
        Scene.Plain.Hud.push_back({X, Y, X + Unit(Random) * Screen[0] / 2.0, Y + Unit(Random) * Screen[1] / 3.0,
                                   Random() % 6 != 0, Random() % 2 ? 12.0f : 0.0f});
    }
    // A box over the whole screen leaves no free spot, which forces the least overlap search.
    if (Random() % 12 == 0)
    {
        Scene.Plain.Hud.push_back({0.0, 0.0, Screen[0], Screen[1], true, 12.0f});
    }
    FVector2D Spots[3];
    for (FVector2D& Spot : Spots)
    {
        // Spots run from -0.2 to 1.2 of the screen, on a width of 1920 from -384 to 2304, so some
        // wishes start outside and must be clamped.
        Spot = FVector2D((Unit(Random) * 1.4 - 0.2) * Screen[0], (Unit(Random) * 1.4 - 0.2) * Screen[1]);
    }
    const size_t Cards = 1 + Random() % 24;
    for (size_t Index = 0; Index < Cards; ++Index)
    {
        const FVector2D& Spot = Spots[Random() % 3];
        // A third of the wishes are shifted by up to 1.5 epsilon each way, which puts neighbours
        // on both sides of the merging tolerance.
        const double Hair = Random() % 3 == 0 ? (Unit(Random) - 0.5) * 3.0 * Epsilon : 0.0;
        Scene.Wishes.push_back(Spot + FVector2D(Hair, Random() % 2 ? Hair : -Hair));
    }
    return Scene;
}

// The frame as the plain rule places it, card after card.
std::vector<FVector2D> PlacePlainly(FScene Scene)
{
    std::vector<FVector2D> Centres;
    for (const FVector2D& Wish : Scene.Wishes)
    {
        bool bMoved = false;
        Centres.push_back(Scene.Plain.Place(Wish, bMoved));
        // The scene is taken by value, so these rectangles block the later cards here without
        // staying in the caller's scene.
        Scene.Plain.Placed.push_back(Scene.Plain.CardRect(Centres.back()));
    }
    return Centres;
}

void BeginFrame(FVertigyroMarkerPlacement& Placement, const FScene& Scene)
{
    Placement.BeginFrame(Scene.Plain.CardSize, Scene.Plain.Viewport, Scene.Plain.EdgePadding,
                         Scene.Plain.AllowedOverlap, Scene.Plain.Hud);
}

// Runs one frame through the placement, with the wishes in the order the expected centres were
// made in. The moved flag is checked against the returned centre, apart from the centre check
// itself.
void ExpectSameCentres(FVertigyroMarkerPlacement& Placement, const FScene& Scene,
                       const std::vector<FVector2D>& Expected)
{
    BeginFrame(Placement, Scene);
    for (size_t Index = 0; Index < Scene.Wishes.size(); ++Index)
    {
        SCOPED_TRACE("card " + std::to_string(Index));
        bool bMoved = false;
        const FVector2D Centre = Placement.PlaceCard(Scene.Wishes[Index], bMoved);
        // Exactly: a card a bit off would still be drawn somewhere else.
        EXPECT_EQ(Centre.X, Expected[Index].X);
        EXPECT_EQ(Centre.Y, Expected[Index].Y);
        const FVector2D Moved = Centre - Scene.Wishes[Index];
        EXPECT_EQ(bMoved, Moved.X * Moved.X + Moved.Y * Moved.Y > 0.25);
    }
}
} // namespace

TEST(VertigyroMarkerPlacement, PlacesCrowdedFramesExactlyAsThePlainRule)
{
    std::mt19937 Random(1103);
    // One object serves all the scenes, so state left over from an earlier frame would show up as
    // a wrong centre in a later one.
    FVertigyroMarkerPlacement Placement;
    for (int32 SceneIndex = 0; SceneIndex < 1500; ++SceneIndex)
    {
        SCOPED_TRACE("scene " + std::to_string(SceneIndex));
        const FScene Scene = MakeScene(Random);
        ExpectSameCentres(Placement, Scene, PlacePlainly(Scene));
        // Stops at the first scene that differs rather than reporting every later one.
        if (HasFailure())
        {
            return;
        }
    }
}

TEST(VertigyroMarkerPlacement, AFrameRepeatsTheLastOnlyWhereItsInputsRepeat)
{
    std::mt19937 Random(47);
    FScene Scene = MakeScene(Random);
    // The changes below touch the card at index 3 and erase cards, so the scene needs enough of
    // them.
    while (Scene.Wishes.size() < 8)
    {
        Scene = MakeScene(Random);
    }
    FVertigyroMarkerPlacement Placement;
    ExpectSameCentres(Placement, Scene, PlacePlainly(Scene));

    struct FChange
    {
        const char* Name;
        void (*Apply)(FScene&);
    };
    // The changes pile up on the same scene and their order counts: the box that hides is the one
    // the change before it added. The hair's move is below the epsilon, yet it must not be taken
    // for a repeat, because centres are compared exactly.
    const FChange Changes[] = {
        {"the same frame again", [](FScene&) {}},
        {"one card's wish moves", [](FScene& Changed) { Changed.Wishes[3].X += 40.0; }},
        {"the first card's wish moves a hair", [](FScene& Changed) { Changed.Wishes[0].Y += Epsilon / 4.0; }},
        {"a card fewer at the end", [](FScene& Changed) { Changed.Wishes.pop_back(); }},
        {"two cards more", [](FScene& Changed) { Changed.Wishes.insert(Changed.Wishes.end(), 2, Changed.Wishes[1]); }},
        {"a card fewer in the middle", [](FScene& Changed) { Changed.Wishes.erase(Changed.Wishes.begin() + 2); }},
        {"the HUD changes",
         [](FScene& Changed) {
             Changed.Plain.Hud.push_back({600.0, 300.0, 700.0, 400.0, true, 12.0f});
         }},
        {"a HUD box hides", [](FScene& Changed) { Changed.Plain.Hud.back().bActive = false; }},
        {"the cards grow", [](FScene& Changed) { Changed.Plain.CardSize.X += 10.0; }},
        {"the viewport grows", [](FScene& Changed) { Changed.Plain.Viewport.Y += 100.0; }},
        {"less overlap allowed", [](FScene& Changed) { Changed.Plain.AllowedOverlap = 0.2; }},
        {"no edge padding", [](FScene& Changed) { Changed.Plain.EdgePadding = 0.0; }},
    };
    for (const FChange& Change : Changes)
    {
        SCOPED_TRACE(Change.Name);
        Change.Apply(Scene);
        ExpectSameCentres(Placement, Scene, PlacePlainly(Scene));
    }

    // A frame that also kept clear of a rectangle of its own is not repeated into the next: here the
    // rectangle stands on the first card's place, so that card goes elsewhere.
    const std::vector<FVector2D> Centres = PlacePlainly(Scene);
    // The inputs are the same as in the frame before, so only the extra rectangle, added before
    // the first card, can make this frame differ.
    BeginFrame(Placement, Scene);
    const FVertigyroScreenRect Extra = Scene.Plain.CardRect(Centres[0]);
    Placement.AddPlacedRect(Extra);
    FScene WithExtra = Scene;
    WithExtra.Plain.Placed.push_back(Extra);
    bool bMoved = false;
    const FVector2D Elsewhere = Placement.PlaceCard(Scene.Wishes[0], bMoved);
    EXPECT_EQ(Elsewhere, WithExtra.Plain.Place(Scene.Wishes[0], bMoved));
    EXPECT_NE(Elsewhere, Centres[0]);
    // Beginning the same frame again must also drop the extra rectangle, or the first card would
    // still be pushed away.
    ExpectSameCentres(Placement, Scene, Centres);
}
