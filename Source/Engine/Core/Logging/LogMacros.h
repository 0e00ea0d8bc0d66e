#pragma once

// Log categories and UE_LOG.
//
//   DECLARE_LOG_CATEGORY_EXTERN(LogVertigyroFlight, Log, All);   // in a header
//   DEFINE_LOG_CATEGORY(LogVertigyroFlight);                      // in one .cpp
//   DEFINE_LOG_CATEGORY_STATIC(LogThisFile, Log, All);            // file-local
//   UE_LOG(LogVertigyroFlight, Warning, "Rotor speed %d out of range", Rpm);
//
// The format must be a string literal and follows printf rules (the compiler checks the
// arguments). A message shows when its verbosity is at or below the category's run-time
// verbosity (default Log: Fatal..Log show, Verbose and VeryVerbose do not) and at or below the
// compile-time verbosity. Fatal always logs and then aborts.
//
// With VERTIGYRO_SHIPPING set to 1, UE_LOG compiles to nothing and its arguments are not
// evaluated, except Fatal, which still logs and aborts.

#include "Core/Logging/AssertionMacros.h"
#include "Core/Logging/LogCategory.h"
#include "Core/Logging/LogVerbosity.h"

#include <type_traits>

struct FLogging
{
    static void Logf(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const char* Format, ...)
        __attribute__((format(printf, 3, 4)));
    [[noreturn]] static void LogFatalf(const FLogCategoryBase& Category, const char* File, int Line, const char* Format,
                                       ...) __attribute__((format(printf, 4, 5)));
};

#if defined(VERTIGYRO_SHIPPING) && VERTIGYRO_SHIPPING
#define VERTIGYRO_LOGGING_ENABLED 0
#else
#define VERTIGYRO_LOGGING_ENABLED 1
#endif

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                              \
    extern struct FLogCategory##CategoryName                                                                           \
        : public TLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity>                    \
    {                                                                                                                  \
        FLogCategory##CategoryName() : TLogCategory(#CategoryName) {}                                                  \
    } CategoryName

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                               \
    static struct FLogCategory##CategoryName                                                                           \
        : public TLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity>                    \
    {                                                                                                                  \
        FLogCategory##CategoryName() : TLogCategory(#CategoryName) {}                                                  \
    } CategoryName

// The non-fatal branch stays in the source even when compiled out so the format is still checked
// and the arguments still count as used; `if constexpr` keeps it from being evaluated.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        constexpr ::ELogVerbosity::Type VertigyroLogVerbosity = ::ELogVerbosity::Verbosity;                            \
        if constexpr (VertigyroLogVerbosity == ::ELogVerbosity::Fatal)                                                 \
        {                                                                                                              \
            ::FLogging::LogFatalf(CategoryName, __FILE__, __LINE__, "" Format __VA_OPT__(, ) __VA_ARGS__);             \
        }                                                                                                              \
        else if constexpr (VERTIGYRO_LOGGING_ENABLED &&                                                                \
                           VertigyroLogVerbosity <= std::remove_cvref_t<decltype(CategoryName)>::CompileTimeVerbosity) \
        {                                                                                                              \
            if (!CategoryName.IsSuppressed(VertigyroLogVerbosity))                                                     \
            {                                                                                                          \
                ::FLogging::Logf(CategoryName, VertigyroLogVerbosity, "" Format __VA_OPT__(, ) __VA_ARGS__);           \
            }                                                                                                          \
        }                                                                                                              \
    } while (0)

// True when a message of this verbosity would be logged (for work done only to build a message).
#define UE_LOG_ACTIVE(CategoryName, Verbosity)                                                                         \
    (VERTIGYRO_LOGGING_ENABLED &&                                                                                      \
     ::ELogVerbosity::Verbosity <= std::remove_cvref_t<decltype(CategoryName)>::CompileTimeVerbosity &&                \
     !CategoryName.IsSuppressed(::ELogVerbosity::Verbosity))

// Categories the engine core logs to.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogOutputDevice, Log, All);
