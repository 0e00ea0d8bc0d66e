#pragma once

#include "Core/Logging/LogVerbosity.h"

#include <string>
#include <string_view>

// Something that receives log lines: the terminal, a test capture, the console's reply text.
class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;

    virtual void Serialize(std::string_view Message, ELogVerbosity::Type Verbosity, std::string_view Category) = 0;
    virtual void Flush() {}

    void Log(std::string_view Message) { Serialize(Message, ELogVerbosity::Log, {}); }
    void Log(ELogVerbosity::Type Verbosity, std::string_view Message) { Serialize(Message, Verbosity, {}); }
    void Logf(const char* Format, ...) __attribute__((format(printf, 2, 3)));
    void Logf(ELogVerbosity::Type Verbosity, const char* Format, ...) __attribute__((format(printf, 3, 4)));
};

// Collects messages into one string, one message per line (no line break after the last).
class FStringOutputDevice : public FOutputDevice
{
public:
    void Serialize(std::string_view Message, ELogVerbosity::Type Verbosity, std::string_view Category) override;

    const std::string& GetText() const { return Text; }
    std::string& GetText() { return Text; }

private:
    std::string Text;
};

// "LogCategory: Warning: text"; messages at Log verbosity omit the verbosity word, and a message
// without a category is the bare text.
std::string FormatLogLine(std::string_view Category, ELogVerbosity::Type Verbosity, std::string_view Message);
