#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class FVertigyroMissionDirector;

// FNV-1a of the bytes: the golden runs list a hash where the whole block would not be read.
uint64 HashBytes(const std::vector<uint8>& Bytes);
// The hash of the director's saved block, written from a copy so that the run goes on untouched.
uint64 HashSavedBlock(const FVertigyroMissionDirector& Director);
