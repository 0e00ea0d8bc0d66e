/*
 * Checks how an agent gets its look from game files: animated figures for people, cubes as vehicle
 * meshes, and sprite cards. Small installs are written to temporary folders, an agent is pointed
 * at one of them as its root, and the loaders are then called by hand. The later tests look at
 * what agents share: files read for a root, textures, and the mesh sections built for a look. They
 * compare pointers and data ids, since equal contents alone would not show that anything was
 * reused.
 */
#include "Ground/Agent/VertigyroGroundAgent.h"

#include "Engine/World/WorldTestFixture.h"
#include "Profile/Settings/VertigyroLowPowerMode.h"
#include "Render/Lights/SpotLightComponent.h"
#include "Render/Materials/Material.h"
#include "Render/Materials/MaterialInstanceDynamic.h"
#include "Render/Mesh/ProceduralMeshComponent.h"
#include "Render/Mesh/StaticMeshComponent.h"
#include "Render/Texture/Texture2D.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/DfFileWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Fixtures/Writers/Installs/PeopleInstallWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace
{
// Raw mesh units per centimetre, so that 65536 raw units make 25 cm.
constexpr float UnitsPerCm = 2621.44f;

// MakeCube takes half the edge, hence the 0.5. A height of 100 cm gives 50 * 2621.44 = 131072; for
// 20 cm the cast drops a fraction, 26214.4 becoming 26214, which is far below the tolerance of the
// headlight test.
int32 HalfSizeRawForHeight(float HeightCm)
{
    return static_cast<int32>(HeightCm * 0.5f * UnitsPerCm);
}

// A person with standing and walking clips, a dog, and a figure that can neither stand nor walk.
void WriteFigures(const FTemporaryFolder& Folder)
{
    FDfFileWriter Writer;
    const std::vector<FDfFileWriter::FSkeletonPart> Body = {{.Kind = 2, .Name = "body", .Parent = ""}};
    // Each pair links the clip name an agent asks for to the name of the pose data added below.
    // The dog has clips only under its own names, so standing and running must be translated for
    // it.
    Writer.AddFigure("Blonde", 1, Body, {{"NoMo", "stnd"}, {"1Wal", "walk"}});
    Writer.AddFigure("2DOGbrwn", 2, Body, {{"DgRn", "dgrn"}, {"DgSt", "dgst"}});
    Writer.AddFigure("Odd", 3, Body, {{"Tote", "tote"}});
    // The frame counts are chosen to tell the clips apart: 2 for stnd, 3 for walk, 4 for dgrn and
    // 1 for dgst. The tests read ClipFrameCount to see which data was really used, so two clips
    // that a test compares must not get the same count.
    Writer.AddClipPoses("stnd", 1, 2, 1, {{0, 0, -40, 0, 0, 0}, {0, 0, -40, 0, 0, 0}});
    Writer.AddClipPoses("walk", 2, 3, 1, {{0, 0, -40, 0, 0, 0}, {0, 0, -38, 0, 0, 0}, {0, 0, -40, 0, 0, 0}});
    Writer.AddClipPoses("dgrn", 3, 4, 1,
                        {{0, 0, -20, 0, 0, 0}, {0, 0, -20, 0, 0, 0}, {0, 0, -20, 0, 0, 0}, {0, 0, -20, 0, 0, 0}});
    Writer.AddClipPoses("dgst", 4, 1, 1, {{0, 0, -20, 0, 0, 0}});
    Writer.AddClipPoses("tote", 5, 1, 1, {{0, 0, -40, 0, 0, 0}});
    Folder.WriteBytes("X/privanim.df", Writer.Build());
}

void WriteVehicles(const FTemporaryFolder& Folder)
{
    FQuorlMeshFileWriter Mesh;
    Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CAR100", 1, HalfSizeRawForHeight(100.0f)));
    Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CAR20", 2, HalfSizeRawForHeight(20.0f)));
    Mesh.Objects.push_back(FQuorlMeshFileWriter::MakeCube("CAR200", 3, HalfSizeRawForHeight(200.0f)));
    // With its faces removed the object is still found by name but yields no triangles, which
    // gives a different error from a name that is missing.
    FQuorlMeshFileWriter::FObject Empty = FQuorlMeshFileWriter::MakeCube("EMPTY", 4);
    Empty.Faces.clear();
    Mesh.Objects.push_back(Empty);
    // The library is written as three mesh files. All objects go in the first, and the other two
    // are left without any.
    const std::array<FQuorlMeshFileWriter, 3> Files = {Mesh, FQuorlMeshFileWriter(), FQuorlMeshFileWriter()};
    WriteQuorlMeshLibrary(Folder, "", Files);
}

struct FInstall
{
    FTemporaryFolder Folder;
    FInstall()
    {
        WriteFigures(Folder);
        WriteVehicles(Folder);
        WritePeople1Sheet(Folder);
    }
};

// Everything is set before a loader runs, because the loaders read the root and mesh name from the
// agent. The world owns the returned actor, so tests do not delete it.
AVertigyroGroundAgent* SpawnAgent(FTestWorld& World, const FInstall& Install, EVertigyroGroundAgentKind Kind,
                                  const std::string& MeshName = "")
{
    auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
    Agent->bUseOriginalBehaviors = false;
    Agent->AgentKind = Kind;
    Agent->MeshTableName = MeshName;
    Agent->OriginalGameRoot = Install.Folder.Path();
    // Keeps the written sizes as they are, so that the headlight heights can be worked out
    // directly from the cube's height.
    Agent->VehicleModelScale = 1.0f;
    return Agent;
}
} // namespace

TEST(VertigyroGroundAgentFigures, OneNameOneLookAndTheClipsOfAFigure)
{
    FInstall Install;
    FTestWorld World;
    AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Pedestrian);
    // No figure name is given, so the agent picks from the pool. Building twice must give the same
    // figure and head, or a rebuilt agent would turn into someone else.
    Agent->PedestrianFigurePool = {"Blonde", "2DOGbrwn"};
    ASSERT_TRUE(Agent->BuildPedestrianFigure()) << Agent->LastMeshLoadError;
    const int32 Figure = Agent->FigureIndex;
    const int32 Head = Agent->HeadVariant;
    ASSERT_TRUE(Agent->BuildPedestrianFigure());
    EXPECT_EQ(Agent->FigureIndex, Figure);
    EXPECT_EQ(Agent->HeadVariant, Head);
    EXPECT_TRUE(Agent->bUsingOriginalMesh);
    EXPECT_TRUE(Agent->OriginalMeshComponent->IsVisible());
    EXPECT_FALSE(Agent->ProxyMeshComponent->IsVisible());

    // Written in lower case to show that figure names are matched without regard to case; the
    // install holds "Blonde".
    Agent->PedestrianFigureName = "blonde";
    ASSERT_TRUE(Agent->BuildPedestrianFigure());
    EXPECT_EQ(Agent->CurrentClip, "NoMo");
    EXPECT_EQ(Agent->ClipFrameCount, 2);
    // Every frame has two sections, one for the body and one for the head, so the 2 frames of
    // standing make 4.
    EXPECT_EQ(Agent->OriginalMeshComponent->GetNumSections(), 4);
    ASSERT_TRUE(Agent->PlayClipByName("1Run")) << "a missing clip falls back to standing";
    // The clip keeps the name that was asked for, although the frames shown are the 2 of standing.
    // Code that reads CurrentClip therefore can't tell that a fallback took place.
    EXPECT_EQ(Agent->CurrentClip, "1Run");
    EXPECT_EQ(Agent->ClipFrameCount, 2);
    ASSERT_TRUE(Agent->PlayClipByName("1Wal"));
    EXPECT_EQ(Agent->ClipFrameCount, 3);

    Agent->PedestrianFigureName = "2DOGbrwn";
    ASSERT_TRUE(Agent->BuildPedestrianFigure());
    // The same request for "NoMo" ends at the dog's own clip: 1 frame is dgst, where the person's
    // standing has 2.
    EXPECT_EQ(Agent->ClipFrameCount, 1) << "standing maps to DgSt";
    ASSERT_TRUE(Agent->PlayClipByName("1Run"));
    EXPECT_EQ(Agent->ClipFrameCount, 4) << "running maps to DgRn";
    EXPECT_EQ(Agent->CurrentClip, "1Run");
}

TEST(VertigyroGroundAgentFigures, FailuresLeaveTheirMessage)
{
    FInstall Install;
    FTestWorld World;
    AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Pedestrian);

    Agent->PedestrianFigureName = "Nobody";
    EXPECT_FALSE(Agent->BuildPedestrianFigure());
    EXPECT_EQ(Agent->LastMeshLoadError, "Figure 'Nobody' not found in privanim.df.");
    // This figure exists, so the search succeeds and the build fails one step later, for want of a
    // standing clip.
    Agent->PedestrianFigureName = "Odd";
    EXPECT_FALSE(Agent->BuildPedestrianFigure());
    EXPECT_EQ(Agent->LastMeshLoadError, "Figure 'Odd' has no clip for 'NoMo'.");
    EXPECT_FALSE(Agent->bFigureBuilt);

    Agent->AgentKind = EVertigyroGroundAgentKind::Vehicle;
    Agent->MeshTableName = "TRAIN";
    EXPECT_FALSE(Agent->LoadOriginalMeshFromOriginalGameRoot());
    EXPECT_EQ(Agent->LastMeshLoadError, "Could not find ground-agent mesh 'TRAIN' in '" + Install.Folder.Path() + "'.");
    // The object is found this time but has no faces. After either failure the proxy mesh must
    // stay visible, or the agent would not be seen at all.
    Agent->MeshTableName = "EMPTY";
    EXPECT_FALSE(Agent->LoadOriginalMeshFromOriginalGameRoot());
    EXPECT_EQ(Agent->LastMeshLoadError, "Ground-agent mesh 'EMPTY' built no triangles.");
    EXPECT_FALSE(Agent->bUsingOriginalMesh);
    EXPECT_TRUE(Agent->ProxyMeshComponent->IsVisible());

    FTemporaryFolder Empty;
    Agent->OriginalGameRoot = Empty.Path();
    EXPECT_EQ(Agent->ResolveOriginalGameRoot(), Agent->ResolveOriginalGameRoot());
    // Resolving may still give a path although the folder is empty, depending on the machine the
    // test runs on. The message for an empty root is checked only when there really is none.
    if (Agent->ResolveOriginalGameRoot().empty())
    {
        EXPECT_FALSE(Agent->BuildPedestrianFigure());
        EXPECT_EQ(Agent->LastMeshLoadError, "Original game root is empty.");
    }
}

TEST(VertigyroGroundAgentFigures, HeadlightsSitAQuarterUpTheMeshClampedAndFollowLowPower)
{
    FInstall Install;
    FTestWorld World;
    struct FCase
    {
        const char* Mesh;
        float ExpectedElevation;
    };
    // A quarter of the height, held between 8 and 30 cm: 100 gives 25, 20 gives 5 and is raised to
    // 8, and 200 gives 50 and is lowered to 30.
    for (const FCase& Case : {FCase{"CAR100", 25.0f}, FCase{"CAR20", 8.0f}, FCase{"CAR200", 30.0f}})
    {
        AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Vehicle, Case.Mesh);
        ASSERT_TRUE(Agent->LoadOriginalMeshFromOriginalGameRoot()) << Agent->LastMeshLoadError;
        // The light's position is relative to the centre of the capsule. Adding the half height
        // turns it into a height above the capsule's bottom, which is what the expected values
        // mean.
        const double Z = Agent->HeadlightLeft->GetRelativeLocation().Z + Agent->GetCapsuleHalfHeight();
        EXPECT_NEAR(Z, Case.ExpectedElevation, 0.05) << Case.Mesh;
        EXPECT_NEAR(Agent->HeadlightLeft->GetRelativeLocation().Y, -Agent->HeadlightRight->GetRelativeLocation().Y,
                    1e-6);
        EXPECT_NEAR(Agent->HeadlightLeft->GetRelativeRotation().Pitch, -9.0, 1e-4);
        EXPECT_TRUE(Agent->HeadlightLeft->IsVisible());
    }

    AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Vehicle, "CAR100");
    // Switched on before the load, so the lights must come up dark from the start and not only
    // when the mode changes later.
    SetLowPowerMode(true);
    ASSERT_TRUE(Agent->LoadOriginalMeshFromOriginalGameRoot());
    EXPECT_FALSE(Agent->HeadlightLeft->IsVisible());
    EXPECT_FALSE(Agent->HeadlightRight->IsVisible());
    const int32 Sections = Agent->OriginalMeshComponent->GetNumSections();
    // Leaving low power must reach an agent that is already loaded, with no second load. The
    // section count is compared to show that the mesh was left alone. It also returns the global
    // setting to off for the tests that follow.
    SetLowPowerMode(false);
    EXPECT_TRUE(Agent->HeadlightLeft->IsVisible());
    EXPECT_TRUE(Agent->HeadlightRight->IsVisible());
    EXPECT_EQ(Agent->OriginalMeshComponent->GetNumSections(), Sections);
}

TEST(VertigyroGroundAgentFigures, TheVehicleLibraryIsReadOncePerRoot)
{
    FInstall Install;
    FTestWorld World;
    AVertigyroGroundAgent* First = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Vehicle, "CAR100");
    ASSERT_TRUE(First->LoadOriginalMeshFromOriginalGameRoot());
    // With the files gone, the second load can only succeed from memory. It asks for a different
    // mesh than the first, which shows that the whole library is kept and not just the object used
    // before.
    std::filesystem::remove_all(Install.Folder.File("GEO"));
    AVertigyroGroundAgent* Second = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Vehicle, "CAR20");
    EXPECT_TRUE(Second->LoadOriginalMeshFromOriginalGameRoot()) << "the first read is shared";
}

TEST(VertigyroGroundAgentFigures, SpriteCardsStepFramesOnlyWhileMoving)
{
    FInstall Install;
    FTestWorld World;
    // The number after the colon picks the variant of the sheet.
    AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Pedestrian, "PEOPLE1:3");
    // Given before the load, because the agent's own material instance is made from it while
    // loading.
    Agent->SpriteMaterial = NewObject<UMaterial>(Agent, "SpriteMaterial");
    ASSERT_TRUE(Agent->LoadOriginalMeshFromOriginalGameRoot()) << Agent->LastMeshLoadError;
    EXPECT_TRUE(Agent->bSpriteCard);
    EXPECT_EQ(Agent->SpriteVariant, 3);
    EXPECT_NE(Agent->SpriteMaterialInstance, nullptr);

    // At 8 frames a second, a step of 0.125 s is exactly one frame, so each call below moves the
    // animation by one or not at all.
    Agent->JankyAnimationRate = 8.0f;
    Agent->Velocity = FVector::ZeroVector;
    for (int32 Step = 0; Step < 5; ++Step)
    {
        Agent->StepProceduralAnimation(0.125f);
        EXPECT_EQ(Agent->SpriteFrame, 0);
    }
    // Starts the clock afresh, so that the first moving step lands on frame 1 whatever the
    // standing steps added.
    Agent->AnimationClock = 0.0f;
    Agent->Velocity = FVector(Agent->MovementSpeedCmPerSec, 0.0, 0.0);
    std::vector<int32> Frames;
    for (int32 Step = 0; Step < 4; ++Step)
    {
        Agent->StepProceduralAnimation(0.125f);
        Frames.push_back(Agent->SpriteFrame);
    }
    // The walk has three frames and wraps: 1, 2, 0, 1. The inner parentheses keep the commas from
    // splitting the macro argument.
    EXPECT_EQ(Frames, (std::vector<int32>{1, 2, 0, 1}));
}

TEST(VertigyroGroundAgentFigures, SectionsTakeTheBodyMaterialAndTheHeadCardWhenThereIsOne)
{
    // The two installs differ in what matters here: this one has no head art, while the one from
    // FPeopleInstallWriter does.
    FInstall WithoutHeads;
    FTemporaryFolder WithHeads;
    FPeopleInstallWriter().Write(WithHeads);
    FTestWorld World;
    struct FCase
    {
        std::string Root;
        bool bHead;
    };
    for (const FCase& Case : {FCase{WithHeads.Path(), true}, FCase{WithoutHeads.Folder.Path(), false}})
    {
        auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        Agent->bUseOriginalBehaviors = false;
        Agent->OriginalGameRoot = Case.Root;
        Agent->PedestrianFigureName = "Blonde";
        Agent->VertexColorMaterial = NewObject<UMaterial>(Agent, "Body");
        Agent->FigureHeadMaterial = NewObject<UMaterial>(Agent, "Head");
        ASSERT_TRUE(Agent->BuildPedestrianFigure()) << Agent->LastMeshLoadError;
        ASSERT_TRUE(Agent->PlayClipByName("1Wal"));
        ASSERT_EQ(Agent->FigureHeadMaterialInstance != nullptr, Case.bHead) << Case.Root;
        // Without head art the head sections fall back to the body's material. The cast gives both
        // branches of the conditional one common type.
        UMaterialInterface* const HeadSections =
            Case.bHead ? static_cast<UMaterialInterface*>(Agent->FigureHeadMaterialInstance)
                       : Agent->VertexColorMaterial;
        // Sections come in pairs per frame, the body at 2 * Frame and the head right after it, so
        // frame 1 uses sections 2 and 3. Code that adds a section to a frame has to change this
        // arithmetic too.
        for (int32 Frame = 0; Frame < Agent->ClipFrameCount; ++Frame)
        {
            EXPECT_EQ(Agent->OriginalMeshComponent->GetMaterial(2 * Frame), Agent->VertexColorMaterial) << Frame;
            EXPECT_EQ(Agent->OriginalMeshComponent->GetMaterial(2 * Frame + 1), HeadSections) << Frame;
        }
    }
}

TEST(VertigyroGroundAgentFigures, AgentsShareTheArtOfTheirRootAndOutliveEachOther)
{
    FTemporaryFolder Install;
    FPeopleInstallWriter().Write(Install);
    FTestWorld World;
    const auto Spawn = [&](const std::string& MeshName)
    {
        auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        Agent->bUseOriginalBehaviors = false;
        Agent->OriginalGameRoot = Install.Path();
        Agent->MeshTableName = MeshName;
        // Forces one head for all of these agents, so that a difference in head texture cannot
        // come from a different choice of head.
        Agent->ForcedHeadVariant = 3;
        Agent->SpriteMaterial = NewObject<UMaterial>(Agent, "Sprite");
        return Agent;
    };
    AVertigyroGroundAgent* First = Spawn("PEOPLE1");
    AVertigyroGroundAgent* Second = Spawn("PEOPLE1");
    ASSERT_TRUE(First->LoadOriginalMeshFromOriginalGameRoot()) << First->LastMeshLoadError;
    ASSERT_TRUE(Second->LoadOriginalMeshFromOriginalGameRoot());
    UTexture2D* const Sheet = First->PedestrianSpriteTexture;
    EXPECT_EQ(Second->PedestrianSpriteTexture, Sheet);
    EXPECT_NE(First->SpriteMaterialInstance, Second->SpriteMaterialInstance) << "instances stay the agent's";
    ASSERT_TRUE(First->BuildPedestrianFigure());
    ASSERT_TRUE(Second->BuildPedestrianFigure());
    ASSERT_NE(First->FigureHeadTexture, nullptr);
    EXPECT_EQ(First->FigureHeadTexture, Second->FigureHeadTexture);

    // A weak pointer watches the texture without keeping it alive. A strong one would make the
    // check after the destruction pass for the wrong reason.
    const TWeakObjectPtr<UTexture2D> Head = Second->FigureHeadTexture;
    First->Destroy();
    World->Tick(0.016f);
    EXPECT_TRUE(Head.IsValid()) << "the first agent's end leaves the shared head to the second";
    // Arrives after the first agent is gone and still gets the same sheet, so shared art does not
    // belong to the agent that loaded it.
    AVertigyroGroundAgent* Third = Spawn("PEOPLE1");
    ASSERT_TRUE(Third->LoadOriginalMeshFromOriginalGameRoot());
    EXPECT_EQ(Third->PedestrianSpriteTexture, Sheet);
}

TEST(VertigyroGroundAgentFigures, AgentsWithTheSameFigureClipAndColoursShowTheSameSectionData)
{
    FInstall Install;
    FTestWorld World;
    const auto Spawn = [&](int32 Variant)
    {
        AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Pedestrian);
        Agent->PedestrianFigureName = "Blonde";
        Agent->ForcedHeadVariant = Variant;
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns one.
        EXPECT_TRUE(Agent->BuildPedestrianFigure()) << Agent->LastMeshLoadError;
        return Agent->OriginalMeshComponent;
    };
    const UProceduralMeshComponent* const First = Spawn(3);
    const UProceduralMeshComponent* const Second = Spawn(3);
    const UProceduralMeshComponent* const OtherColours = Spawn(4);
    ASSERT_EQ(Second->GetNumSections(), First->GetNumSections());
    for (int32 Section = 0; Section < First->GetNumSections(); ++Section)
    {
        // Compares addresses: agents with the same figure, clip and colours hold the very same
        // section, not an equal copy. Variant 4 has other colours and must have data of its own.
        EXPECT_EQ(Second->GetProcMeshSection(Section), First->GetProcMeshSection(Section)) << Section;
        EXPECT_NE(OtherColours->GetMeshSectionDataId(Section), First->GetMeshSectionDataId(Section)) << Section;
    }

    auto* const FirstAgent = Cast<AVertigyroGroundAgent>(First->GetOwner());
    ASSERT_TRUE(FirstAgent->PlayClipByName("1Wal"));
    // Walking has 3 frames of 2 sections, which makes 6. The second agent keeps its 4 standing
    // sections with their vertices, so changing a clip swaps what one agent shows and does not
    // edit the shared data.
    EXPECT_EQ(First->GetNumSections(), 6);
    EXPECT_EQ(Second->GetNumSections(), 4) << "a clip change is the agent's own";
    EXPECT_FALSE(Second->GetProcMeshSection(0)->ProcVertexBuffer.empty());
}

// A crowd builds many looks; a walker going back to a clip it showed keeps the sections it built
// however many others were built since, and they go once nobody wears the look.
TEST(VertigyroGroundAgentFigures, ClipsAreReusedWhileTheLookLivesAndStayAWhileUnwornWithinABudget)
{
    FInstall Install;
    FTestWorld World;
    std::vector<AVertigyroGroundAgent*> Agents;
    const auto Spawn = [&](int32 Variant)
    {
        AVertigyroGroundAgent* Agent = SpawnAgent(World, Install, EVertigyroGroundAgentKind::Pedestrian);
        Agent->PedestrianFigureName = "Blonde";
        Agent->ForcedHeadVariant = Variant;
        EXPECT_TRUE(Agent->BuildPedestrianFigure()) << Agent->LastMeshLoadError;
        Agents.push_back(Agent);
        return Agent;
    };
    // Each variant in the range is a different look, so a crowd of 64 adds 64 looks to whatever is
    // kept.
    const auto SpawnCrowd = [&](int32 FirstVariant, int32 Count)
    {
        for (int32 Variant = FirstVariant; Variant < FirstVariant + Count; ++Variant)
        {
            Spawn(Variant);
        }
    };
    // Clearing the list prevents a second Destroy on the same agents when this is called again.
    // The tick after it lets the world finish the removal before anything is checked.
    const auto DestroyAll = [&]
    {
        for (AVertigyroGroundAgent* const Agent : Agents)
        {
            Agent->Destroy();
        }
        Agents.clear();
        World->Tick(0.016f);
    };
    AVertigyroGroundAgent* const Walker = Spawn(3);
    const UProceduralMeshComponent* const Mesh = Walker->OriginalMeshComponent;
    const uint64 Standing = Mesh->GetMeshSectionDataId(0);
    ASSERT_TRUE(Walker->PlayClipByName("1Wal"));
    const uint64 Walking = Mesh->GetMeshSectionDataId(0);
    SpawnCrowd(100, 64);
    ASSERT_TRUE(Walker->PlayClipByName("NoMo"));
    // The data id stays the same only if the old sections are taken up again. A rebuild would give
    // equal vertices under a new id, so the id is what shows the reuse.
    EXPECT_EQ(Mesh->GetMeshSectionDataId(0), Standing) << "standing again is not built again";
    EXPECT_EQ(Mesh->GetNumSections(), 4);
    ASSERT_TRUE(Walker->PlayClipByName("1Wal"));
    EXPECT_EQ(Mesh->GetMeshSectionDataId(0), Walking);
    EXPECT_EQ(Spawn(3)->OriginalMeshComponent->GetMeshSectionDataId(0), Standing) << "a newcomer wears the same look";

    // Walker is showing the walking clip here, so this watches a walking section. Being weak, it
    // does not itself keep the look alive.
    const std::weak_ptr<const FProcMeshSectionBuffer> Sections = Walker->OriginalMeshComponent->ShareMeshSection(0);
    // Walker and Mesh point to a destroyed agent from here on and must not be used; the checks
    // below work with the weak pointer, the saved ids and new agents.
    DestroyAll();
    SpawnCrowd(200, 64);
    EXPECT_FALSE(Sections.expired()) << "a look its last wearer left stays while it fits the budget";
    EXPECT_EQ(Spawn(3)->OriginalMeshComponent->GetMeshSectionDataId(0), Standing)
        << "and a newcomer wears it without a build";

    DestroyAll();
    // A budget of 0 leaves no room for looks that nobody wears. The call returns the former value,
    // which is put back after the spawn, because the budget is static and later tests share it.
    const std::size_t Budget = AVertigyroGroundAgent::SetUnwornFigureLooksBudget(0);
    Spawn(300);
    AVertigyroGroundAgent::SetUnwornFigureLooksBudget(Budget);
    EXPECT_TRUE(Sections.expired()) << "past the budget unworn looks are let go";
}

TEST(VertigyroGroundAgentFigures, AFailedRootIsNotReadAgainButForAMendedSpriteSheet)
{
    FTemporaryFolder Broken;
    // Each loader finds its file but cannot parse it, so what gets remembered is a failed read and
    // not a missing file.
    Broken.WriteFile("X/privanim.df", "not a resource file");
    Broken.WriteFile("GEO/vyr3d1.qrl", "not a mesh file");
    Broken.WriteFile("BMP/PEOPLE1.BMP", "not a bitmap");
    FTestWorld World;
    const auto Spawn = [&](EVertigyroGroundAgentKind Kind, const std::string& MeshName)
    {
        auto* Agent = World->SpawnActor<AVertigyroGroundAgent>(AVertigyroGroundAgent::StaticClass(), FTransform());
        Agent->bUseOriginalBehaviors = false;
        Agent->AgentKind = Kind;
        Agent->OriginalGameRoot = Broken.Path();
        Agent->MeshTableName = MeshName;
        Agent->SpriteMaterial = NewObject<UMaterial>(Agent, "Sprite");
        return Agent;
    };
    struct FCase
    {
        EVertigyroGroundAgentKind Kind;
        const char* Mesh;
        bool bReadAgain;
    };
    // One row for each way of loading. An empty mesh name selects BuildPedestrianFigure, a filled
    // one the mesh loader; only the sprite sheet is expected to be tried again.
    const FCase Cases[] = {{EVertigyroGroundAgentKind::Pedestrian, "", false},
                           {EVertigyroGroundAgentKind::Vehicle, "CAR1", false},
                           {EVertigyroGroundAgentKind::Pedestrian, "PEOPLE1", true}};
    std::vector<std::string> FirstErrors;
    for (const FCase& Case : Cases)
    {
        AVertigyroGroundAgent* Agent = Spawn(Case.Kind, Case.Mesh);
        EXPECT_FALSE(*Case.Mesh ? Agent->LoadOriginalMeshFromOriginalGameRoot() : Agent->BuildPedestrianFigure());
        EXPECT_FALSE(Agent->LastMeshLoadError.empty()) << Case.Mesh;
        // Added once per row whatever the checks say, so the index of a message matches the index
        // of its case in the second loop.
        FirstErrors.push_back(Agent->LastMeshLoadError);
    }

    // Writes good files into the same folder. The root path has to stay the same, since the
    // failures are remembered by root.
    FPeopleInstallWriter().Write(Broken);
    for (size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        const FCase& Case = Cases[Index];
        SCOPED_TRACE(Case.Mesh);
        // New agents are used on purpose: a failure that is still in force for them must be kept
        // outside the agent that met it.
        AVertigyroGroundAgent* Agent = Spawn(Case.Kind, Case.Mesh);
        const bool bLoaded =
            *Case.Mesh ? Agent->LoadOriginalMeshFromOriginalGameRoot() : Agent->BuildPedestrianFigure();
        if (Case.bReadAgain)
        {
            EXPECT_TRUE(bLoaded) << "the mended sheet is read again: " << Agent->LastMeshLoadError;
            EXPECT_TRUE(Agent->bUsingOriginalMesh);
            continue;
        }
        EXPECT_FALSE(bLoaded) << "the mended files are not read until restart";
        EXPECT_FALSE(Agent->bUsingOriginalMesh);
        // The two remembered failures read differently. The mesh loader repeats its first message
        // word for word, while the figure loader wraps it in a sentence that names the root.
        if (*Case.Mesh)
        {
            EXPECT_EQ(Agent->LastMeshLoadError, FirstErrors[Index]) << "the message is remembered";
            EXPECT_TRUE(Agent->ProxyMeshComponent->IsVisible());
        }
        else
        {
            EXPECT_EQ(Agent->LastMeshLoadError,
                      "privanim data under '" + Broken.Path() + "' previously failed to load: " + FirstErrors[Index])
                << "the root and the first cause are kept";
        }
    }
}
