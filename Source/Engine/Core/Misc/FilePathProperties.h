#pragma once

#include <string>

// Path settings of actors as an editor would show them: a file to pick and a folder to pick.
struct FFilePath
{
    std::string FilePath;
};

struct FDirectoryPath
{
    std::string Path;
};
