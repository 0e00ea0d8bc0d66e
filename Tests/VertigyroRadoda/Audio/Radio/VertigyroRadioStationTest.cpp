/*
 * Writes small station folders to a temporary install, scans them and checks what the scan
 * reports. The first test runs a table of folder layouts and asks only whether a station results;
 * the others check sorting, naming, the collected file paths and an install without a stations
 * folder. Each scan reads the disk as it stands at that moment, so the files have to be written
 * before Scan is called.
 */
#include "Audio/Radio/VertigyroRadioStation.h"

#include "RadioTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
FVertigyroRadioInstall Scan(const FRadioTestInstall& Install)
{
    return ScanRadioStations(FVertigyroSoundFolders{Install.SoundFolder()});
}
} // namespace

TEST(VertigyroRadioStationTest, StationNeedsAnIdFileAndOneItem)
{
    struct FCase
    {
        const char* Name;
        const char* IdFile; // "" for none
        std::vector<std::string> StationFiles;
        std::vector<std::string> Commercials;
        bool bIsStation;
    };
    // A station needs an identification file and at least one sound of its own. Shared commercials
    // do not count as its own, talk counts only directly under dj/English, and a folder called
    // fake.wav is no sound, even with a real one inside it.
    const FCase Cases[] = {
        {"id file only", "s.id", {}, {}, false},
        {"only jingles", "s.id", {"jingle/j.wav"}, {}, true},
        {"dj outside English", "s.id", {"dj/talk.wav", "dj/German/talk.wav"}, {}, false},
        {"dj in English", "s.id", {"dj/English/talk.wav"}, {}, true},
        {"music without id file", "", {"music/a.wav"}, {}, false},
        {"only commercials", "s.id", {}, {"ad.wav"}, false},
        {"upper-case names", "S.ID1", {"MUSIC/SONG.WAV"}, {}, true},
        {"folder named like a sound", "s.id", {"music/fake.wav/inner.wav"}, {}, false},
    };
    for (const FCase& Case : Cases)
    {
        FRadioTestInstall Install;
        Install.Folder.MakeFolder("Work/Vertigyro/sound/radio/stations/s");
        if (*Case.IdFile != '\0')
        {
            Install.WriteStationId("s", Case.IdFile);
        }
        for (const std::string& File : Case.StationFiles)
        {
            Install.WriteStationFile("s", File);
        }
        for (const std::string& File : Case.Commercials)
        {
            Install.WriteCommercial(File);
        }
        EXPECT_EQ(Scan(Install).Stations.size(), Case.bIsStation ? 1u : 0u) << Case.Name;
    }
}

TEST(VertigyroRadioStationTest, StationsSortByCallSignIgnoringCase)
{
    FRadioTestInstall Install;
    Install.WriteMusicStation("first", "Bravo");
    Install.WriteMusicStation("second", "alpha");
    Install.WriteStationId("third", "Charlie.id");
    // The third station has two identification files; Charlie sorts before Zulu and so gives the
    // call sign.
    Install.WriteStationId("third", "Zulu.id");
    Install.WriteStationFile("third", "music/b.wav");
    Install.WriteStationFile("third", "music/a.WAV");
    Install.WriteStationFile("third", "dj/English/talk.wav");
    Install.WriteCommercial("b.wav");
    Install.WriteCommercial("a.wav");

    const FVertigyroRadioInstall Radio = Scan(Install);
    ASSERT_EQ(Radio.Stations.size(), 3u);
    // Plain ASCII order would put Bravo first, because capitals sort before small letters.
    EXPECT_EQ(Radio.Stations[0].CallSign, "alpha");
    EXPECT_EQ(Radio.Stations[1].CallSign, "Bravo");
    // The first identification file by name names the station.
    const FVertigyroRadioStation& Third = Radio.Stations[2];
    EXPECT_EQ(Third.CallSign, "Charlie");
    EXPECT_EQ(Third.Directory, Install.SoundFolder() + "/radio/stations/third");
    // The songs were written as b, then a, so this order comes from sorting, and each path keeps
    // the case of its extension.
    EXPECT_EQ(Third.Music,
              (std::vector<std::string>{Third.Directory + "/music/a.WAV", Third.Directory + "/music/b.wav"}));
    EXPECT_EQ(Third.Dj, std::vector<std::string>{Third.Directory + "/dj/English/talk.wav"});
    EXPECT_TRUE(Third.Jingle.empty());
    const std::string Commercials = Install.SoundFolder() + "/radio/commercl/English/";
    EXPECT_EQ(Radio.Commercials, (std::vector<std::string>{Commercials + "a.wav", Commercials + "b.wav"}));
}

TEST(VertigyroRadioStationTest, NoStationsFolderGivesNoRadio)
{
    FRadioTestInstall Install;
    Install.WriteCommercial("ad.wav");
    const FVertigyroRadioInstall Radio = Scan(Install);
    EXPECT_TRUE(Radio.Stations.empty());
    // The commercial is on disk, yet without a stations folder the scan leaves this list empty
    // too.
    EXPECT_TRUE(Radio.Commercials.empty());
    EXPECT_TRUE(ScanRadioStations(FVertigyroSoundFolders{}).Stations.empty());
}
