#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// CI (which sets CI=true) runs where offscreen SDL with software OpenGL and OpenAL's loopback device
// are always there, so a device missing on CI is a fault to report; elsewhere the test is skipped.
inline bool IsEveryDeviceRequired()
{
    const char* const Value = std::getenv("CI");
    if (Value == nullptr)
    {
        return false;
    }
    const std::string_view Text(Value);
    return !Text.empty() && Text != "0" && Text != "false";
}

// Ends the running test (or its SetUp) because a device is missing: a failure on CI, a skip elsewhere.
#define VERTIGYRO_END_TEST_WITHOUT_DEVICE(Reason)                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (IsEveryDeviceRequired())                                                                                   \
        {                                                                                                              \
            FAIL() << (Reason) << " (CI runs where this device is always there)";                                      \
        }                                                                                                              \
        GTEST_SKIP() << (Reason);                                                                                      \
    } while (false)
