#pragma once

#include "OriginalData/City/CityFile.h"
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/TrafficCityWorld.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"

#include <gtest/gtest.h>

// Tests on a traffic system rebuilt from the city the test lays out in Writer.
class FTrafficCityTest : public testing::Test
{
protected:
    AVertigyroTrafficSystemActor* Rebuild(UClass* TrafficClass = nullptr)
    {
        AVertigyroTrafficSystemActor* const Traffic =
            SpawnTrafficFromCity(*World.World, Writer, Folder.File("cities/test.ux2"), TrafficClass);
        EXPECT_NE(Traffic, nullptr);
        return Traffic;
    }

    FTemporaryFolder Folder;
    FTestWorld World;
    FCityFileWriter Writer;
};
