#pragma once

#include "Flight/Model/VertigyroFlightState.h"

// A 64-bit FNV-1a hash of every field of a flight state, field by field so padding never counts.
uint64 HashFlightState(const FVertigyroFlightState& State);
