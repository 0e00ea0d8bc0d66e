#pragma once

#include "Slate/Input/CursorReply.h"

#include <SDL.h>

#include <array>

// The mouse cursor's shape through SDL's system cursors, made on first use. Showing and hiding
// the cursor stays with the input back end (the input modes decide it), so None keeps the shape.
class FSdlCursor : public ICursor
{
public:
    ~FSdlCursor() override;
    void SetType(EMouseCursor::Type InType) override;
    EMouseCursor::Type GetType() const override { return Type; }

private:
    std::array<SDL_Cursor*, EMouseCursor::Crosshairs + 1> Cursors{};
    EMouseCursor::Type Type = EMouseCursor::Default;
};
