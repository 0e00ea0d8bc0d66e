#pragma once

// The mapping records to and from their ini struct text. An import fails, with the reason, on text
// that does not parse, a missing or unknown key, a missing name, or a value the input layer cannot
// use (a scale or axis property that is not a finite number, a dead zone outside 0..0.99).

#include "Input/Mappings/InputMappings.h"

#include <string>
#include <string_view>

bool ImportActionMapping(std::string_view Text, FInputActionKeyMapping& OutMapping, std::string& OutError);
bool ImportAxisMapping(std::string_view Text, FInputAxisKeyMapping& OutMapping, std::string& OutError);
bool ImportAxisConfigEntry(std::string_view Text, FInputAxisConfigEntry& OutEntry, std::string& OutError);

std::string ExportActionMapping(const FInputActionKeyMapping& Mapping);
std::string ExportAxisMapping(const FInputAxisKeyMapping& Mapping);
std::string ExportAxisConfigEntry(const FInputAxisConfigEntry& Entry);
