/*
 * Records the old value, applies the new one and later applies the record through the same helper,
 * so a variable that did not exist is removed again rather than left empty.
 */
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace
{
void Apply(const std::string& Name, const std::optional<std::string>& Value)
{
    if (Value.has_value())
    {
        setenv(Name.c_str(), Value->c_str(), 1);
    }
    else
    {
        unsetenv(Name.c_str());
    }
}
} // namespace

FScopedEnvironmentVariable::FScopedEnvironmentVariable(std::string InName, const std::optional<std::string>& Value)
    : Name(std::move(InName))
{
    if (const char* Previous = std::getenv(Name.c_str()))
    {
        // Copied at once, since a later setenv may invalidate getenv's pointer.
        PreviousValue = Previous;
    }
    Apply(Name, Value);
}

FScopedEnvironmentVariable::~FScopedEnvironmentVariable()
{
    Apply(Name, PreviousValue);
}
