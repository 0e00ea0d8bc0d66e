#include "City/Effects/VertigyroSmokeStacksComponent.h"

IMPLEMENT_CLASS(UVertigyroSmokeStacksComponent);

void UVertigyroSmokeStacksComponent::SetSmokeMarkers(std::vector<FVertigyroSmokeMarker>&& Markers)
{
    SmokeMarkers = std::move(Markers);
    Markers.clear();
}

void UVertigyroSmokeStacksComponent::Update(double WorldTimeSeconds)
{
    (void)WorldTimeSeconds;
}
