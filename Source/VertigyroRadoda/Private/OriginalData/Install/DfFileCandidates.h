#pragma once

#include <span>
#include <string>

// The first of the candidate names under Root that exists as a file: every candidate spelt exactly
// is tried before any is matched ignoring case, so of two files differing only in case the listed
// spelling wins. Returns the on-disk path, or "" when none exists.
std::string FindFirstExistingCandidate(const std::string& Root, std::span<const char* const> Candidates);
