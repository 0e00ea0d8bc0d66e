#pragma once

#include "Slate/Widgets/SWidget.h"

#include <memory>
#include <vector>

// Every widget of the type name under Root, Root included, in depth-first order.
template <typename WidgetType = SWidget>
std::vector<std::shared_ptr<WidgetType>> FindWidgetsOfType(const std::shared_ptr<SWidget>& Root, const char* TypeName)
{
    std::vector<std::shared_ptr<WidgetType>> Found;
    std::vector<std::shared_ptr<SWidget>> Pending;
    if (Root)
    {
        Pending.push_back(Root);
    }
    const FName Type(TypeName);
    while (!Pending.empty())
    {
        const std::shared_ptr<SWidget> Widget = std::move(Pending.back());
        Pending.pop_back();
        if (Widget->GetType() == Type)
        {
            Found.push_back(std::static_pointer_cast<WidgetType>(Widget));
        }
        // Children pushed last-first, so they come off in their own order.
        for (int32 Index = Widget->GetNumChildren() - 1; Index >= 0; --Index)
        {
            Pending.push_back(Widget->GetChildAt(Index));
        }
    }
    return Found;
}
