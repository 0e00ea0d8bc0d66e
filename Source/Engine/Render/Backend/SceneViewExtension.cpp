#include "Render/Backend/SceneViewExtension.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<std::weak_ptr<ISceneViewExtension>>& GetExtensions()
{
    static std::vector<std::weak_ptr<ISceneViewExtension>> Extensions;
    return Extensions;
}

// A weak pointer keeps its extension's memory until it is dropped, and a session without views
// (no renderer) would otherwise gain one entry a world.
void ForgetExpiredExtensions()
{
    std::erase_if(GetExtensions(), [](const std::weak_ptr<ISceneViewExtension>& Entry) { return Entry.expired(); });
}
} // namespace

namespace FSceneViewExtensions
{
void Register(const std::shared_ptr<ISceneViewExtension>& Extension)
{
    if (Extension)
    {
        ForgetExpiredExtensions();
        GetExtensions().push_back(Extension);
    }
}

void SetupView(const FSceneViewSetup& View)
{
    ForgetExpiredExtensions();
    // A copy: an extension may register another while it runs.
    const std::vector<std::weak_ptr<ISceneViewExtension>> Current = GetExtensions();
    for (const std::weak_ptr<ISceneViewExtension>& Entry : Current)
    {
        if (const std::shared_ptr<ISceneViewExtension> Extension = Entry.lock())
        {
            Extension->SetupView(View);
        }
    }
}
} // namespace FSceneViewExtensions
