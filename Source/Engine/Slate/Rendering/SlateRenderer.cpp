/*
 * Draws nothing: counts frames and totals the latest frame's draw calls over its windows.
 */
#include "Slate/Rendering/SlateRenderer.h"

void FSlateNullRenderer::DrawWindows(const std::vector<FSlateBatchedWindow>& Windows)
{
    ++FramesDrawn;
    LastDrawCalls = 0;
    for (const FSlateBatchedWindow& Window : Windows)
    {
        LastDrawCalls += Window.GetNumDrawCalls();
    }
}
