/*
 * Checks how messages get their numbers and how a table of handlers per class is built from them.
 * Identifiers are sorted into a masked group and an unmasked one and numbered by name; a handler
 * table then takes registrations, and Build spreads each handler to the derived classes. The
 * fixture follows the order the table needs: initialize, register, build, and only then query or
 * send by type index and message index. The handlers are plain functions that record their calls
 * in a shared list.
 */
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(MessageIdentifiers, DeclaredMessagesAreNumberedMaskedFirstThenByName)
{
    EnsureObjectSystemStarted();
    ASSERT_EQ(GetMessageIdentifierCount(), static_cast<size_t>(kDeclaredMessageCount));
    EXPECT_EQ(kDeclaredMessageCount, 62);
    EXPECT_EQ(GetMaskedMessageCount(), 11);
    // The messages with option bit 8 take the indices 0 to 10, sorted by name within their group.
    const char* first[] = {"OnAnimatorIK", "OnAnimatorMove", "OnCollisionEnter", "OnCollisionEnter2D", "OnCollisionExit",
        "OnCollisionExit2D", "OnCollisionStay", "OnCollisionStay2D", "OnDidVelocityChange", "OnTriggerStay", "OnWillRenderObject"};
    for (int i = 0; i < 11; ++i)
        EXPECT_STREQ(GetMessageIdentifier(i)->name, first[i]) << i;
    // Index 11 opens the unmasked group, where the names start again from the front of the
    // alphabet.
    EXPECT_STREQ(GetMessageIdentifier(11)->name, "ForceRecreateCollider");
    // The last index is 62 - 1. The comparison is by character code, so a name starting with a
    // small k comes after all that start with a capital.
    EXPECT_STREQ(GetMessageIdentifier(61)->name, "kOnTilemapTilePreChange");
    // Matches its place in the list above: OnTriggerStay is entry 9.
    EXPECT_EQ(kOnTriggerStay.messageIndex, 9);
    EXPECT_EQ(kOnTriggerEnter.parameterType, GetClassType(kClassRow_Collider));
    EXPECT_STREQ(kOnTerrainChanged.parameterClassName, "TerrainChangedFlags");
    // 13 is 8 + 4 + 1, so bit 8 is set and the message belongs to the masked group.
    EXPECT_EQ(kOnAnimatorMove.options, 13);
    for (int i = 0; i + 1 < kDeclaredMessageCount; ++i)
    {
        // The pair at 10 and 11 crosses from one group to the other and is exempt from the name
        // order. Within a group the order is strict, so a name that occurs twice would fail here
        // too.
        bool sameGroup = (GetMessageIdentifier(i)->options & 8) == (GetMessageIdentifier(i + 1)->options & 8);
        EXPECT_TRUE(!sameGroup || std::string(GetMessageIdentifier(i)->name) < GetMessageIdentifier(i + 1)->name) << i;
    }
}

// The handlers are plain functions without a context argument, so they reach the running test's
// list through this pointer. It is set in SetUp and is null between tests.
std::vector<std::string>* gHandled = nullptr;
// Writes its label and the message index, so one entry shows both who was called and for which
// message. The object is ignored, which lets the tests pass null for it.
void BaseHandler(Object*, int index, MessageData&)
{
    gHandled->push_back("base " + std::to_string(index));
}
void OwnHandler(Object*, int index, MessageData&)
{
    gHandled->push_back("own " + std::to_string(index));
}
void GenericHandler(Object*, int index, MessageData&)
{
    gHandled->push_back("generic " + std::to_string(index));
}
// A query whose answer depends only on the index, so the test can tell by the number whether it
// was asked.
bool CanHandleEven(Object*, int index, MessageData&)
{
    return index % 2 == 0;
}

class MessageHandlersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        gHandled = &handled;
        // Registrations come between this call and Build.
        handlers.Initialize(Object::GetClassTypeStatic(), list, 4);
    }
    void TearDown() override { gHandled = nullptr; }

    // The type index doubles as the row of the class in the handler table.
    uint32_t IndexOf(const TypeDescriptor* type) { return type->typeIndex; }

    // The second value holds the option bits: 1 marks a message for scripts and 8 a masked one, so
    // 9 is both. Once built, the numbers are OnMasked 0, OnPlain 1, OnToScripts 2 and OnWithInt 3,
    // which the tests below rely on.
    MessageIdentifier plain{"OnPlain", 0, nullptr, nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier toScripts{"OnToScripts", 1, nullptr, nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier withInt{"OnWithInt", 1, GetMessageParameterType(kParameterType_int), nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier masked{"OnMasked", 9, nullptr, nullptr, MessageIdentifier::kNotRegistered};
    // Declared before the handlers, so the list and its identifiers are destroyed after them.
    MessageIdentifier* list[4] = {&plain, &toScripts, &withInt, &masked};
    MessageHandlers handlers;
    std::vector<std::string> handled;
};

TEST_F(MessageHandlersTest, RowsCoverTheWholeObjectTreeWithoutHandlers)
{
    handlers.Build();
    EXPECT_GE(handlers.GetRowCount(), Object::GetClassTypeStatic()->descendantCount);
    EXPECT_EQ(handlers.GetMessageCount(), 4u);
    // Masked comes last in the list but gets index 0, because its group is numbered first.
    EXPECT_EQ(masked.messageIndex, 0);
    EXPECT_EQ(plain.messageIndex, 1);
    EXPECT_FALSE(handlers.HasMessageHandler(IndexOf(TestPlainObject::GetClassTypeStatic()), plain.messageIndex));
}

TEST_F(MessageHandlersTest, BaseHandlerServesDerivedClassesUnlessTheyHaveTheirOwn)
{
    // TestNamedAsset derives from NamedObject and inherits this handler; TestPlainObject does not
    // and gets none.
    handlers.RegisterMessageHandler(NamedObject::GetClassTypeStatic(), plain, &BaseHandler, nullptr);
    handlers.RegisterMessageHandler(EditorExtension::GetClassTypeStatic(), toScripts, &BaseHandler, nullptr);
    // The asset class has two candidates for this message: its own handler and the one registered
    // for EditorExtension further up.
    handlers.RegisterMessageHandler(TestNamedAsset::GetClassTypeStatic(), toScripts, &OwnHandler, nullptr);
    handlers.Build();

    uint32_t asset = IndexOf(TestNamedAsset::GetClassTypeStatic());
    uint32_t other = IndexOf(TestPlainObject::GetClassTypeStatic());
    EXPECT_TRUE(handlers.HasMessageHandler(asset, plain.messageIndex));
    EXPECT_FALSE(handlers.HasMessageHandler(other, plain.messageIndex));
    EXPECT_TRUE(handlers.HasMessageHandler(other, toScripts.messageIndex));
    MessageData data;
    handlers.HandleMessage(asset, nullptr, plain.messageIndex, data);
    handlers.HandleMessage(asset, nullptr, toScripts.messageIndex, data);
    handlers.HandleMessage(other, nullptr, toScripts.messageIndex, data);
    // Message 1 reaches the asset through NamedObject. For message 2 the asset's own handler wins,
    // while the plain object still gets the inherited one.
    EXPECT_EQ(handled, (std::vector<std::string>{"base 1", "own 2", "base 2"}));
}

TEST_F(MessageHandlersTest, HandlerWithAnotherParameterTypeIsExcludedWithAnError)
{
    // The message declares an int and the handler a float. The next registration gives a bool to a
    // message without a parameter, which is reported as bool != null.
    handlers.RegisterMessageHandler(TestPlainObject::GetClassTypeStatic(), withInt, &OwnHandler,
        GetMessageParameterType(kParameterType_float));
    handlers.RegisterMessageHandler(TestPlainObject::GetClassTypeStatic(), plain, &OwnHandler,
        GetMessageParameterType(kParameterType_bool));
    // Both registrations are already made, so the captured errors come from Build, which is where
    // the types are compared.
    orvan::test::LogCapture log;
    handlers.Build();
    uint32_t index = IndexOf(TestPlainObject::GetClassTypeStatic());
    // The errors follow the message index, not the order of registration: OnPlain (1) comes before
    // OnWithInt (3).
    std::vector<std::string> expected = {
        "The message: OnPlain in the class with type index: " + std::to_string(index) +
            " uses a parameter type that is different from the message's parameter type: bool != null.",
        "The message: OnWithInt in the class with type index: " + std::to_string(index) +
            " uses a parameter type that is different from the message's parameter type: float != int.",
    };
    EXPECT_EQ(log.Messages(), expected);
    // A handler that was refused leaves the message unhandled instead of being called with data of
    // another type.
    EXPECT_FALSE(handlers.HasMessageHandler(index, withInt.messageIndex));
    EXPECT_FALSE(handlers.HasMessageHandler(index, plain.messageIndex));
}

TEST_F(MessageHandlersTest, GenericHandlerTakesOnlyMessagesForScripts)
{
    handlers.RegisterGenericMessageHandler(TestRecordingObject::GetClassTypeStatic(), &GenericHandler, &CanHandleEven);
    handlers.RegisterMessageHandler(TestRecordingObject::GetClassTypeStatic(), plain, &OwnHandler, nullptr);
    handlers.Build();
    uint32_t index = IndexOf(TestRecordingObject::GetClassTypeStatic());
    EXPECT_TRUE(handlers.HasMessageHandler(index, toScripts.messageIndex));
    // Masked has options 9, which includes the bit for scripts, so the generic handler serves it
    // as well.
    EXPECT_TRUE(handlers.HasMessageHandler(index, masked.messageIndex));
    EXPECT_TRUE(handlers.HasMessageHandler(index, plain.messageIndex)); // its own handler
    MessageData data;
    handlers.HandleMessage(index, nullptr, toScripts.messageIndex, data);
    EXPECT_EQ(handled, std::vector<std::string>{"generic 2"});

    // Will it handle: own handler yes; otherwise the query decides for messages to scripts.
    EXPECT_TRUE(handlers.WillHandleMessage(index, nullptr, plain));
    EXPECT_TRUE(handlers.WillHandleMessage(index, nullptr, toScripts));  // index 2
    // The generic handler is registered for this message too, but the query refuses the odd index
    // 3. A registered handler therefore does not mean that the message will be handled.
    EXPECT_FALSE(handlers.WillHandleMessage(index, nullptr, withInt));   // index 3
    // This class has neither its own handler nor a generic one.
    EXPECT_FALSE(handlers.WillHandleMessage(IndexOf(TestPlainObject::GetClassTypeStatic()), nullptr, toScripts));
}

TEST(MessageIdentifierNumbering, ConflictingDeclarationsAreReportedAndBothNumbered)
{
    // Measured against a, b differs only in its options (5 instead of 1), c only in its parameter
    // type and d only in its parameter class name. That gives one message about options and two
    // about definitions.
    MessageIdentifier a{"OnSame", 1, nullptr, nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier b{"OnSame", 5, nullptr, nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier c{"OnSame", 1, GetMessageParameterType(kParameterType_int), nullptr, MessageIdentifier::kNotRegistered};
    MessageIdentifier d{"OnSame", 1, nullptr, "OtherClass", MessageIdentifier::kNotRegistered};
    MessageIdentifier* list[] = {&a, &b, &c, &d};
    orvan::test::LogCapture log;
    EXPECT_EQ(RegisterMessageIdentifiers(list, 4), 0);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "There are conflicting options of the message: OnSame",
                                  "There are conflicting definitions of the message: OnSame. The parameter of one message has to be the same across all definitions of that message.",
                                  "There are conflicting definitions of the message: OnSame. The parameter of one message has to be the same across all definitions of that message.",
                              }));
    EXPECT_EQ(log.CountOfType(LogType_Error), 3u);
    // A conflict is reported but does not keep a declaration from getting its index.
    for (MessageIdentifier* identifier : list)
        EXPECT_GE(identifier->messageIndex, 0);
}
}
