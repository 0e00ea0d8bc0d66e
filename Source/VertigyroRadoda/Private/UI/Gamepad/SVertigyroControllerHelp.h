#pragma once

#include <string>

// Whether a pad's hardware identifier names a PlayStation-family pad, for its button glyphs.
// Until the help rows match the family words every pad counts as the other family.
bool IsPlayStationController(const std::string& DeviceName);
