#pragma once

struct FDisplayMetrics;

// The SDL displays: bounds, native (desktop) mode, the full-screen modes SDL lists, and display 0 as the primary one,
// which is the one SDL places at the desktop's origin.
void FillSdlDisplayMetrics(FDisplayMetrics& OutMetrics);
