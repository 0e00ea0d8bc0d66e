/*
 * Keeps the choice of game that must survive travel between maps, and finds the city files it can
 * start from. Each start method sets kind, career index and city path together, so no field is
 * left over from an earlier session. The career path and the user list both hang on the cities
 * folder, and both come out empty when there is none.
 */
#include "Game/VertigyroSessionSubsystem.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Math/MathUtility.h"
#include "Core/Strings/CaseRules.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Install/OriginalDataRoots.h"
#include "World/GameInstance.h"

#include <algorithm>

IMPLEMENT_CLASS(UVertigyroSessionSubsystem);

UVertigyroSessionSubsystem* UVertigyroSessionSubsystem::Get(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVertigyroSessionSubsystem>(GameInstance);
}

void UVertigyroSessionSubsystem::ResetSession()
{
    Kind = EVertigyroSessionKind::None;
    CareerCityIndex = 0;
    CityFilePath.clear();
}

void UVertigyroSessionSubsystem::StartCareer(int32 CityIndex)
{
    Kind = EVertigyroSessionKind::Career;
    // An index of 35 becomes 29 and gives city29.ux2; -4 becomes 0 and gives city0.ux2.
    CareerCityIndex = FMath::Clamp(CityIndex, 0, LastCareerCityIndex);
    const std::string CitiesFolder = GetOriginalCitiesFolder();
    // Without a cities folder the path stays empty, since combining would give a relative path
    // that looks like a real choice.
    CityFilePath = CitiesFolder.empty()
                       ? std::string()
                       : FPaths::Combine(CitiesFolder, "career", Printf("city%d.ux2", CareerCityIndex));
}

void UVertigyroSessionSubsystem::StartUserGame(const std::string& CityFilePathIn)
{
    Kind = EVertigyroSessionKind::User;
    CareerCityIndex = 0;
    CityFilePath = CityFilePathIn;
}

std::string GetOriginalCitiesFolder()
{
    return ResolveOriginalGameFolder("cities");
}

std::vector<std::string> ListUserCityFiles()
{
    std::vector<std::string> CityFiles;
    const std::string CitiesFolder = GetOriginalCitiesFolder();
    if (CitiesFolder.empty())
    {
        return CityFiles;
    }
    std::vector<std::string> Names;
    // Asks for files and not directories. The names come back without their folder, so it is put
    // in front again below.
    IFileManager::Get().FindFiles(Names, FPaths::Combine(CitiesFolder, "*.ux2"), true, false);
    // Stable, so names that differ only in letter case keep the file system's byte order.
    std::stable_sort(Names.begin(), Names.end(), FCaseFoldLess());
    CityFiles.reserve(Names.size());
    for (const std::string& Name : Names)
    {
        CityFiles.push_back(FPaths::Combine(CitiesFolder, Name));
    }
    return CityFiles;
}
