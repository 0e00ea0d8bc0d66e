#pragma once

#include "Core/Strings/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where the player's copy of the original game lives. A root is an absolute folder path with "/"
// separators and no trailing "/"; "" means none. Nothing is cached: every call lists the candidate
// folders afresh, so an install put in place while the game runs is found on the next call.

inline constexpr const char* OriginalGamePlaceholderFileName = "PLACE ORIGINAL in Vertigyro FOLDER.txt";

// "../Vertigyro" beside the project folder, whether or not it exists.
std::string GetDefaultOriginalGameFolder();

// Empties OutCandidates and fills it with the six candidate roots in the order they are tried.
void GetOriginalGameRootCandidates(std::vector<std::string>& OutCandidates);

// Root exists and holds at least one of the marker folders (cities, bmp, geo or tweak).
bool IsValidOriginalGameRoot(const std::string& Root);

// First candidate that passes IsValidOriginalGameRoot, or "".
std::string FindOriginalGameRoot();
// An install folder setting: Preferred (trimmed, relative ones taken from the project folder) when
// it is a valid root, else FindOriginalGameRoot().
std::string ResolvePreferredOriginalGameRoot(std::string_view Preferred);
std::string FindOriginalGameRootMatching(const std::function<bool(const std::string&)>& Predicate);

// The first candidate joined with Relative that exists as a folder (or file), or "". The candidates
// are not tested for validity here.
std::string ResolveOriginalGameFolder(std::string_view Relative);
std::string ResolveOriginalGameFile(std::string_view Relative);

// The first folder directly inside a candidate that fails the validity test, in candidate order
// and then by name, that passes it itself: a copy of the install put one folder too deep. "" when
// there is none.
std::string FindOriginalGameRootOneFolderTooDeep();

// The data folders other than "cities" (bmp, geo, x, tweak, sound, in that order) that Root lacks.
// A root that holds only some of them opens cities without their art, tuning or sound.
std::vector<std::string> ListMissingOriginalGameArtFolders(const std::string& Root);

// With no valid root anywhere, makes sure the default folder exists and holds the instruction
// file. Failures are silent: the missing-data message tells the player the same thing.
void EnsureOriginalGamePlaceholder();

// "The original Vertigyro game files have to be in place. ..." naming the default folder, for the
// message box shown when no root is found; a copy one folder too deep is named below it.
FText MakeMissingOriginalGameDataText();
