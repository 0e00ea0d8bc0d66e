#pragma once

#include <string>

// The checks a movie file passes before any decoder sees it: a path that resolves (ignoring
// case) to a regular file whose first box is an MP4 "ftyp" box. On success OutResolvedPath is
// the on-disk spelling; on failure OutReason says why.
bool CheckMediaFile(const std::string& FullPath, std::string& OutResolvedPath, std::string& OutReason);
