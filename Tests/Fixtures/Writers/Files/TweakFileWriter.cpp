/*
 * Collects lines of tweak text in one string. The formatting methods turn their arguments into
 * text and pass it on to Line, the single place that appends to the string. LineBreak is read on
 * each of those calls, so changing it affects later lines only.
 */
#include "Fixtures/Writers/Files/TweakFileWriter.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"

#include <charconv>

FTweakFileWriter& FTweakFileWriter::Section(std::string_view Name)
{
    return Line("[" + std::string(Name) + "]");
}

FTweakFileWriter& FTweakFileWriter::Value(std::string_view Key, std::string_view ValueText)
{
    return Line(std::string(Key) + " = " + std::string(ValueText));
}

FTweakFileWriter& FTweakFileWriter::Value(std::string_view Key, int32 Number)
{
    return Value(Key, std::string_view(Printf("%d", Number)));
}

FTweakFileWriter& FTweakFileWriter::Value(std::string_view Key, double Number)
{
    char Buffer[64];
    // to_chars writes no terminating zero, so the length of the view has to come from Result.ptr.
    const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Number);
    return Value(Key, std::string_view(Buffer, static_cast<std::size_t>(Result.ptr - Buffer)));
}

FTweakFileWriter& FTweakFileWriter::Comment(std::string_view Comment)
{
    return Line("# " + std::string(Comment));
}

FTweakFileWriter& FTweakFileWriter::Line(std::string_view Line)
{
    Text.append(Line);
    Text.append(LineBreak);
    return *this;
}

FTweakFileWriter& FTweakFileWriter::Blank()
{
    return Line("");
}

bool FTweakFileWriter::SaveToFile(const std::string& Path) const
{
    return FFileHelper::SaveStringToFile(Text, Path);
}
