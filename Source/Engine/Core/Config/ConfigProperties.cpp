/*
 * Copies a list of named variables to and from one section of a config file through GConfig. Each
 * property pairs a name with a variant of typed pointers, and visiting that variant picks the
 * matching getter or setter. Loading writes straight into the caller's variables, so these should
 * hold their defaults beforehand. Saving puts all values into the cache first and then flushes the
 * file once.
 */
#include "Core/Config/ConfigProperties.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogMacros.h"

#include <type_traits>

DEFINE_LOG_CATEGORY_STATIC(LogConfigProperties, Log, All);

namespace
{
bool LoadOne(FConfigCacheIni& Config, const std::string& Section, const std::string& Key, const std::string& Filename,
             const FConfigProperty& Property)
{
    // if constexpr compiles just the branch for the pointer's own type; with a plain if, a bool
    // would also have to bind to an int32 reference, which does not compile. The last branch takes
    // whatever type remains, which must fit GetString.
    return std::visit(
        [&](auto* Target)
        {
            using FTarget = std::remove_pointer_t<decltype(Target)>;
            if constexpr (std::is_same_v<FTarget, bool>)
            {
                return Config.GetBool(Section, Key, *Target, Filename);
            }
            else if constexpr (std::is_same_v<FTarget, int32>)
            {
                return Config.GetInt(Section, Key, *Target, Filename);
            }
            else if constexpr (std::is_same_v<FTarget, float>)
            {
                return Config.GetFloat(Section, Key, *Target, Filename);
            }
            else if constexpr (std::is_same_v<FTarget, double>)
            {
                return Config.GetDouble(Section, Key, *Target, Filename);
            }
            else
            {
                return Config.GetString(Section, Key, *Target, Filename);
            }
        },
        Property.Value);
}

void SaveOne(FConfigCacheIni& Config, const std::string& Section, const std::string& Key, const std::string& Filename,
             const FConfigProperty& Property)
{
    std::visit(
        [&](auto* Source)
        {
            using FSource = std::remove_pointer_t<decltype(Source)>;
            // Mirrors the branches of LoadOne. A type handled in one needs the same branch in the
            // other, or its value would not be read back the way it was written.
            if constexpr (std::is_same_v<FSource, bool>)
            {
                Config.SetBool(Section, Key, *Source, Filename);
            }
            else if constexpr (std::is_same_v<FSource, int32>)
            {
                Config.SetInt(Section, Key, *Source, Filename);
            }
            else if constexpr (std::is_same_v<FSource, float>)
            {
                Config.SetFloat(Section, Key, *Source, Filename);
            }
            else if constexpr (std::is_same_v<FSource, double>)
            {
                Config.SetDouble(Section, Key, *Source, Filename);
            }
            else
            {
                Config.SetString(Section, Key, *Source, Filename);
            }
        },
        Property.Value);
}
} // namespace

bool LoadConfigProperties(const std::string& Section, const std::string& Filename,
                          std::span<const FConfigProperty> Properties, std::string* OutError)
{
    std::string Unparsable;
    for (const FConfigProperty& Property : Properties)
    {
        const std::string Key = Property.Name;
        std::string Raw;
        // Probes for the key first, because the typed getters return false both for a missing key
        // and for an unreadable value. A missing key is no error and leaves the variable as it
        // was.
        if (!GConfig->GetString(Section, Key, Raw, Filename))
        {
            continue;
        }
        if (!LoadOne(*GConfig, Section, Key, Filename, Property))
        {
            // Collects names and carries on, so one bad value does not stop the rest from loading.
            // Failures of A and B give "A, B".
            Unparsable += Unparsable.empty() ? Key : ", " + Key;
        }
    }
    if (Unparsable.empty())
    {
        return true;
    }
    const std::string Error =
        "Unreadable values kept their defaults in [" + Section + "] of " + Filename + ": " + Unparsable;
    UE_LOG(LogConfigProperties, Warning, "%s", Error.c_str());
    if (OutError)
    {
        *OutError = Error;
    }
    // The values that did parse are already in the caller's variables, so false means partly
    // loaded, not untouched.
    return false;
}

bool SaveConfigProperties(const std::string& Section, const std::string& Filename,
                          std::span<const FConfigProperty> Properties, std::string* OutError)
{
    for (const FConfigProperty& Property : Properties)
    {
        SaveOne(*GConfig, Section, Property.Name, Filename, Property);
    }
    // Flushing after the loop writes the file once for all properties, and passing false keeps it
    // cached for later reads.
    return GConfig->Flush(false, Filename, OutError);
}
