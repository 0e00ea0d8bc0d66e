#include "Render/Backend/SceneViewExtension.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace
{
class FRecordingExtension : public ISceneViewExtension
{
public:
    explicit FRecordingExtension(std::vector<int>& InCalls, int InId) : Calls(InCalls), Id(InId) {}
    void SetupView(const FSceneViewSetup&) override { Calls.push_back(Id); }

private:
    std::vector<int>& Calls;
    int Id;
};

// Counts the blocks it hands out that are still held: an extension made with it keeps its block
// (object and control block together) while any pointer, strong or weak, refers to it.
template <typename T> struct TCountingAllocator
{
    using value_type = T;
    explicit TCountingAllocator(int& InLiveBlocks) : LiveBlocks(&InLiveBlocks) {}
    template <typename U> TCountingAllocator(const TCountingAllocator<U>& Other) : LiveBlocks(Other.LiveBlocks) {}
    T* allocate(std::size_t Count)
    {
        ++*LiveBlocks;
        return std::allocator<T>().allocate(Count);
    }
    void deallocate(T* Pointer, std::size_t Count)
    {
        --*LiveBlocks;
        std::allocator<T>().deallocate(Pointer, Count);
    }
    template <typename U> bool operator==(const TCountingAllocator<U>& Other) const
    {
        return LiveBlocks == Other.LiveBlocks;
    }
    int* LiveBlocks;
};
} // namespace

TEST(SceneViewExtensionTest, ViewsReachOnlyLivingExtensionsInRegistrationOrder)
{
    std::vector<int> Calls;
    auto First = std::make_shared<FRecordingExtension>(Calls, 1);
    auto Second = std::make_shared<FRecordingExtension>(Calls, 2);
    auto Third = std::make_shared<FRecordingExtension>(Calls, 3);
    FSceneViewExtensions::Register(First);
    FSceneViewExtensions::Register(Second);
    FSceneViewExtensions::Register(Third);
    Second.reset();

    FSceneViewExtensions::SetupView(FSceneViewSetup());
    EXPECT_EQ(Calls, (std::vector<int>{1, 3}));
}

// A world registers an extension and drops it when it ends; with no view drawn in between (a
// session without rendering), the registry must not keep what each finished world left.
TEST(SceneViewExtensionTest, RegisteringLetsGoOfExtensionsWhoseOwnersAreGone)
{
    std::vector<int> Calls;
    int LiveBlocks = 0;
    for (int World = 0; World < 3; ++World)
    {
        const auto Extension = std::allocate_shared<FRecordingExtension>(
            TCountingAllocator<FRecordingExtension>(LiveBlocks), Calls, World);
        FSceneViewExtensions::Register(Extension);
    }
    const auto Survivor = std::make_shared<FRecordingExtension>(Calls, 99);
    FSceneViewExtensions::Register(Survivor);

    EXPECT_EQ(LiveBlocks, 0);
}
