#pragma once

#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"

#include "Fixtures/Traffic/HandLaidRoads.h"

#include <gtest/gtest.h>

// A traffic actor on a hand-laid road along x (tiles 10..14 of row 10, node centres 400 cm apart)
// and agents placed by hand, each already at speed scale 1 as the tick leaves them.
class TrafficRuleTestWorld : public testing::Test
{
protected:
    TrafficRuleTestWorld() : World(false)
    {
        Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        LayRoadPiecesInto(
            *Traffic,
            {{10, 10, 29, {1}}, {11, 10, 29, {0, 2}}, {12, 10, 29, {1, 3}}, {13, 10, 29, {2, 4}}, {14, 10, 29, {3}}});
    }

    // Headed along its velocity; with a traffic state unless told otherwise.
    AVertigyroGroundAgent* AddVehicle(const FVector& Location, const FVector& Velocity, bool bWithState = true)
    {
        AVertigyroGroundAgent* const Vehicle = World->SpawnActor<AVertigyroGroundAgent>();
        Vehicle->ConfigureAgent(EVertigyroGroundAgentKind::Vehicle, "", "", 259.0f);
        Vehicle->SetActorLocation(Location);
        Vehicle->Velocity = Velocity;
        Traffic->VehicleAgents.push_back(Vehicle);
        if (bWithState)
        {
            Traffic->FindOrAddVehicleState(Vehicle);
        }
        return Vehicle;
    }

    AVertigyroGroundAgent* AddPedestrian(const FVector& Location)
    {
        AVertigyroGroundAgent* const Person = World->SpawnActor<AVertigyroGroundAgent>();
        Person->ConfigureAgent(EVertigyroGroundAgentKind::Pedestrian, "", "", 230.0f);
        Person->SetActorLocation(Location);
        Traffic->PedestrianAgents.push_back(Person);
        return Person;
    }

    FVertigyroVehicleTrafficState& StateOf(AVertigyroGroundAgent* Vehicle) { return Traffic->VehicleStates[Vehicle]; }

    FTestWorld World;
    AVertigyroTrafficSystemActor* Traffic = nullptr;
};
