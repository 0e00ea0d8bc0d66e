#pragma once

#include <cstdarg>
#include <string>

// vprintf into a std::string, for the logging functions that take `...`.
std::string FormatLogVarArgs(const char* Format, va_list Arguments) __attribute__((format(printf, 1, 0)));
