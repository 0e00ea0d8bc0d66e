/*
 * Turns a window's pixel size into the layout scale and root geometry for its content.
 */
#include "Slate/Widgets/SWindow.h"

#include <algorithm>

void SWindow::Construct(const FArguments& InArgs)
{
    Title = InArgs._Title;
    ClientSize = InArgs._ClientSize;
    FixedDPIScale = InArgs._FixedDPIScale;
    SetContent(InArgs._Content);
}

float SWindow::GetDPIScale() const
{
    if (FixedDPIScale)
    {
        return *FixedDPIScale;
    }
    const double Shortest = std::min(ClientSize.X, ClientSize.Y);
    return Shortest > 0.0 ? static_cast<float>(Shortest / ReferenceShortSide) : 1.0f;
}

FGeometry SWindow::GetWindowGeometry(float ApplicationScale) const
{
    const float Scale = GetDPIScale() * ApplicationScale;
    const double Safe = Scale > 0.0f ? Scale : 1.0;
    // At 1280x720 and application scale 1, Scale is 720 / 1080, about 0.667, and the local size is
    // 1920x1080.
    return FGeometry::MakeRoot(ClientSize / Safe, static_cast<float>(Safe));
}
