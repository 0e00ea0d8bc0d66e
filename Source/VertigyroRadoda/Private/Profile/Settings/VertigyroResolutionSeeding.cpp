/*
 * Gives the game its first screen resolution, taken from the native size of the monitor that shows
 * the game window. SeedResolutionFromDisplay gathers the display metrics and the window rectangle,
 * ChooseMonitorForWindow turns them into a monitor index, and that monitor's size goes to the
 * engine's user settings. The saved flag bResolutionSeededFromDisplay keeps this from happening
 * again on later starts. It is set only once a monitor has been found, so a run that returns early
 * leaves the next one free to try.
 */
#include "Profile/Settings/VertigyroResolutionSeeding.h"

#include "Core/Math/MathUtility.h"
#include "Core/Misc/CommandLine.h"
#include "Profile/Settings/VertigyroSettings.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Widgets/SWindow.h"
#include "World/Engine.h"
#include "World/GameFramework/GameUserSettings.h"
#include "World/Viewport/GameViewportClient.h"

#include <cmath>

namespace
{
bool HasPositiveSize(const FMonitorInfo& Monitor)
{
    return Monitor.NativeWidth > 0 && Monitor.NativeHeight > 0;
}

int64 OverlapArea(const FPlatformRect& A, const FPlatformRect& B)
{
    const int64 Width = int64(FMath::Min(A.Right, B.Right)) - FMath::Max(A.Left, B.Left);
    const int64 Height = int64(FMath::Min(A.Bottom, B.Bottom)) - FMath::Max(A.Top, B.Top);
    // Both extents must be positive before multiplying: rectangles apart on both axes give two
    // negative extents, whose product would look like an overlap. Touching edges give 0.
    return Width > 0 && Height > 0 ? Width * Height : 0;
}

std::optional<FPlatformRect> GetGameWindowRect()
{
    if (!GEngine || !GEngine->GameViewport || !GEngine->GameViewport->GetWindow())
    {
        return std::nullopt;
    }
    const SWindow& Window = *GEngine->GameViewport->GetWindow();
    const FVector2D Position = Window.GetPositionInScreen();
    const FVector2D End = Position + Window.GetSizeInScreen();
    return FPlatformRect{static_cast<int32>(std::lround(Position.X)), static_cast<int32>(std::lround(Position.Y)),
                         static_cast<int32>(std::lround(End.X)), static_cast<int32>(std::lround(End.Y))};
}
} // namespace

int32 ChooseMonitorForWindow(const std::vector<FMonitorInfo>& Monitors, const std::optional<FPlatformRect>& Window)
{
    int32 Best = -1;
    int64 BestOverlap = 0;
    if (Window)
    {
        for (int32 Index = 0; Index < static_cast<int32>(Monitors.size()); ++Index)
        {
            const int64 Overlap = OverlapArea(Monitors[Index].DisplayRect, *Window);
            // BestOverlap starts at 0, so a monitor the window does not touch cannot win here and
            // the choice falls to the loops below.
            if (HasPositiveSize(Monitors[Index]) && Overlap > BestOverlap)
            {
                Best = Index;
                BestOverlap = Overlap;
            }
        }
    }
    // The test of Best in the condition skips this loop when the overlap decided, and ends it at
    // the first hit.
    for (int32 Index = 0; Best < 0 && Index < static_cast<int32>(Monitors.size()); ++Index)
    {
        if (HasPositiveSize(Monitors[Index]) && Monitors[Index].bIsPrimary)
        {
            Best = Index;
        }
    }
    for (int32 Index = 0; Best < 0 && Index < static_cast<int32>(Monitors.size()); ++Index)
    {
        if (HasPositiveSize(Monitors[Index]))
        {
            Best = Index;
        }
    }
    return Best;
}

void UVertigyroSettings::SeedResolutionFromDisplay()
{
    UGameUserSettings* const UserSettings = UGameUserSettings::GetGameUserSettings();
    const std::string& CommandLine = FCommandLine::Get();
    if (bResolutionSeededFromDisplay || !UserSettings || FParse::Param(CommandLine, "nullrhi") ||
        !FSlateApplication::IsInitialized())
    {
        return;
    }
    FDisplayMetrics Metrics;
    FDisplayMetrics::RebuildDisplayMetrics(Metrics);
    const int32 Chosen = ChooseMonitorForWindow(Metrics.MonitorInfo, GetGameWindowRect());
    if (Chosen < 0)
    {
        return;
    }
    // Set even when the command line names a width, so a later start without that option does not
    // seed either.
    bResolutionSeededFromDisplay = true;
    // A resolution the player asked for on the command line is theirs to keep.
    int ResX = 0;
    if (!FParse::Value(CommandLine, "ResX=", ResX) || ResX < 1)
    {
        const FMonitorInfo& Monitor = Metrics.MonitorInfo[Chosen];
        UserSettings->SetScreenResolution(FIntPoint(Monitor.NativeWidth, Monitor.NativeHeight));
        UserSettings->ApplyResolutionSettings(false);
        UserSettings->ConfirmVideoMode();
        UserSettings->SaveSettings();
    }
    // Writes the flag to the file; without it the next start would seed again over a resolution
    // chosen since.
    SaveConfig();
}
