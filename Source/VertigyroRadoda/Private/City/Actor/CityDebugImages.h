#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>

struct FCityMapExtensionRing;
class AUrbanexCityActor;

// Debug pictures of a built city's model, so a person can see that the tile classes and the
// extension ring look right: the class map coloured by band (water blue, shore sand, land green
// to rock and snow, masked transition tiles darker) and the corner heights in grey from the
// lowest to the highest. The ring is drawn around the city when there is one, with the city's
// border outlined in red. Every failure returns false with a message that quotes the path.

inline constexpr const char* CityClassImageFileName = "TileClasses.png";
inline constexpr const char* CityHeightImageFileName = "CornerHeights.png";

// CityClassMap: 16384 codes; the ring may be empty.
bool WriteTileClassImage(const std::string& Path, std::span<const uint8> CityClassMap,
                         const FCityMapExtensionRing& Ring, std::string& OutError);

// CityCornerHeightsCm: 16641 heights; the ring may be empty.
bool WriteCornerHeightImage(const std::string& Path, std::span<const float> CityCornerHeightsCm,
                            const FCityMapExtensionRing& Ring, std::string& OutError);

// Both pictures of the actor's last rebuild into Folder, named as above.
bool WriteCityDebugImages(const AUrbanexCityActor& City, const std::string& Folder, std::string& OutError);
