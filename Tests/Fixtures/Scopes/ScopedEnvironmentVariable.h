#pragma once

#include <optional>
#include <string>

// Sets (or, given std::nullopt, unsets) an environment variable for a scope and restores the
// previous state afterwards. Not thread-safe, like the environment itself.
class FScopedEnvironmentVariable
{
public:
    FScopedEnvironmentVariable(std::string InName, const std::optional<std::string>& Value);
    ~FScopedEnvironmentVariable();
    FScopedEnvironmentVariable(const FScopedEnvironmentVariable&) = delete;
    FScopedEnvironmentVariable& operator=(const FScopedEnvironmentVariable&) = delete;

private:
    std::string Name;
    std::optional<std::string> PreviousValue;
};
