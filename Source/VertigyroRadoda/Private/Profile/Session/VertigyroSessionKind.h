#pragma once

#include "Core/CoreTypes.h"

// Which kind of game a session plays; the saved-game rows and the settings screens borrow it from
// the session.
enum class EVertigyroSessionKind : uint8
{
    None = 0,
    Career = 1,
    User = 2,
};
