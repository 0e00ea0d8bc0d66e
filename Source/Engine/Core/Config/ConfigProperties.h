#pragma once

// Loading and saving a settings object through an explicit table of its properties:
//
//   const FConfigProperty Properties[] = {
//       {"ResolutionSizeX", &Settings.ResolutionSizeX},
//       {"bUseVSync", &Settings.bUseVSync},
//   };
//   LoadConfigProperties("/Script/Engine.GameUserSettings", GGameUserSettingsIni, Properties);
//
// Both go through GConfig.

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <variant>

struct FConfigProperty
{
    const char* Name;
    std::variant<bool*, int32*, float*, double*, std::string*> Value;
};

// A missing key leaves its property at its current (default) value; so does a value that does not
// parse, which also makes the call return false with the keys named in OutError (and a warning
// that quotes the file).
bool LoadConfigProperties(const std::string& Section, const std::string& Filename,
                          std::span<const FConfigProperty> Properties, std::string* OutError = nullptr);

// Writes every property into the section and flushes the file. False when the write failed.
bool SaveConfigProperties(const std::string& Section, const std::string& Filename,
                          std::span<const FConfigProperty> Properties, std::string* OutError = nullptr);
