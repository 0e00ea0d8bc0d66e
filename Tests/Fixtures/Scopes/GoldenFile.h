#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <vector>

// Compares bytes with a reference file kept under the project's Tests folder (RelativePath from the
// project folder). With VERTIGYRO_UPDATE_GOLDEN=1 in the environment the reference is rewritten
// instead and the comparison passes. OutMessage says what differs or what was written.
bool MatchesGoldenFile(const std::vector<uint8>& Bytes, const std::string& RelativePath, std::string& OutMessage);
