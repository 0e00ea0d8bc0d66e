/*
 * Defines the shared visibility constants and names a value by comparing it with them in turn.
 */
#include "Slate/Types/Visibility.h"

// The constructor is constexpr, so these are set before any dynamic initialiser runs and other
// files' statics can use them.
const EVisibility EVisibility::Visible(EVisibility::VIS_Visible);
const EVisibility EVisibility::Collapsed(EVisibility::VIS_Collapsed);
const EVisibility EVisibility::Hidden(EVisibility::VIS_Hidden);
const EVisibility EVisibility::HitTestInvisible(EVisibility::VIS_HitTestInvisible);
const EVisibility EVisibility::SelfHitTestInvisible(EVisibility::VIS_SelfHitTestInvisible);
const EVisibility EVisibility::All(EVisibility::VIS_All);

std::string EVisibility::ToString() const
{
    if (*this == Visible)
    {
        return "Visible";
    }
    if (*this == Collapsed)
    {
        return "Collapsed";
    }
    if (*this == Hidden)
    {
        return "Hidden";
    }
    if (*this == HitTestInvisible)
    {
        return "HitTestInvisible";
    }
    if (*this == SelfHitTestInvisible)
    {
        return "SelfHitTestInvisible";
    }
    // Reached for the all-bits value, which equals none of the five.
    return "All";
}
