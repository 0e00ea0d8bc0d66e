#pragma once

#include <string>

// printf-style formatting into a std::string. Only constant patterns are ever formats; text from
// outside (files, players) is always passed as an argument.
std::string Printf(const char* Format, ...) __attribute__((format(printf, 1, 2)));
