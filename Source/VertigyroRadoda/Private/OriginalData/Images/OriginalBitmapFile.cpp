/*
 * Looks for a bitmap by probing a short list of candidate paths, at most two folders times three
 * spellings, instead of listing directories.
 */
#include "OriginalData/Images/OriginalBitmapFile.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<std::string_view, 2> BitmapFolders = {"BMP", "bmp"};
} // namespace

std::vector<std::string> GetBitmapNameSpellings(std::string_view BitmapName)
{
    std::vector<std::string> Spellings;
    for (std::string Spelling : {std::string(BitmapName), ToUpperAscii(BitmapName), ToLowerAscii(BitmapName)})
    {
        // A name already in upper case, such as A.BMP, gives two spellings rather than three, so
        // no path is probed twice.
        if (std::find(Spellings.begin(), Spellings.end(), Spelling) == Spellings.end())
        {
            Spellings.push_back(std::move(Spelling));
        }
    }
    return Spellings;
}

std::string FindOriginalBitmapFile(const std::string& Root, const std::string& Name)
{
    if (Root.empty() || Name.empty())
    {
        return {};
    }
    const IFileManager& FileManager = IFileManager::Get();
    const std::vector<std::string> Spellings = GetBitmapNameSpellings(Name);
    // Folders are the outer loop, so a match under BMP in a later spelling wins over the name as
    // given under bmp.
    for (const std::string_view Folder : BitmapFolders)
    {
        for (const std::string& Spelling : Spellings)
        {
            std::string Path = FPaths::Combine(Root, Folder, Spelling);
            if (FileManager.FileExists(Path))
            {
                return Path;
            }
        }
    }
    return {};
}
