/*
 * Binds callables to single, multicast and dynamic multicast delegates, fires them, and compares
 * the strings, totals or call lists they leave behind with what was expected. FTrackedObject is
 * the target for weak bindings, and its shared flag tells them whether it still exists. The
 * lifetime tests fire once with the target alive, destroy it, then fire again, so the order of
 * those steps is what gives the final counts their meaning. The multicast tests also edit the
 * binding list from inside a callback, where the order of additions matters.
 */
#include "Core/Delegates/Delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DelegateTest
{
// Stands in for an engine object: its layer reports liveness through a flag that outlives it.
struct FTrackedObject
{
    // Copies of this pointer can be read after the object is gone, because the destructor writes
    // false through it before the member is released. A tracked object must not be copied: the
    // copy would share the flag, and destroying one would mark both as dead.
    std::shared_ptr<bool> AliveFlag = std::make_shared<bool>(true);
    int32 Total = 0;

    ~FTrackedObject() { *AliveFlag = false; }
    void Add(int32 Amount) { Total += Amount; }
    void AddTwice(int32 Amount) { Total += 2 * Amount; }
};

// Captures the shared flag rather than the object pointer, so the check can run after the object's
// destruction. Object itself must be alive and non-null here, as it is dereferenced at once.
// Living beside FTrackedObject lets an unqualified call find this overload by argument-dependent
// lookup.
std::function<bool()> MakeDelegateLivenessCheck(const FTrackedObject* Object)
{
    return [Flag = Object->AliveFlag] { return *Flag; };
}
} // namespace DelegateTest

using DelegateTest::FTrackedObject;

DECLARE_DELEGATE_OneParam(FOnAmount, int32);
DECLARE_DELEGATE_RetVal_TwoParams(std::string, FJoin, const std::string&, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnAmountMulticast, int32);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnAmountDynamic, int32, Amount);

namespace
{
// Suffix comes last because payload values given at bind time follow the arguments of the call.
std::string JoinWithSuffix(const std::string& Text, int32 Number, const char* Suffix)
{
    return Text + std::to_string(Number) + Suffix;
}
} // namespace

TEST(Delegate, BindingKindsPassArgumentsThenPayload)
{
    FJoin Join;
    EXPECT_FALSE(Join.IsBound());
    Join.BindStatic(&JoinWithSuffix, "!");
    EXPECT_EQ(Join.Execute("a", 1), "a1!");

    struct FJoiner
    {
        std::string Prefix;
        std::string Run(const std::string& Text, int32 Number, char Tail) const
        {
            return Prefix + Text + std::to_string(Number) + Tail;
        }
    };
    const FJoiner Joiner{"<"};
    // Rebinding replaces the static function without an Unbind first. Joiner and Run are both
    // const, so this also covers binding through a pointer to const.
    Join.BindRaw(&Joiner, &FJoiner::Run, '>');
    EXPECT_EQ(Join.Execute("b", 2), "<b2>");
    EXPECT_TRUE(Join.IsBoundToObject(&Joiner));

    const auto Shared = std::make_shared<FJoiner>(FJoiner{"["});
    Join.BindSP(Shared, &FJoiner::Run, ']');
    EXPECT_EQ(Join.Execute("c", 3), "[c3]");

    Join.Unbind();
    EXPECT_FALSE(Join.IsBound());
}

TEST(Delegate, WeakBindingsAreSkippedOnceTheObjectDies)
{
    // Held by pointer so the test can destroy the object while the delegates bound to it stay in
    // scope.
    auto Object = std::make_unique<FTrackedObject>();
    // Lives outside the tracked object, so a callback that ran after the object's death would
    // still be counted here.
    int32 WeakLambdaCalls = 0;

    FOnAmount ByMethod;
    ByMethod.BindUObject(Object.get(), &FTrackedObject::Add);
    FOnAmount ByLambda;
    ByLambda.BindWeakLambda(Object.get(), [&WeakLambdaCalls](int32) { ++WeakLambdaCalls; });
    FOnAmountMulticast Multicast;
    Multicast.AddUObject(Object.get(), &FTrackedObject::Add);
    Multicast.AddWeakLambda(Object.get(), [&WeakLambdaCalls](int32) { ++WeakLambdaCalls; });

    EXPECT_TRUE(ByMethod.ExecuteIfBound(1));
    EXPECT_TRUE(ByLambda.ExecuteIfBound(1));
    Multicast.Broadcast(10);
    // 1 from ByMethod plus 10 from the broadcast.
    EXPECT_EQ(Object->Total, 11);
    EXPECT_EQ(WeakLambdaCalls, 2);

    Object.reset();
    EXPECT_FALSE(ByMethod.IsBound());
    EXPECT_FALSE(ByMethod.ExecuteIfBound(1));
    EXPECT_FALSE(ByLambda.ExecuteIfBound(1));
    // Both entries watch the same object, so its death alone makes the multicast unbound; nothing
    // was removed by hand.
    EXPECT_FALSE(Multicast.IsBound());
    Multicast.Broadcast(10);
    // Total went away with the object, so this counter is the remaining evidence: one call from
    // ByLambda and one from the first broadcast.
    EXPECT_EQ(WeakLambdaCalls, 2);
}

TEST(Delegate, SharedPointerBindingsSkipExpiredObjects)
{
    auto Object = std::make_shared<FTrackedObject>();
    FOnAmount Single;
    Single.BindSP(Object, &FTrackedObject::Add);
    FOnAmountMulticast Multicast;
    Multicast.AddSP(Object, &FTrackedObject::Add);
    int32 LambdaCalls = 0;
    Multicast.AddSPLambda(Object, [&LambdaCalls](int32) { ++LambdaCalls; });

    Single.Execute(1);
    Multicast.Broadcast(2);
    EXPECT_EQ(Object->Total, 3);

    // This has to drop the last owner. If a binding kept a shared reference, the object would
    // survive and ExecuteIfBound would return true below.
    Object.reset();
    EXPECT_FALSE(Single.ExecuteIfBound(1));
    Multicast.Broadcast(2);
    EXPECT_EQ(LambdaCalls, 1);
}

TEST(Delegate, CallbackMayUnbindItsOwnDelegate)
{
    FOnAmount Delegate;
    int32 Seen = 0;
    // Keep owns 64 characters, more than common standard libraries store inside the string object,
    // so its text sits in heap memory that a callable destroyed too early would already have
    // released. The expected result is 1 + 64 = 65.
    Delegate.BindLambda(
        [&Delegate, &Seen, Keep = std::string(64, 'x')](int32 Amount)
        {
            Delegate.Unbind();
            // The lambda's captures must still be readable after the unbind.
            Seen = Amount + static_cast<int32>(Keep.size());
        });
    EXPECT_TRUE(Delegate.ExecuteIfBound(1));
    EXPECT_EQ(Seen, 65);
    EXPECT_FALSE(Delegate.IsBound());
}

TEST(MulticastDelegate, BroadcastIgnoresBindingsRemovedOrAddedDuringIt)
{
    FOnAmountMulticast Multicast;
    std::vector<std::string> Calls;
    FDelegateHandle Second;
    FDelegateHandle Added;

    Multicast.AddLambda(
        [&](int32)
        {
            Calls.push_back("first");
            // Limits the edits to the first broadcast. Without the guard the second broadcast
            // would try to remove Second again, which fails, and would add another callback.
            // Second is assigned after this lambda is created, but the capture by reference sees
            // the later value.
            if (!Added.IsValid())
            {
                EXPECT_TRUE(Multicast.Remove(Second));
                Added = Multicast.AddLambda([&](int32) { Calls.push_back("added"); });
            }
        });
    Second = Multicast.AddLambda([&](int32) { Calls.push_back("second"); });
    Multicast.AddLambda([&](int32) { Calls.push_back("third"); });

    Multicast.Broadcast(0);
    // The second callback is removed before its turn and the new one waits for the next broadcast,
    // which then runs it last.
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "third"}));

    Calls.clear();
    Multicast.Broadcast(0);
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "third", "added"}));
    EXPECT_FALSE(Multicast.Remove(Second));
}

TEST(MulticastDelegate, ClearDuringBroadcastStopsTheRest)
{
    FOnAmountMulticast Multicast;
    int32 Calls = 0;
    Multicast.AddLambda(
        [&](int32)
        {
            ++Calls;
            // Empties the list while one of its own callbacks is running; the callback after it
            // must then be skipped, leaving Calls at 1.
            Multicast.Clear();
        });
    Multicast.AddLambda([&](int32) { ++Calls; });
    Multicast.Broadcast(0);
    EXPECT_EQ(Calls, 1);
    EXPECT_FALSE(Multicast.IsBound());
}

TEST(MulticastDelegate, RemoveByObjectAndByDynamicMethod)
{
    FTrackedObject Object;
    FTrackedObject Other;
    FOnAmountDynamic Dynamic;
    Dynamic.AddDynamic(&Object, &FTrackedObject::Add);
    Dynamic.AddDynamic(&Object, &FTrackedObject::AddTwice);
    // Add is already bound to Object, so the unique form refuses the duplicate and returns an
    // invalid handle.
    EXPECT_FALSE(Dynamic.AddUniqueDynamic(&Object, &FTrackedObject::Add).IsValid());
    Dynamic.AddDynamic(&Other, &FTrackedObject::Add);
    EXPECT_TRUE(Dynamic.IsAlreadyBound(&Object, &FTrackedObject::AddTwice));

    EXPECT_TRUE(Dynamic.RemoveDynamic(&Object, &FTrackedObject::AddTwice));
    EXPECT_FALSE(Dynamic.IsAlreadyBound(&Object, &FTrackedObject::AddTwice));
    // With AddTwice gone, Object gains 1; had it stayed, Total would be 1 + 2 = 3.
    Dynamic.Broadcast(1);
    EXPECT_EQ(Object.Total, 1);
    EXPECT_EQ(Other.Total, 1);

    // One binding is left for Object, hence the count of 1. Other's binding to the same method
    // must survive, which takes its Total to 2.
    EXPECT_EQ(Dynamic.RemoveAll(&Object), 1);
    Dynamic.Broadcast(1);
    EXPECT_EQ(Object.Total, 1);
    EXPECT_EQ(Other.Total, 2);

    FDelegateHandle Handle = Dynamic.Add(FOnAmountDynamic::FDelegate::CreateLambda([](int32) {}));
    EXPECT_TRUE(Handle.IsValid());
    EXPECT_TRUE(Dynamic.Remove(Handle));
    // Clears the handle variable; the binding was already taken out by Remove.
    Handle.Reset();
    EXPECT_FALSE(Handle.IsValid());
}
