/*
 * Exercises the non-GUI side of the keeper components: stubs that do nothing or raise, the holder
 * of function objects, the two asynchronous routines and the table of kept operations. The
 * asynchronous tests depend on whether a player exists, since it brings the scheduler that the
 * wait needs. With one, a manual clock and explicit frames decide when a routine resumes; without
 * one, the wait fails at once and the tests follow where that error goes.
 */
#include "KeeperProbe.h"

#include "engine/Player.h"
#include "engine/Scene.h"
#include "keeper/AvoidStripped.h"
#include "keeper/KeepLists.h"
#include "runtime/Errors.h"
#include "runtime/TypeOf.h"
#include "tasks/FireAndForget.h"
#include "tasks/Scheduler.h"
#include "tasks/UnobservedErrors.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Saved = SavedAvoidStripped<Runtime::Object>;
using Objs = Saved::Objs;

TEST(AvoidStripped, ItsOperationsDoNothing) {
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    auto scene = std::make_unique<Engine::Scene>("Keeper");
    auto& object = scene->CreateObject("Keeper");
    auto& keeper = object.AddComponent<AvoidStripped>();
    player.Start(std::move(scene));
    keeper.GenericType();
    keeper.RefMethods();
    player.RunFrame();
    // Neither call may leave work behind in the player, nor, as the next check shows, add a
    // component to the object.
    EXPECT_TRUE(player.IsIdle());
    EXPECT_EQ(object.Components().size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(AvoidStripped::EnumType::None), 0);
    EXPECT_TRUE(std::is_empty_v<AvoidStripped::StructType>);
}

TEST(Objs, EveryStreamOperationRaisesNotImplemented) {
    Objs objs;
    std::uint8_t buffer[4] = {};
    struct Row {
        const char* name;
        std::function<void()> call;
    };
    // The calls are wrapped in functions so that one loop can check them all and name the one that
    // fails.
    const Row rows[] = {
        {"can read", [&] { (void)objs.CanRead(); }},
        {"can seek", [&] { (void)objs.CanSeek(); }},
        {"can write", [&] { (void)objs.CanWrite(); }},
        {"length", [&] { (void)objs.Length(); }},
        {"position", [&] { (void)objs.Position(); }},
        {"set position", [&] { objs.SetPosition(0); }},
        {"flush", [&] { objs.Flush(); }},
        {"seek", [&] { (void)objs.Seek(0, Keeper::SeekOrigin::Begin); }},
        {"set length", [&] { objs.SetLength(0); }},
        {"read", [&] { (void)objs.Read(buffer); }},
        {"write", [&] { objs.Write(buffer); }},
        // Through the stream base, as a binary reader or writer would call them.
        {"stream read", [&] { (void)static_cast<Runtime::Stream&>(objs).Read(buffer); }},
        {"stream length", [&] { (void)static_cast<Runtime::Stream&>(objs).Length(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A handler is used instead of EXPECT_THROW because the error's text is checked too.
        try {
            row.call();
            ADD_FAILURE() << "no error";
        } catch (const Runtime::NotImplementedError& error) {
            EXPECT_STREQ(error.what(), "") << "without a message";
        }
    }
}

// Null machines and empty functions are passed as well as real ones: the operations must neither
// call nor reject them. The counter would show a continuation that ran.
TEST(Objs, AwaiterAndStateMachineOperationsDoNothingWhateverTheyAreGiven) {
    Objs objs;
    Objs other;
    int continued = 0;
    const std::function<void()> continuation = [&] { ++continued; };
    objs.Advance();
    objs.SetMachine(&other);
    objs.SetMachine(nullptr);
    objs.OnCompleted(continuation);
    objs.OnCompleted({});
    objs.UnsafeOnCompleted(continuation);
    objs.UnsafeOnCompleted({});
    // The same operations are called through their base types, to show that the overrides are what
    // an outside driver reaches.
    static_cast<Keeper::ResumableMachine&>(objs).Advance();
    static_cast<Keeper::Completion&>(objs).OnCompleted(continuation);
    objs.Close();
    EXPECT_EQ(continued, 0) << "no continuation runs";
}

TEST(FunctionHolder, OneSharedHolderMakesEachFunctionOnceAndKeepsIt) {
    auto& holder = Saved::FunctionHolder::Instance();
    EXPECT_EQ(&holder, &Saved::FunctionHolder::Instance());
    // Comparing addresses shows that a second Get returns the stored function and does not build
    // an equal one.
    EXPECT_EQ(&holder.Get<6>(), &holder.Get<6>()) << "made on first use, then kept";

    auto live = std::make_shared<Engine::SceneObject>("live");
    Keeper::EngineObject none;
    EXPECT_EQ(holder.Get<0>()(Runtime::Box(std::int32_t{42})), "42");
    EXPECT_EQ(holder.Get<0>()(Runtime::Box(std::string("text"))), "text");
    // An empty object has no value to turn into text, so the call raises as a null dereference
    // would.
    EXPECT_THROW(holder.Get<0>()({}), Runtime::NullReferenceError);
    // Goes from 8 bytes of UTF-8 (1 + 3 + 4) to 4 UTF-16 units, because the last character needs a
    // surrogate pair.
    EXPECT_EQ(holder.Get<1>()("a中😀"), u"a中😀");
    EXPECT_TRUE(holder.Get<2>()(u'x'));
    // Returns nothing, so the check is only that the call does not throw.
    holder.Get<3>()();
    EXPECT_EQ(holder.Get<6>()(7), 1);
    EXPECT_TRUE(holder.Get<8>()(1));
    EXPECT_FALSE(holder.Get<9>()(2));
    EXPECT_TRUE(holder.Get<10>()(none));
    EXPECT_FALSE(holder.Get<10>()(live));
    EXPECT_EQ(holder.Get<11>()(-5), -5);
    EXPECT_EQ(holder.Get<12>()(live), live);
    EXPECT_TRUE(holder.Get<15>()(3).empty());
    EXPECT_TRUE(holder.Get<16>()(live).empty());
    EXPECT_EQ(holder.Get<21>()(none), 1);
    EXPECT_FALSE(holder.Get<22>()(1));
    EXPECT_FALSE(holder.Get<24>()(1));

    // A destroyed scene object counts as null.
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    auto scene = std::make_unique<Engine::Scene>("Doomed");
    auto& doomed = scene->CreateObject("doomed");
    player.Start(std::move(scene));
    // Shared ownership, taken before the scene is replaced, keeps the object's memory alive. The
    // predicate below therefore receives a non-null pointer to a destroyed object, which is the
    // case under test.
    auto handle = doomed.shared_from_this();
    player.Scenes().LoadScene(std::make_unique<Engine::Scene>("Next"), Engine::LoadSceneMode::Single);
    // The scene change takes effect while the frame runs, so the object's state is checked only
    // afterwards.
    player.RunFrame();
    ASSERT_TRUE(handle->IsDestroyed());
    EXPECT_TRUE(holder.Get<14>()(handle));
}

// A routine that awaits TV and notes the frame it resumes in, and whether that is the update phase.
struct Resumed {
    // Stays at -1 until the awaiting routine resumes, so it also tells whether that has happened.
    std::int64_t frame = -1;
    bool inUpdate = false;
    std::exception_ptr error;
};

// Raises a flag in the update phase that PhaseScene lowers in the GUI pass, so a reader can tell
// on which side of the GUI pass it runs.
class UpdateMark final : public Engine::System {
public:
    void Update(const Engine::FrameTime&) override { inUpdate = true; }
    bool inUpdate = false;
};

// The routine keeps references across its wait, so `resumed` and `mark` must outlive it. It runs
// up to the wait inside the call itself, and stores a failure instead of letting it out, because a
// detached routine has no awaiter to receive it.
Tasks::FireAndForget AwaitTV(Tasks::Detached, Resumed& resumed, UpdateMark& mark) {
    try {
        co_await SavedAvoidStrippedProbe::TV();
        resumed.frame = Engine::Player::Current().Time().frameCount;
        // Copied at the moment of resuming, since the GUI pass later in the same frame clears the
        // mark before the test can look.
        resumed.inUpdate = mark.inUpdate;
    } catch (...) {
        resumed.error = std::current_exception();
    }
}

class PhaseScene : public Engine::Behaviour {
public:
    // Must be set before the player starts, as OnGui uses it without a null check.
    UpdateMark* mark = nullptr;

protected:
    void OnGui() override { mark->inUpdate = false; }
};

TEST(TV, AwaitingItResumesOneFrameLaterInTheUpdatePhase) {
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    auto& mark = player.GetSystem<UpdateMark>();
    auto scene = std::make_unique<Engine::Scene>("Phase");
    scene->CreateObject("phase").AddComponent<PhaseScene>().mark = &mark;
    player.Start(std::move(scene));
    // Full frames beforehand leave the mark lowered by the last GUI pass, so a raised mark later
    // comes from the new frame's update.
    player.RunFrames(2);

    Resumed resumed;
    // Read between frames: if the count is 2 here, the routine has to resume in frame 3.
    const std::int64_t started = player.Time().frameCount;
    AwaitTV({}, resumed, mark);
    EXPECT_EQ(resumed.frame, -1) << "it waits";
    player.RunFrame();
    EXPECT_EQ(resumed.frame, started + 1);
    EXPECT_TRUE(resumed.inUpdate) << "resumed from the update phase, before the GUI pass";
    EXPECT_FALSE(resumed.error);
}

TEST(TV, AFailureWhileWaitingReachesItsAwaiter) {
    // No scheduler: the wait itself fails.
    ASSERT_EQ(Tasks::Scheduler::TryCurrent(), nullptr);
    // Never registered with a player, so nothing raises this mark; it is only here to satisfy the
    // parameter.
    UpdateMark mark;
    Resumed resumed;
    AwaitTV({}, resumed, mark);
    // Can be checked straight after the call, because the wait fails without suspending. It is an
    // ASSERT because rethrowing a null exception_ptr is undefined.
    ASSERT_TRUE(resumed.error);
    EXPECT_THROW(std::rethrow_exception(resumed.error), std::logic_error);
    EXPECT_EQ(resumed.frame, -1);
}

TEST(TV2, AFailureWhileWaitingGoesToTheUnobservedErrorHandler) {
    // No scheduler: the wait itself fails, and with no scheduler's handler the error goes to stderr.
    ASSERT_EQ(Tasks::Scheduler::TryCurrent(), nullptr);
    // The capture has to begin before the call, because the error is reported while TV2 is still
    // running.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(SavedAvoidStrippedProbe::TV2()) << "not raised again to the caller";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unobserved task error: no task scheduler runs on this thread\n");
}

TEST(TV2, WithAPlayerItReturnsAtItsWaitAndEndsAFrameLater) {
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    player.Start(std::make_unique<Engine::Scene>("Empty"));
    SavedAvoidStrippedProbe::TV2();
    // The one pending entry is TV2's wait, and it must be gone after a single frame.
    EXPECT_EQ(player.Scheduler().PendingCount(), 1u);
    player.RunFrame();
    EXPECT_EQ(player.Scheduler().PendingCount(), 0u);
}

TEST(KeptOperations, TheTableNamesEveryKeptOperationOnceWithItsAddress) {
    const auto kept = Keeper::KeptOperations();
    // The span has to view the exported array itself, not a copy, so that both ways of reaching
    // the table agree.
    EXPECT_EQ(kept.data(), TesselKeptOperations);
    EXPECT_EQ(kept.size(), TesselKeptOperationCount);
    std::set<std::string> names;
    for (const auto& entry : kept) {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(entry.address, nullptr);
        // insert() reports false in `second` when the name is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE(names.insert(entry.name).second) << "listed twice";
    }
    // Samples from the different groups of operations, so the loss of a whole group would be
    // noticed.
    for (const char* name : {"SavedAvoidStripped.TV", "SavedAvoidStripped.TV2", "Objs.CanRead",
                             "StringConvert.To<int32>", "IReadOnlyListUtils.IndexOf<EngineObject>",
                             "IListUtils.Shuffle<EngineObject>(randomNextN)", "Gui.Layout.Slider"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(names.count(name), 1u);
    }
}

}  // namespace
