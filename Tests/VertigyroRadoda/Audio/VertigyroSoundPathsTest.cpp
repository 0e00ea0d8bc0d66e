/*
 * Pins down how a sound name and a language-folder preference become a file path, and how the
 * decoded-sound cache remembers the outcome of such lookups. Each test starts with a new fixture,
 * writes its own sound files into the install and then queries the resolver or the cache through
 * the same folder settings. Files therefore have to be written before the lookup that should find
 * them.
 */
#include "Audio/VertigyroSoundPaths.h"
#include "Audio/VertigyroDecodedSoundCache.h"

#include "AudioTestInstall.h"

#include <gtest/gtest.h>

namespace
{
class VertigyroSoundPathsTest : public testing::Test
{
protected:
    FAudioTestInstall Install;
    // Built from Install, so it has to stay declared after it: members are initialized in
    // declaration order.
    FVertigyroSoundFolders Folders{Install.SoundFolder(), "English"};

    // An empty path means nothing was found and is passed through as is, because substr past the
    // end of an empty string would throw. The extra 1 skips the separator after the sound folder.
    std::string Resolve(const char* Name, bool bPreferLanguageFolder) const
    {
        const std::string Path = ResolveSoundFilePath(Folders, Name, bPreferLanguageFolder);
        // Relative to the sound folder, for readable expectations.
        return Path.empty() ? Path : Path.substr(Install.SoundFolder().size() + 1);
    }
};
} // namespace

TEST_F(VertigyroSoundPathsTest, FollowsTheFolderOrderAndTheExtensionCase)
{
    // A mixed-case tree as copied from another system.
    Install.WriteSound("BOTH.WAV");
    // The folder on disk is "english" while the settings say "English", so these lookups also need
    // the folder matched without regard to case.
    Install.WriteSound("english/BOTH.wav");
    Install.WriteSound("english/HELP1.WAV");
    Install.WriteSound("People/grunt1.wav");
    Install.WriteSound("trbnc#.wav");
    Install.WriteSound("english/CA_CHING.WAV");
    // The two names differ in extension case alone, so they are separate files only on a
    // case-sensitive file system; the table expects ".WAV" to win.
    Install.WriteSound("TWOCASE.wav");
    Install.WriteSound("TWOCASE.WAV");

    struct FCase
    {
        const char* Name;
        bool bPreferLanguageFolder;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"BOTH", false, "BOTH.WAV"},
        {"BOTH", true, "english/BOTH.wav"},
        {"HELP1", true, "english/HELP1.WAV"},
        {"HELP1", false, "english/HELP1.WAV"},
        {"grunt1", false, "People/grunt1.wav"},
        {"grunt1", true, "People/grunt1.wav"},
        // A trailing underscore stands for "#"; one inside the name stays.
        {"trbnc_", false, "trbnc#.wav"},
        {"CA_CHING", false, "english/CA_CHING.WAV"},
        {"TWOCASE", false, "TWOCASE.WAV"},
        {"MISSING", false, ""},
        {"", false, ""},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Resolve(Case.Name, Case.bPreferLanguageFolder), Case.Expected)
            << Case.Name << (Case.bPreferLanguageFolder ? " preferring the language folder" : "");
    }
    EXPECT_EQ(ResolveSoundFilePath(FVertigyroSoundFolders{}, "BOTH", false), "");
}

TEST_F(VertigyroSoundPathsTest, CacheKeysIgnoreCaseAndRememberFailures)
{
    Install.WriteSound("COPLOOP.WAV", 441);
    FVertigyroDecodedSoundCache Cache;
    const FVertigyroDecodedWave* const Upper = Cache.GetDecodedSound(Folders, "COPLOOP", false);
    ASSERT_NE(Upper, nullptr);
    EXPECT_EQ(Upper->Pcm.size(), 882u);
    // Both the spelling and the preference flag differ from the first call, yet the same pointer
    // must come back and the count stays at 1.
    EXPECT_EQ(Cache.GetDecodedSound(Folders, "coploop", true), Upper);
    EXPECT_EQ(Cache.Num(), 1);

    // Neither a missing nor a damaged sound is looked for again, even once the file is mended.
    Install.Folder.WriteFile("Work/Vertigyro/sound/BROKEN.WAV", "damaged");
    EXPECT_EQ(Cache.GetDecodedSound(Folders, "LATER", false), nullptr);
    EXPECT_EQ(Cache.GetDecodedSound(Folders, "BROKEN", false), nullptr);
    Install.WriteSound("LATER.WAV");
    Install.WriteSound("BROKEN.WAV");
    EXPECT_EQ(Cache.GetDecodedSound(Folders, "later", false), nullptr);
    EXPECT_EQ(Cache.GetDecodedSound(Folders, "BROKEN", false), nullptr);
    // COPLOOP plus the two failures, LATER and BROKEN: a failed lookup takes up an entry too.
    EXPECT_EQ(Cache.Num(), 3);

    // Emptying also drops remembered failures, so LATER, written after its first lookup, can now
    // be found.
    Cache.Empty();
    EXPECT_NE(Cache.GetDecodedSound(Folders, "LATER", false), nullptr);
}
