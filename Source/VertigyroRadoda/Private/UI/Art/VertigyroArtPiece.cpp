/*
 * Cuts a rectangle out of a decoded picture row by row, after clamping it and checking the pixel
 * count, and gives the result a quarter turn when one is asked for.
 */
#include "UI/Art/VertigyroArtPiece.h"

#include <algorithm>

namespace
{
// Any Rotation other than Clockwise turns counter-clockwise here, so the caller filters out the
// unturned case first.
FQuorlImage Turn(const FQuorlImage& Piece, int32 Rotation)
{
    FQuorlImage Turned;
    Turned.Width = Piece.Height;
    Turned.Height = Piece.Width;
    Turned.Pixels.resize(Piece.Pixels.size());
    for (int32 Y = 0; Y < Piece.Height; ++Y)
    {
        for (int32 X = 0; X < Piece.Width; ++X)
        {
            const bool bClockwise = Rotation == VertigyroArtRotation::Clockwise;
            // Width and height swap: in a piece 3 wide and 2 high, the pixel at (0, 0) lands at
            // (1, 0) clockwise and at (0, 2) counter-clockwise.
            const int32 NewX = bClockwise ? Piece.Height - 1 - Y : Y;
            const int32 NewY = bClockwise ? X : Piece.Width - 1 - X;
            Turned.Pixels[static_cast<std::size_t>(NewY) * Turned.Width + NewX] =
                Piece.Pixels[static_cast<std::size_t>(Y) * Piece.Width + X];
        }
    }
    return Turned;
}
} // namespace

bool CutArtPiece(FQuorlImage Picture, const FVertigyroArtRect& Rect, int32 Rotation, FQuorlImage& OutPiece)
{
    OutPiece = FQuorlImage();
    FVertigyroArtRect Clamped{0, 0, Picture.Width, Picture.Height};
    if (Rect.Width() >= 1 && Rect.Height() >= 1)
    {
        Clamped.Left = std::max(Rect.Left, 0);
        Clamped.Top = std::max(Rect.Top, 0);
        Clamped.Right = std::min(Rect.Right, Picture.Width);
        Clamped.Bottom = std::min(Rect.Bottom, Picture.Height);
    }
    // A rectangle from 700 to 800 on a picture 640 wide clamps to 700..640, a negative width, and
    // is refused. The pixel count has to match as well, because the row copy below computes its
    // iterators from Width and Height alone.
    if (Clamped.Width() <= 0 || Clamped.Height() <= 0 ||
        Picture.Pixels.size() != static_cast<std::size_t>(Picture.Width) * static_cast<std::size_t>(Picture.Height))
    {
        return false;
    }
    const bool bTurned =
        Rotation == VertigyroArtRotation::Clockwise || Rotation == VertigyroArtRotation::CounterClockwise;
    if (!bTurned && Clamped.Width() == Picture.Width && Clamped.Height() == Picture.Height)
    {
        OutPiece = std::move(Picture);
        return true;
    }
    FQuorlImage Piece;
    Piece.Width = Clamped.Width();
    Piece.Height = Clamped.Height();
    Piece.Pixels.reserve(static_cast<std::size_t>(Piece.Width) * Piece.Height);
    for (int32 Y = Clamped.Top; Y < Clamped.Bottom; ++Y)
    {
        const auto Row = Picture.Pixels.begin() + static_cast<std::ptrdiff_t>(Y) * Picture.Width;
        Piece.Pixels.insert(Piece.Pixels.end(), Row + Clamped.Left, Row + Clamped.Right);
    }
    OutPiece = bTurned ? Turn(Piece, Rotation) : std::move(Piece);
    return true;
}
