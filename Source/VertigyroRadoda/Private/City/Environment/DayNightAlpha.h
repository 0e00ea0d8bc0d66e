#pragma once

// The night alpha of an hour: 0 by day, 1 by night, fading in over FadeHours after sunset and out
// over FadeHours after sunrise (smoothstepped when bSmooth). A day length of 0.0001 or less gives
// 1 with no fade and 0 with one.
float NightAlphaAt(float Hour, float SunriseHour, float SunsetHour, float FadeHours, float DayLengthHours,
                   bool bSmooth);

// Hour taken modulo DayLengthHours into 0..DayLengthHours; 0 for a day length of 0.0001 or less.
float WrapHourIntoDay(float Hour, float DayLengthHours);

// Night is a night alpha of at least this.
inline constexpr float NightAlphaThreshold = 0.5f;
// Shortest day length or span the clock arithmetic accepts, in hours (and minutes).
inline constexpr float DayClockMinimumSpan = 0.0001f;
