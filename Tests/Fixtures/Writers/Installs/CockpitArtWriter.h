#pragma once

#include "Fixtures/Writers/Installs/HangarArtFolders.h"

// The cockpit's original bitmaps at their original sizes (the dashboard's upper strip DASH4 and
// lower panel DASH6, the points cells MANAGGE, the damage lamps DAMAGE, the altimeter digits
// ALTNUMBR and the compass COMPASS1), each a framed field of the test palette whose frames and
// steps can be told apart, and the needle picture, which exists only as a PNG. The map panel's
// DASH5, its button sheet MAPBTTN (released columns 0 and 1, pressed 2 and 3) and the map icons
// of VYR3D (picture 3: eight frames of 7 x 7, picture 12: three of 6 x 6) come with them.
void WriteCockpitBitmaps(const FHangarArtFolders& Folders);
// The tool flaps' bitmaps: the four flaps FLAP0 to FLAP3 with their painted buttons, the button
// pictures FLAPBTN0 to FLAPBTN2 (arrows, pressed pictures, the canister lamp), the water gauge's
// three frames WATERGGE and the canister lamp's replacement "red-light.png".
void WriteToolFlapBitmaps(const FHangarArtFolders& Folders);
// The dispatch flap's and the armed type's weapon flap's own bitmaps, two plain fields.
void WriteDispatchAndWeaponFlapBitmaps(const FHangarArtFolders& Folders);
// Everything a helicopter's cockpit draws from the original install: the cockpit, the map panel,
// all the flaps and the seat well.
void WriteCockpitArt(const FHangarArtFolders& Folders);
// The upscaled panel, altimeter and compass pictures.
void WriteUpscaledDashboardPictures(const FHangarArtFolders& Folders);
// The seat well's frame SEATWIN2 (three rows of seats) and the passenger portraits PEOPLE1: twelve
// head columns of 27 x 33 in three portrait rows, each cell its own framed field.
void WriteSeatBitmaps(const FHangarArtFolders& Folders);
