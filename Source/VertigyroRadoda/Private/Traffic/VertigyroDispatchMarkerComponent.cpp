#include "Traffic/VertigyroDispatchMarkerComponent.h"

#include "Traffic/VertigyroTrafficSystemActor.h"

IMPLEMENT_CLASS(UVertigyroDispatchMarkerComponent);

// A unit drives without a marker until the markers are built.
void AVertigyroTrafficSystemActor::UpdateUnitMarker(EVertigyroStationKind Kind, FVertigyroStationUnit& Unit)
{
    (void)Kind, (void)Unit;
}
