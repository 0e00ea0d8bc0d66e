#pragma once

#include "Core/CoreTypes.h"

#include <string>

class UTexture2D;
struct FPrivAnimCache;

// The textures of a root's people art, made once for the process and shared by every agent, as the
// figure cache they come from is: the PEOPLE1 sheet and the head images. They live inside one
// process-wide owner rather than inside an agent, so one agent's end leaves them to the others; a
// texture something else destroyed is made again on the next request. Game thread only.

// The sheet of the root (made absolute), as LoadPeople1Texture makes it. The first answer for a
// root is kept: a root whose sheet failed gives the same message again without reading it, until
// the sheet file appears, goes or changes its size or time; then it is read again.
bool LoadSharedPeople1Texture(const std::string& OriginalGameRoot, UTexture2D*& OutTexture, std::string& OutError);

// The head image at entry HeadImageIndex (0..10) of the head table, from the cache's images; null
// for an index outside the table or an image the cache lacks.
UTexture2D* GetSharedFigureHeadTexture(const FPrivAnimCache& Cache, int32 HeadImageIndex);
