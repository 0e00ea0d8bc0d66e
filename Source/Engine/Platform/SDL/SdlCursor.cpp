/*
 * Maps the engine's cursor types to SDL system cursors, creating each on its first use and keeping
 * it in an array indexed by type until the destructor frees it.
 */
#include "Platform/SDL/SdlCursor.h"

namespace
{
SDL_SystemCursor ToSystemCursor(EMouseCursor::Type Type)
{
    switch (Type)
    {
    case EMouseCursor::TextEditBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case EMouseCursor::ResizeLeftRight:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case EMouseCursor::ResizeUpDown:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case EMouseCursor::Hand:
    case EMouseCursor::GrabHand:
    case EMouseCursor::GrabHandClosed:
        return SDL_SYSTEM_CURSOR_HAND;
    case EMouseCursor::SlashedCircle:
        return SDL_SYSTEM_CURSOR_NO;
    case EMouseCursor::Crosshairs:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}
} // namespace

FSdlCursor::~FSdlCursor()
{
    for (SDL_Cursor* const Cursor : Cursors)
    {
        if (Cursor)
        {
            SDL_FreeCursor(Cursor);
        }
    }
}

void FSdlCursor::SetType(EMouseCursor::Type InType)
{
    // The upper bound protects the array, whose last slot is Crosshairs.
    if (InType == Type || InType == EMouseCursor::None || InType > EMouseCursor::Crosshairs)
    {
        return;
    }
    Type = InType;
    // A reference to the slot, so the cursor made below is stored for later calls. If creation
    // fails the slot stays null and the shape on screen is unchanged.
    SDL_Cursor*& Cursor = Cursors[InType];
    if (!Cursor)
    {
        Cursor = SDL_CreateSystemCursor(ToSystemCursor(InType));
    }
    if (Cursor)
    {
        SDL_SetCursor(Cursor);
    }
}
