#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where an original bitmap lies in an install copied from Windows, whose folder and file names may
// come in any letter case.

// The name as given, in upper case and in lower case (A to Z only), each spelling once.
std::vector<std::string> GetBitmapNameSpellings(std::string_view BitmapName);

// The first existing file among Root/"BMP"/name and Root/"bmp"/name, trying the spellings of
// GetBitmapNameSpellings in each folder; empty when none exists or Root or Name is empty.
std::string FindOriginalBitmapFile(const std::string& Root, const std::string& Name);
