#include "Core/Misc/App.h"

namespace
{
// Tests and tools that make no renderer still lay out and paint widgets, so drawing is assumed.
bool GCanEverRender = true;
} // namespace

bool FApp::CanEverRender()
{
    return GCanEverRender;
}

void FApp::SetCanEverRender(bool bInCanEverRender)
{
    GCanEverRender = bInCanEverRender;
}
