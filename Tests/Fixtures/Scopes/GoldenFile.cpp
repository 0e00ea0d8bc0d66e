/*
 * Compares bytes with a stored reference, or replaces the reference when the environment asks for
 * it. Both ways use the same path under the project folder, so a rewritten file is the one the
 * next run reads.
 */
#include "Fixtures/Scopes/GoldenFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"

#include <cstdlib>
#include <cstring>

bool MatchesGoldenFile(const std::vector<uint8>& Bytes, const std::string& RelativePath, std::string& OutMessage)
{
    const std::string Path = FPaths::Combine(FPaths::ProjectDir(), RelativePath);
    const char* const Update = std::getenv("VERTIGYRO_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites; "true" or "0" still compares.
    if (Update != nullptr && std::strcmp(Update, "1") == 0)
    {
        std::string Error;
        if (!FFileHelper::SaveArrayToFile(Bytes, Path, &Error))
        {
            OutMessage = Error;
            return false;
        }
        OutMessage = "Reference rewritten: " + Path;
        return true;
    }
    std::vector<uint8> Golden;
    std::string Error;
    if (!FFileHelper::LoadFileToArray(Golden, Path, &Error))
    {
        OutMessage =
            Printf("No reference %s (%s); run with VERTIGYRO_UPDATE_GOLDEN=1 to make it.", Path.c_str(), Error.c_str());
        return false;
    }
    if (Golden == Bytes)
    {
        // OutMessage keeps its old content on a match.
        return true;
    }
    // Stops at the shorter length when one side is a prefix of the other: 8 equal bytes against 10
    // report offset 8.
    size_t First = 0;
    while (First < Golden.size() && First < Bytes.size() && Golden[First] == Bytes[First])
    {
        ++First;
    }
    OutMessage = Printf("%zu bytes made, %zu in %s, different from offset %zu on. If the change is intended, run "
                        "with VERTIGYRO_UPDATE_GOLDEN=1.",
                        Bytes.size(), Golden.size(), Path.c_str(), First);
    return false;
}
