#pragma once

#include <string>
#include <string_view>

// The folders a sound name is looked for in: the install's sound folder ("" when there is none)
// and the language sub-folder of spoken lines.
struct FVertigyroSoundFolders
{
    std::string SoundFolder;
    std::string LanguageFolder = "English";
};

// The path of an existing WAV for a sound name, or "". A trailing "_" stands for "#" in the file
// name. Folders are tried in order (the sound folder, its language folder, then "people"; the
// language folder first for spoken lines), each with ".WAV" before ".wav".
std::string ResolveSoundFilePath(const FVertigyroSoundFolders& Folders, std::string_view Name,
                                 bool bPreferLanguageFolder);
