/*
 * Turns a failed condition into a log line that carries the condition's text, file and line. The
 * check and verify macros are statements whose failure path ends in a function that doesn't
 * return, while the ensure macros are expressions that yield the condition as a bool and let the
 * caller carry on. VERTIGYRO_SHIPPING selects one of two sets of definitions under the same names,
 * so call sites build unchanged in both. Message arguments are never evaluated while the condition
 * holds.
 */
#pragma once

// check(Expr)            aborts with a message when Expr is false. Shipping: Expr is not evaluated.
// checkf(Expr, Fmt, ...) as check, with a printf-style message.
// checkNoEntry()         aborts when reached. Shipping: nothing.
// checkSlow(Expr)        never evaluated (no debug-only build flavour uses it yet).
// verify(Expr)           as check, but Expr is evaluated in shipping too (for its side effects).
// verifyf(Expr, Fmt, ...)
// ensure(Expr)           logs an error the first time Expr is false at this call site and
//                        returns Expr as a bool; never aborts. Shipping: evaluates, no log.
// ensureMsgf(Expr, Fmt, ...), ensureAlways(Expr), ensureAlwaysMsgf(...): the *Always forms log
// every failure, not only the first.
//
// These ignore NDEBUG: the release preset defines it, and checks must still fire there.

#include "Core/Strings/Printf.h"

#include <string>

// Keeps the reporting work in functions, so an expansion holds little more than the test and a
// call. The macros fill in the expression text and the location, since only they expand at the
// caller's position.
struct FAssertion
{
    // With [[noreturn]] the compiler may assume the condition holds after a check, and a
    // value-returning function may end in a call to this without a return statement.
    [[noreturn]] static void CheckFailed(const char* Expression, const char* File, int Line,
                                         const std::string& Message);
    // Always returns false, so `ensure` can return it.
    static bool EnsureFailed(const char* Expression, const char* File, int Line, bool& bAlreadyReported,
                             const std::string& Message);
    // Returns false like EnsureFailed, which calls it to write the one report for a call site.
    static bool EnsureAlwaysFailed(const char* Expression, const char* File, int Line, const std::string& Message);
};

// One flag per call site: every lambda expression is a distinct type with its own static.
#define VERTIGYRO_ENSURE_ONCE_FLAG()                                                                                   \
    (                                                                                                                  \
        []() -> bool&                                                                                                  \
        {                                                                                                              \
            static bool bReported = false;                                                                             \
            return bReported;                                                                                          \
        }())

#if defined(VERTIGYRO_SHIPPING) && VERTIGYRO_SHIPPING

// The dead branch still has to compile, so names used in Expr must exist in shipping and variables
// count as used. A side effect is lost, though: check(++Count < 8) leaves Count unchanged here, so
// such an expression belongs in verify. The do/while (0) makes the expansion one statement, which
// keeps an unbraced if/else around it intact.
#define check(Expr)                                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (false)                                                                                                     \
        {                                                                                                              \
            (void)(Expr);                                                                                              \
        }                                                                                                              \
    } while (0)
// Pasting "" in front of Format makes anything but a string literal a compile error. __VA_OPT__
// drops the comma when there are no arguments, so checkf(Expr, "text") is valid.
#define checkf(Expr, Format, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (false)                                                                                                     \
        {                                                                                                              \
            (void)(Expr);                                                                                              \
            (void)::Printf("" Format __VA_OPT__(, ) __VA_ARGS__);                                                      \
        }                                                                                                              \
    } while (0)
// Control runs on past this point in shipping, so a function that returns a value still needs a
// return after it.
#define checkNoEntry()                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
    } while (0)
// Expr runs exactly once and its result is dropped, so execution continues even when it is false.
#define verify(Expr)                                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        (void)(Expr);                                                                                                  \
    } while (0)
// The preprocessor discards Format and its arguments, so unlike those of checkf they aren't even
// compiled in shipping, and nothing in them takes effect.
#define verifyf(Expr, Format, ...)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        (void)(Expr);                                                                                                  \
    } while (0)
// The double negation gives the same bool type as the logging form, so ensure(Pointer) can sit in
// an if condition in either build.
#define ensure(Expr) (!!(Expr))
// Callers still get the result, so a fallback branch guarded by this macro keeps working in
// shipping with the message gone.
#define ensureMsgf(Expr, Format, ...) (!!(Expr))
#define ensureAlways(Expr) (!!(Expr))
#define ensureAlwaysMsgf(Expr, Format, ...) (!!(Expr))

#else

// Expr is evaluated once, and #Expr records it as written, before macros inside it are expanded. A
// comma outside parentheses splits the argument, so a condition such as std::is_same_v<A, B> needs
// its own pair of parentheses.
#define check(Expr)                                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(Expr)) [[unlikely]]                                                                                      \
        {                                                                                                              \
            ::FAssertion::CheckFailed(#Expr, __FILE__, __LINE__, std::string());                                       \
        }                                                                                                              \
    } while (0)
// Printf sits inside the failing branch, so a passing checkf costs no formatting and its message
// arguments may rely on the condition being false.
#define checkf(Expr, Format, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(Expr)) [[unlikely]]                                                                                      \
        {                                                                                                              \
            ::FAssertion::CheckFailed(#Expr, __FILE__, __LINE__, ::Printf("" Format __VA_OPT__(, ) __VA_ARGS__));      \
        }                                                                                                              \
    } while (0)
// This form is an expression of type void; the {} becomes an empty Message, which leaves just the
// fixed text and the location in the log.
#define checkNoEntry() ::FAssertion::CheckFailed("Enclosing block should never be called", __FILE__, __LINE__, {})
// Expr passes through a second macro here, so macros inside it are already expanded when check
// turns it into text. The log then shows their expansion, not the spelling at the call site.
#define verify(Expr) check(Expr)
#define verifyf(Expr, Format, ...) checkf(Expr, Format __VA_OPT__(, ) __VA_ARGS__)
// The || skips the right side when Expr is true, so neither the flag nor the logger is touched.
// When it is false, EnsureFailed's false becomes the result: a call site that fails five times in
// a loop logs once and yields false five times. In a template, each instantiation has its own
// flag.
#define ensure(Expr)                                                                                                   \
    (!!(Expr) || ::FAssertion::EnsureFailed(#Expr, __FILE__, __LINE__, VERTIGYRO_ENSURE_ONCE_FLAG(), std::string()))
// The message is built before EnsureFailed looks at the flag, so every failure pays for the
// formatting, even those that aren't logged.
#define ensureMsgf(Expr, Format, ...)                                                                                  \
    (!!(Expr) || ::FAssertion::EnsureFailed(#Expr, __FILE__, __LINE__, VERTIGYRO_ENSURE_ONCE_FLAG(),                   \
                                            ::Printf("" Format __VA_OPT__(, ) __VA_ARGS__)))
// No flag is involved, so five failures write five lines; in a loop that runs often this can flood
// the log.
#define ensureAlways(Expr) (!!(Expr) || ::FAssertion::EnsureAlwaysFailed(#Expr, __FILE__, __LINE__, std::string()))
// Formatting happens on the failing side of the ||, so the arguments are evaluated once per
// failure and not at all on success.
#define ensureAlwaysMsgf(Expr, Format, ...)                                                                            \
    (!!(Expr) ||                                                                                                       \
     ::FAssertion::EnsureAlwaysFailed(#Expr, __FILE__, __LINE__, ::Printf("" Format __VA_OPT__(, ) __VA_ARGS__)))

#endif

// Defined outside the #if, so it behaves alike in every build. Expr must still compile, but no
// code may depend on its side effects.
#define checkSlow(Expr)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (false)                                                                                                     \
        {                                                                                                              \
            (void)(Expr);                                                                                              \
        }                                                                                                              \
    } while (0)
