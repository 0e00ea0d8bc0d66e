#pragma once

// Process-wide facts about the running application that the game asks about.
class FApp
{
public:
    // False when nothing can be drawn at all (the null renderer); the launcher says so at start.
    static bool CanEverRender();
    static void SetCanEverRender(bool bInCanEverRender);
};
