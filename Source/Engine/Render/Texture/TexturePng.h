#pragma once

#include <string>

class UTexture2D;

// Debug aid: writes mip 0 of a B8G8R8A8 texture to a PNG file, row 0 at the top, alpha kept, so a
// person can look at what the game put into a runtime texture. False with a message quoting the
// path for a null texture, another pixel format, a mip locked for writing or a failed write.
bool WriteTextureToPng(const UTexture2D* Texture, const std::string& Path, std::string* OutError = nullptr);
