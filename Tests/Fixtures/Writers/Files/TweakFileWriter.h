#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

// Builds tweak file (".twk") text for tests, line by line in the order of the calls:
//   FTweakFileWriter().Section("Heli").Value("Speed", 12).ToString()
class FTweakFileWriter
{
public:
    std::string LineBreak = "\r\n";

    FTweakFileWriter& Section(std::string_view Name);                     // "[Name]"
    FTweakFileWriter& Value(std::string_view Key, std::string_view Text); // "Key = Text"
    FTweakFileWriter& Value(std::string_view Key, const char* Text) { return Value(Key, std::string_view(Text)); }
    FTweakFileWriter& Value(std::string_view Key, int32 Number);
    FTweakFileWriter& Value(std::string_view Key, double Number); // shortest text that reads back exactly
    FTweakFileWriter& Comment(std::string_view Text);             // "# Text"
    FTweakFileWriter& Line(std::string_view Text);                // as given, for malformed lines
    FTweakFileWriter& Blank();

    const std::string& ToString() const { return Text; }
    // Through the engine's atomic saver; creates missing folders.
    bool SaveToFile(const std::string& Path) const;

private:
    std::string Text;
};
