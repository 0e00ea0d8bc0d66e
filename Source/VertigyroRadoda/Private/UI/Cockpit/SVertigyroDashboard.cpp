#include "UI/Cockpit/SVertigyroDashboard.h"

#include <algorithm>

namespace
{
constexpr float DashboardArtHeight = 125.0f;
constexpr float MinDashboardScale = 0.5f;
} // namespace

float SVertigyroDashboard::GetScaledSize(float Scale)
{
    return std::max(Scale, MinDashboardScale) * DashboardArtHeight;
}
