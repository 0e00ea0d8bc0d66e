#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/Vector.h"

#include <vector>

class AUrbanexCityActor;

// The hangar site as the traffic system keeps it on its copy of the city's tiles: what the hangar
// needs to stand between the pads. The traffic system, a floor above the city, implements it.
class IVertigyroHelipadSite
{
public:
    virtual ~IVertigyroHelipadSite() = default;
    virtual AUrbanexCityActor* GetCityActor() const = 0;
    // The centre of helipad Slot (0..11); false, with the zero point, while there is none.
    virtual bool GetHelipadLocation(int32 Slot, FVector& OutLocation) const = 0;
    // The site's origin tile; (128, 128) while the city has none.
    virtual FIntPoint GetHangarSiteTile() const = 0;
    // The listed tiles lose their building code.
    virtual void ClearTileCodes(const std::vector<FIntPoint>& Tiles) = 0;
};
