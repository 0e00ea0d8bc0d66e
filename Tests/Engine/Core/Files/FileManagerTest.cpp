/*
 * Resolves, searches and changes paths in temporary folders through IFileManager, mostly writing a
 * name in one spelling and asking for it in another. Search results are compared in order, which
 * makes byte order, with capitals before lower case, part of the expected behaviour. The folder
 * must be on a case-sensitive file system, because one test keeps a.txt and A.txt side by side.
 * The tree-changing test is one long sequence in which later checks depend on what earlier steps
 * created or removed.
 */
#include "Core/Files/FileManager.h"

#include "Fixtures/Scopes/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> Find(const std::string& PathWithWildcard, const bool bFiles, const bool bDirectories)
{
    // Seeded with an entry so the comparisons fail if FindFiles appends to the output instead of
    // replacing it.
    std::vector<std::string> Found{"stale entry"};
    IFileManager::Get().FindFiles(Found, PathWithWildcard, bFiles, bDirectories);
    return Found;
}
} // namespace

TEST(FileManager, ResolvesEachComponentIgnoringCase)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("GEO/Vyr3d1.QRL", "mesh");
    const IFileManager& FileManager = IFileManager::Get();
    const std::string Expected = Folder.File("GEO/Vyr3d1.QRL");

    EXPECT_EQ(FileManager.ResolvePath(Folder.File("geo/vyr3d1.qrl")), Expected);
    // Backslashes count as separators, and the resolved path comes back with forward slashes.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("Geo\\VYR3D1.qrl")), Expected);
    // A trailing slash survives resolution.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("geo/")), Folder.File("GEO/"));
    EXPECT_TRUE(FileManager.FileExists(Folder.File("geo/vyr3d1.qrl")));
    EXPECT_TRUE(FileManager.DirectoryExists(Folder.File("Geo")));
    EXPECT_FALSE(FileManager.DirectoryExists(Folder.File("geo/vyr3d1.qrl")));
    EXPECT_EQ(FileManager.FileSize(Folder.File("GEO/VYR3D1.QRL")), 4);
    EXPECT_GT(FileManager.GetTimeStamp(Folder.File("geo/vyr3d1.qrl")), 0);

    // A new leaf lands in the existing folder; below a missing component the rest stays as written.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("geo/New.bin")), Folder.File("GEO/New.bin"));
    // A GEO folder exists at the top, yet geo is left alone here: once Missing is not found,
    // nothing below it can be matched.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("Missing/geo/x")), Folder.File("Missing/geo/x"));
    // A missing file gives -1 for size and time, which keeps it distinct from an empty file of
    // size 0.
    EXPECT_EQ(FileManager.FileSize(Folder.File("geo/missing.qrl")), -1);
    EXPECT_EQ(FileManager.GetTimeStamp(Folder.File("geo/missing.qrl")), -1);
}

TEST(FileManager, PrefersTheExactSpellingThenTheFirstInByteOrder)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("a.txt", "lower");
    Folder.WriteFile("A.txt", "upper");
    Folder.WriteFile("Maps/one", "");
    Folder.WriteFile("maps/two", "");
    const IFileManager& FileManager = IFileManager::Get();

    EXPECT_EQ(FileManager.ResolvePath(Folder.File("a.txt")), Folder.File("a.txt"));
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("A.txt")), Folder.File("A.txt"));
    // Neither file has this exact spelling and both match when case is ignored, so byte order
    // decides: 'A' is 65 and 'a' is 97.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("a.TXT")), Folder.File("A.txt"));
    // The exact folder maps wins, although the file one is in Maps. Resolution does not go back to
    // try the other folder, so ONE stays as written.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("maps/ONE")), Folder.File("maps/ONE"));
    // No folder is spelled MAPS, so Maps comes first in byte order; two is not looked up in maps,
    // where it exists.
    EXPECT_EQ(FileManager.ResolvePath(Folder.File("MAPS/two")), Folder.File("Maps/two"));
}

TEST(FileManager, FindFilesMatchesWildcardsIgnoringCase)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("Cities/Alpha.UX2", "");
    Folder.WriteFile("Cities/beta.ux2", "");
    Folder.WriteFile("Cities/gamma.txt", "");
    // A folder whose own name fits *.ux2, so the file and directory switches give different
    // results.
    Folder.WriteFile("Cities/Sub.ux2/Deep.UX2", "");

    struct FCase
    {
        const char* Pattern;
        bool bFiles;
        bool bDirectories;
        std::vector<std::string> Expected;
    };
    // Results are bare names in their disk spelling. A pattern ending in a slash lists the
    // folder's files, and a missing folder yields an empty list. Sub.ux2 sorts between Alpha.UX2
    // and beta.ux2 because 'S' comes before 'b' in byte order.
    const FCase Cases[] = {
        {"cities/*.ux2", true, false, {"Alpha.UX2", "beta.ux2"}},
        {"CITIES\\*.UX2", true, true, {"Alpha.UX2", "Sub.ux2", "beta.ux2"}},
        {"cities/*", false, true, {"Sub.ux2"}},
        {"cities/*.*", true, false, {"Alpha.UX2", "beta.ux2", "gamma.txt"}},
        {"cities/", true, false, {"Alpha.UX2", "beta.ux2", "gamma.txt"}},
        {"cities/?ETA.ux2", true, false, {"beta.ux2"}},
        {"cities/alpha.ux2", true, false, {"Alpha.UX2"}},
        {"cities/*.bin", true, true, {}},
        {"nowhere/*", true, true, {}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Find(Folder.File(Case.Pattern), Case.bFiles, Case.bDirectories), Case.Expected) << Case.Pattern;
    }

    std::vector<std::string> Found;
    // Unlike FindFiles, this takes the pattern separately and returns full paths. With directories
    // switched off, Sub.ux2 is not listed itself but is still searched.
    IFileManager::Get().FindFilesRecursive(Found, Folder.File("CITIES"), "*.ux2", true, false);
    EXPECT_EQ(Found, (std::vector<std::string>{Folder.File("Cities/Alpha.UX2"), Folder.File("Cities/Sub.ux2/Deep.UX2"),
                                               Folder.File("Cities/beta.ux2")}));
}

TEST(FileManager, MatchesWildcards)
{
    struct FCase
    {
        const char* Name;
        const char* Wildcard;
        bool bMatches;
    };
    // The whole name has to match, so "ab" fails against "a". For "*ab" on "abcab" the star must
    // move past the first "ab" to reach the end. In "mississippi" the first star matches nothing
    // and the second takes "issip".
    const FCase Cases[] = {
        {"Vyr3d1.QRL", "*.qrl", true},
        {"Vyr3d1.QRL", "vyr?d1.*", true},
        {"abcab", "*ab", true},
        {"abc", "a*b*c*", true},
        {"abc", "*d*", false},
        {"", "*", true},
        {"", "?", false},
        {"ab", "a", false},
        {"a", "ab", false},
        {"mississippi", "m*iss*pi", true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(IFileManager::MatchesWildcard(Case.Name, Case.Wildcard), Case.bMatches)
            << Case.Name << " ~ " << Case.Wildcard;
    }
}

TEST(FileManager, ChangesTheTreeThroughCaseInsensitivePaths)
{
    const FTemporaryFolder Folder;
    Folder.WriteFile("Saved/Slot.sav", "data");
    const IFileManager& FileManager = IFileManager::Get();

    EXPECT_TRUE(FileManager.MakeDirectory(Folder.File("saved/A/B"), true));
    EXPECT_TRUE(FileManager.DirectoryExists(Folder.File("Saved/A/B")));
    // X does not exist and the false flag forbids creating parents, so the call fails.
    EXPECT_FALSE(FileManager.MakeDirectory(Folder.File("X/Y"), false));
    // A file already occupies this path, so no directory can be made there.
    EXPECT_FALSE(FileManager.MakeDirectory(Folder.File("saved/slot.sav"), true));

    // The destination comes first and the source second, here and in Move. The missing copy folder
    // is created on the way.
    EXPECT_TRUE(FileManager.Copy(Folder.File("saved/copy/Slot2.sav"), Folder.File("SAVED/SLOT.SAV")));
    EXPECT_EQ(Folder.ReadFile("Saved/copy/Slot2.sav"), "data");
    // The last argument forbids overwriting, and Slot2.sav exists from the copy above.
    EXPECT_FALSE(FileManager.Copy(Folder.File("saved/copy/Slot2.sav"), Folder.File("saved/slot.sav"), false));
    EXPECT_FALSE(FileManager.Copy(Folder.File("saved/c"), Folder.File("saved/none.sav")));

    EXPECT_TRUE(FileManager.Move(Folder.File("saved/moved/Slot.sav"), Folder.File("saved/slot.sav")));
    EXPECT_FALSE(FileManager.FileExists(Folder.File("Saved/Slot.sav")));
    EXPECT_EQ(Folder.ReadFile("Saved/moved/Slot.sav"), "data");

    // Delete refuses a directory; DeleteDirectory is needed for those.
    EXPECT_FALSE(FileManager.Delete(Folder.File("saved/moved")));
    EXPECT_TRUE(FileManager.Delete(Folder.File("saved/MOVED/slot.sav"), true));
    // Deleting a file that is already gone counts as success unless the second argument demands
    // that it exist, as the next call does.
    EXPECT_TRUE(FileManager.Delete(Folder.File("saved/moved/slot.sav")));
    EXPECT_FALSE(FileManager.Delete(Folder.File("saved/moved/slot.sav"), true));

    // Saved still holds entries, so it is refused without the recursive third argument used below.
    EXPECT_FALSE(FileManager.DeleteDirectory(Folder.File("saved")));
    EXPECT_TRUE(FileManager.DeleteDirectory(Folder.File("SAVED"), true, true));
    EXPECT_FALSE(FileManager.DirectoryExists(Folder.File("Saved")));
    // The same rule as for files: a missing directory is a failure only when existence is
    // required.
    EXPECT_TRUE(FileManager.DeleteDirectory(Folder.File("saved")));
    EXPECT_FALSE(FileManager.DeleteDirectory(Folder.File("saved"), true));
}
