#pragma once

#include "OriginalData/QuorlMeshLibrary.h"

#include <memory>
#include <string>

// The GEO library of a root, read once for the process: every ground vehicle would otherwise parse
// the three files again. Keyed by the absolute root. A failed root keeps its message and is not
// read again until restart.
std::shared_ptr<const FQuorlMeshLibrary> LoadSharedQuorlMeshLibrary(const std::string& Root, std::string& OutError);
