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
} // namespace

namespace FSceneViewExtensions
{
void Register(const std::shared_ptr<ISceneViewExtension>& Extension)
{
    if (Extension)
    {
        GetExtensions().push_back(Extension);
    }
}

void SetupView(const FSceneViewSetup& View)
{
    std::vector<std::weak_ptr<ISceneViewExtension>>& Extensions = GetExtensions();
    std::erase_if(Extensions, [](const std::weak_ptr<ISceneViewExtension>& Entry) { return Entry.expired(); });
    // A copy: an extension may register another while it runs.
    const std::vector<std::weak_ptr<ISceneViewExtension>> Current = Extensions;
    for (const std::weak_ptr<ISceneViewExtension>& Entry : Current)
    {
        if (const std::shared_ptr<ISceneViewExtension> Extension = Entry.lock())
        {
            Extension->SetupView(View);
        }
    }
}
} // namespace FSceneViewExtensions
