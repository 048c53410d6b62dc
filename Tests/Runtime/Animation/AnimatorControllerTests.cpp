// The animator controller asset: what a new one holds and writes, the table of strings (first entry of an
// identifier wins, written in ascending order), a loaded constant in one block with its clip bindings built once,
// clip messages passed on to the controller's users, a damaged constant refused, the cleanup order, and the
// type tree with the converting read that follows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace animator_controller_tests
{
// The controller is taken by non-const reference because writing can change it: a controller
// without a constant has one made for the write, and that one stays afterwards.
std::vector<uint8_t> WrittenController(AnimatorController& controller)
{
    orvan::test::MemoryWriteTransfer writer;
    controller.TransferWrite(writer);
    return writer.Bytes();
}

// The bytes are read into a controller that already exists, so whatever the stream holds replaces
// what was there, down to an empty clip list.
void ReadController(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    orvan::test::MemoryReadTransfer reader(bytes);
    controller.TransferRead(reader);
}

// The value's own memory is copied, so the word lands in the byte order of the machine that runs
// the test.
void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// An unnamed controller's stream with the given table entries and flag byte, all else empty.
std::vector<uint8_t> StreamWithTable(const std::vector<std::pair<uint32_t, std::string>>& entries, uint8_t flag)
{
    // The zeros stand for the name's length, the controller size and an empty constant of 36
    // bytes, 44 bytes in all. With no table entries the stream ends at 44 + 4 + 16 + 4 = 68 bytes,
    // the 4 + 64 that the first test expects.
    std::vector<uint8_t> bytes(4 + 4 + 36, 0);
    PutWord(bytes, static_cast<uint32_t>(entries.size()));
    for (const auto& [id, text] : entries)
    {
        PutWord(bytes, id);
        PutWord(bytes, static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        // The size is rounded up to a multiple of four after each text. A first entry of one
        // character ends at byte 57, which becomes 60, so the next identifier starts on a word
        // again.
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    }
    // Four empty words close the variable part: the clip count, two for the behaviour description
    // and the behaviour count. The remapping test relies on the behaviour count being the last of
    // them.
    for (int i = 0; i < 4; ++i)
        PutWord(bytes, 0);
    bytes.push_back(flag);
    // Everything before the flag is a multiple of four long, so one flag byte always needs exactly
    // three bytes of padding.
    bytes.resize(bytes.size() + 3, 0);
    return bytes;
}

// Answers every reference with itself plus an offset, recording what it was handed.
class OffsetIDs final : public GenerateIDFunctor
{
public:
    // The second parameter plays no part in the answer. Since the result differs from the input, a
    // caller that stores it really changes the reference.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID + 1000;
    }
    // The references stay in the order they were handed over, which is what the remapping test
    // compares.
    std::vector<int32_t> seen;
};

class AnimatorControllerTest : public testing::Test
{
protected:
    // The object system has to be running before anything is created. The journal is emptied here
    // because it is reached through a free function and could still hold messages from an earlier
    // test.
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        InstallTestHierarchyWalk();
        TestJournal().clear();
        owner = MakeTestGameObject("Owner");
        controller = CreateObject<AnimatorController>(kMemAnimation);
    }
    // An object that a test destroys itself must also be taken out of the objects list, or it
    // would be destroyed a second time here. The owner goes last, with the components a test added
    // to it.
    void TearDown() override
    {
        for (Object* object : objects)
            if (object != nullptr)
                DestroyObjectImmediately(object);
        if (controller != nullptr)
            DestroyObjectImmediately(controller);
        DeleteTestHierarchy(owner);
    }

    // A controller holding the rich constant over two new clips (or fewer in the clip list).
    AnimatorController* BuiltController(size_t listedClips = orvan::test::kRichControllerClipCount)
    {
        auto* built = CreateObject<AnimatorController>(kMemAnimation);
        objects.push_back(built);
        // The constant is built in the controller's own allocator, so it belongs to the same owner
        // that later holds and releases it.
        stridel::ControllerConstant* constant = orvan::test::BuildRichControllerConstant(built->GetAllocator());
        // The measured size is handed over with the constant because it is stored with it, and a
        // later read makes a block of just that capacity.
        built->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        dynamic_array<int32_t> clips(kMemTempAlloc);
        for (size_t i = 0; i < orvan::test::kRichControllerClipCount; ++i)
        {
            clipObjects.push_back(CreateObject<AnimationClip>(kMemAnimation));
            objects.push_back(clipObjects.back());
            // Every clip is created, but only the first ones are listed. With a count of 1 the
            // constant still names the second clip while the list ends before it, which gives the
            // damaged case.
            if (i < listedClips)
                clips.push_back(clipObjects.back()->GetInstanceID());
        }
        built->SetAnimationClipIDs(clips);
        built->SetStringForID(11, "Speed");
        // False differs from the value a new controller starts with, so a round trip that lost the
        // flag would be noticed.
        built->SetMultiThreadedStateMachine(false);
        return built;
    }

    GameObject* owner = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Object*> objects;
    std::vector<AnimationClip*> clipObjects;
};

TEST_F(AnimatorControllerTest, ANewControllerHoldsNothingAndWritesSixtyFourBytesAfterItsName)
{
    EXPECT_TRUE(controller->IsMultiThreadedStateMachine());
    EXPECT_TRUE(controller->GetAnimationClipIDs().empty());
    // This has to be asked before the write further down, which leaves an empty constant behind.
    EXPECT_EQ(controller->GetControllerConstant(true), nullptr);
    EXPECT_EQ(controller->GetClipSetBindings(), nullptr);
    // Waking without a constant is allowed and builds no bindings.
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(controller->GetClipSetBindings(), nullptr);

    const std::vector<uint8_t> bytes = WrittenController(*controller);
    ASSERT_EQ(bytes.size(), 4u + 64u);
    // All is zero but the last word: the flag is true in a new controller and is followed by its
    // three padding bytes.
    std::vector<uint8_t> expected(4 + 60, 0);
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(bytes, expected);
    // The constant made for the write stays.
    EXPECT_NE(controller->GetControllerConstant(true), nullptr);
}

TEST_F(AnimatorControllerTest, TheFirstStoredEntryOfAnIdentifierWinsAndEntriesAreWrittenInAscendingOrder)
{
    // Identifier 7 comes twice and out of order. The stream announces three entries, but only two
    // end up in the table, and the later "C" is dropped.
    ReadController(*controller, StreamWithTable({{7, "A"}, {3, "B"}, {7, "C"}}, 2));
    EXPECT_EQ(controller->GetStringTable().size(), 2u);
    EXPECT_STREQ(controller->StringFromID(7).c_str(), "A");
    EXPECT_STREQ(controller->StringFromID(3).c_str(), "B");
    EXPECT_STREQ(controller->StringFromID(99).c_str(), "");
    // A flag byte other than 0 or 1 reads as true.
    EXPECT_TRUE(controller->IsMultiThreadedStateMachine());
    // The second write is not a copy of what was read: the entries are sorted, the duplicate is
    // gone and the flag byte 2 has become 1.
    EXPECT_EQ(WrittenController(*controller), StreamWithTable({{3, "B"}, {7, "A"}}, 1));

    // Five characters are followed by three bytes of padding.
    controller->SetStringForID(1, "Hello");
    const std::vector<uint8_t> padded = WrittenController(*controller);
    EXPECT_EQ(padded, StreamWithTable({{1, "Hello"}, {3, "B"}, {7, "A"}}, 1));
    // The new entry costs 16 bytes: identifier 4, length 4, text 5 and padding 3.
    EXPECT_EQ(padded.size() - StreamWithTable({{3, "B"}, {7, "A"}}, 1).size(), 4u + 4u + 5u + 3u);
}

TEST_F(AnimatorControllerTest, ALoadedConstantSitsInOneBlockAndItsClipBindingsAreBuiltOnce)
{
    AnimatorController* built = BuiltController();
    const std::vector<uint8_t> bytes = WrittenController(*built);
    ReadController(*controller, bytes);
    ASSERT_NE(controller->GetControllerConstant(true), nullptr);
    EXPECT_EQ(controller->GetControllerSize(), built->GetControllerSize());
    // Reading makes a single allocation whose capacity equals the stored size exactly, so a wrong
    // stored size would show here.
    EXPECT_EQ(controller->GetAllocator().GetBlockCount(), 1u);
    EXPECT_EQ(controller->GetAllocator().GetFirstBlock()->capacity, controller->GetControllerSize());
    EXPECT_FALSE(controller->IsMultiThreadedStateMachine());
    EXPECT_STREQ(controller->StringFromID(11).c_str(), "Speed");
    EXPECT_EQ(controller->CopyAnimationClipIDs().size(), 2u);
    // Writing the loaded controller gives the same bytes again, which covers the fields not
    // checked one by one above.
    EXPECT_EQ(WrittenController(*controller), bytes);

    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ClipSetBindings* bindings = controller->GetClipSetBindings();
    ASSERT_NE(bindings, nullptr);
    // A second awake must keep the existing bindings. The pointer is compared, so bindings that
    // were rebuilt with the same content at another address would fail.
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(controller->GetClipSetBindings(), bindings);
    // Building the bindings also links the controller to its clips, and the messages below travel
    // over this link.
    EXPECT_TRUE(clipObjects[0]->GetUsers().IsLinkedWith(controller->GetClipLinks()));

    // A clip that changes or goes away is news for whoever plays the controller.
    TestComponent* user = AddTestComponent(*owner, "A");
    ControllerUserList userList(user);
    controller->GetUsers().AddUser(userList);
    // Emptied again so that only the two clip events below are counted.
    TestJournal().clear();
    // The two events should give one message each: the first clip reports a change, the second is
    // destroyed.
    SendToMotionUsers(*clipObjects[0], kOnDidModifyMotion);
    DestroyObjectImmediately(clipObjects[1]);
    // The clip is gone, so its pointer leaves the list before TearDown walks over it. The value is
    // only compared, not followed.
    std::erase(objects, clipObjects[1]);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController A", "OnDidModifyAnimatorController A"}));
    // The list node lives on this function's stack, so it is unlinked before the function returns
    // and the controller outlives it.
    controller->GetUsers().RemoveUser(userList);
}

TEST_F(AnimatorControllerTest, AConstantNamingAClipBeyondTheListIsRefusedWithAnError)
{
    AnimatorController* built = BuiltController(1);
    const std::vector<uint8_t> bytes = WrittenController(*built);
    orvan::test::LogCapture log;
    ReadController(*controller, bytes);
    // The refusal logs two errors and keeps neither the constant nor a block for it. Waking the
    // controller afterwards then finds nothing to bind.
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    EXPECT_EQ(controller->GetControllerConstant(true), nullptr);
    EXPECT_EQ(controller->GetAllocator().GetBlockCount(), 0u);
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(controller->GetClipSetBindings(), nullptr);
}

TEST_F(AnimatorControllerTest, CleanupReleasesTheConstantBeforeTheBaseTellsUsersAndRunTimeUsers)
{
    AnimatorController* built = BuiltController();
    built->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(built->GetClipSetBindings(), nullptr);
    TestComponent* user = AddTestComponent(*owner, "A");
    ControllerUserList userList(user);
    built->GetUsers().AddUser(userList);
    std::vector<std::string> events;
    // The callback is a lambda without captures, so the controller and the event list reach it
    // through the data pointer. Both must stay alive until the cleanup has run.
    struct Watch
    {
        AnimatorController* controller;
        std::vector<std::string>* events;
    } watch{built, &events};
    InvalidationCallbackHandle handle;
    handle.Register(&built->GetInvalidationCallbacks(), &watch, [](void* data, int code) {
        auto* w = static_cast<Watch*>(data);
        // Each event notes whether the constant was still there at that moment, which turns the
        // order of the cleanup steps into text that can be compared.
        w->events->push_back(std::to_string(code) + (w->controller->GetControllerConstant(true) != nullptr ? " constant" : " none"));
    });
    TestJournal().clear();
    // Cleanup is called directly instead of destroying the object, so that its emptied state can
    // still be examined. TearDown destroys it later.
    built->CleanupBeforeDestroy();
    // Event 0 while the constant is still there; event 1 after it went and the users were told.
    EXPECT_EQ(events, (std::vector<std::string>{"0 constant", "1 none"}));
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyAnimatorController A"}));
    EXPECT_TRUE(userList.empty());
    EXPECT_EQ(built->GetControllerConstant(true), nullptr);
    EXPECT_EQ(built->GetClipSetBindings(), nullptr);
    EXPECT_TRUE(built->GetStringTable().empty());
    EXPECT_TRUE(built->GetAnimationClipIDs().empty());
    // The flag returns to true although this controller was built with false, so cleanup restores
    // the starting value and does not merely leave it alone.
    EXPECT_TRUE(built->IsMultiThreadedStateMachine());
    EXPECT_EQ(built->GetAllocator().GetBlockCount(), 0u);
}

TEST_F(AnimatorControllerTest, TheTypeTreeListsTheFieldsAndTheConvertingReadFollowsIt)
{
    AnimatorController* built = BuiltController();
    const std::vector<uint8_t> bytes = WrittenController(*built);
    TypeTree tree = orvan::test::DescribedTypeTree("AnimatorController", [&](TypeTreeBuilderTransfer& t) { built->TransferTypeTree(t); });
    EXPECT_EQ(tree.m_Nodes[0].m_Version, AnimatorController::kVersion);
    std::vector<std::string> fields;
    // Level 1 holds the direct fields of the root, so the nodes inside the constant or the table
    // do not appear in the list.
    for (const TypeTreeNode& node : tree.m_Nodes)
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetFieldName(node)) + ":" + tree.GetTypeName(node));
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_ControllerSize:unsigned int", "m_Controller:ControllerConstant",
                          "m_TOS:map", "m_AnimationClips:vector", "m_StateMachineBehaviourVectorDescription:StateMachineBehaviourVectorDescription",
                          "m_StateMachineBehaviours:vector", "m_MultiThreadedStateMachine:bool"}));
    EXPECT_EQ(tree.m_Nodes.back().m_MetaFlag & 1u, 1u);

    // The tree is moved away here, so every check on it has to come before this line.
    orvan::test::StoredObject stored(std::move(tree), bytes);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { controller->TransferConvertingRead(t); }, "AnimatorController");
    ASSERT_NE(controller->GetControllerConstant(true), nullptr);
    EXPECT_EQ(controller->GetAllocator().GetBlockCount(), 1u);
    // The converting read has to arrive at the same state as the plain read, shown by equal bytes
    // on writing.
    EXPECT_EQ(WrittenController(*controller), bytes);
}

TEST_F(AnimatorControllerTest, RemappingVisitsTheClipsThenTheBehaviours)
{
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(5);
    clips.push_back(6);
    controller->SetAnimationClipIDs(clips);
    // Behaviours come only from stored data: a stream with one behaviour reference, 9.
    std::vector<uint8_t> bytes = StreamWithTable({}, 1);
    // Takes off the last eight bytes, which are the behaviour count of zero, the flag and its
    // padding, so that a count of one can be put in their place.
    bytes.resize(bytes.size() - 8);
    PutWord(bytes, 1);
    PutWord(bytes, 9);
    // A stored reference takes twelve bytes: the word 9 and these eight zeros. The flag and its
    // padding follow again.
    bytes.resize(bytes.size() + 8, 0);
    bytes.push_back(1);
    bytes.resize(bytes.size() + 3, 0);
    ReadController(*controller, bytes);
    ASSERT_EQ(controller->GetStateMachineBehaviours().size(), 1u);
    // The stream held an empty clip list and the read replaced the one set above, so the clips are
    // set once more.
    controller->SetAnimationClipIDs(clips);
    OffsetIDs functor;
    ReferenceRemapTransfer remap(0, &functor, false);
    controller->TransferRemap(remap);
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{5, 6, 9}));
}
}
