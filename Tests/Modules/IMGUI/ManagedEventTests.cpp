// The managed Event over its native record (key strings, equality and hash, consuming, the master event, the
// refused display indices) and the managed side of the GUI pass in GUIUtility.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace Managed::OrvanEngine;
using Managed::System::String;
using zorbel::Ref;
using ManagedEventTest = IMGUITest;

// Passes a null string reference for null text, so that null and the empty string reach the parser
// as two different inputs.
Ref<Event> Key(const char* text)
{
    return Event::FromKeyString(text != nullptr ? String::FromUtf8(text) : Ref<String>());
}

TEST_F(ManagedEventTest, KeyStringsGiveTheirKeyCharacterAndFlags)
{
    // One key string with the event it should give. The rows mix plain characters, named keys,
    // bracketed names and prefix characters.
    struct Row
    {
        const char* text;
        int32_t keyCode;
        // Zero means that the event carries no character, as for the arrow keys and for \"tab\".
        char16_t character;
        // A sum of flags that can be worked out from the rows: # adds 1 (\"#return\"), ^ adds 2
        // (\"^a\") and & adds 4 (\"&up\" is 64 + 4 = 68). That leaves 8 for % in \"#%&^x\", whose
        // total is 15. The arrow, page and function keys bring 64 of their own.
        int32_t modifiers;
    };
    // Letter case does not matter: \"A\" gives key code 97 and a lower-case character. A named key
    // can set its character after the prefixes are read, so \"#return\" still carries a newline
    // while \"^a\" carries none. Null and empty text both give a key-down event with nothing set.
    const Row rows[] = {
        {"^a", 97, 0, 2},            // a modifier resets the character
        {"A", 97, u'a', 0},
        {"#%&^x", 120, 0, 15},
        {"return", 13, u'\n', 0},
        {"#return", 13, u'\n', 1},
        {"left", 276, 0, 64},
        {"&up", 273, 0, 68},
        {"[enter]", 271, u'\n', 0},
        {"[7]", 263, u'7', 0},
        {"equals", 272, u'=', 0},
        {"page up", 280, 0, 64},
        {"pgdown", 281, 0, 64},
        {"F12", 293, 0, 64},
        {"space", 32, u' ', 0},
        {"tab", 9, 0, 0},
        {"keypadmultiply", 268, 0, 0},   // no table row gives 268: the key-code name does
        {"", 0, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        Ref<Event> e = Key(row.text);
        // A std::string must not be built from a null pointer, so the null row gets a printable
        // label for the failure messages.
        const std::string what = row.text != nullptr ? row.text : "(null)";
        EXPECT_EQ(e->get_type(), EventType::KeyDown) << what;
        EXPECT_EQ(static_cast<int32_t>(e->get_keyCode()), row.keyCode) << what;
        EXPECT_EQ(e->get_character(), row.character) << what;
        EXPECT_EQ(static_cast<int32_t>(e->get_modifiers()), row.modifiers) << what;
    }
}

TEST_F(ManagedEventTest, AnUnknownKeyNameLogsAnErrorAndGivesKeyCodeZero)
{
    // \"#\" is a prefix with no key name after it. The empty rest counts as an unknown name, yet
    // the flag already read from the prefix is kept.
    for (const char* text : {"#", "nosuchkey"})
    {
        // A new capture for each text, so each one has to log its own single error.
        orvan::test::LogCapture log;
        Ref<Event> e = Key(text);
        EXPECT_EQ(static_cast<int32_t>(e->get_keyCode()), 0) << text;
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u) << text;
        // Converted to std::string so that the characters are compared; comparing two const char
        // pointers would compare addresses.
        if (std::string(text) == "#")
        {
            EXPECT_EQ(static_cast<int32_t>(e->get_modifiers()), 1);
        }
    }
}

TEST_F(ManagedEventTest, EqualityIgnoresFlag32WhichTheHashKeeps)
{
    Ref<Event> a = Key("a");
    Ref<Event> b = Key("a");
    // Sets flag 32 on one of two otherwise equal key events. Equals leaves this flag out, but the
    // hash takes in all the flags given here, so these two events are equal with different hashes.
    // Code that puts events in a hashed container must allow for that.
    b->set_modifiers(static_cast<EventModifiers>(32));
    EXPECT_TRUE(a->Equals(Ref<Managed::System::Object>(b.Get())));
    EXPECT_NE(a->GetHashCode(), b->GetHashCode());
    // With no flags set the hash is the key code times 37, here 97 * 37 = 3589.
    EXPECT_EQ(a->GetHashCode(), 97 * 37);
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>(Key("b").Get())));
    EXPECT_FALSE(a->Equals(Ref<Managed::System::Object>()));

    // Two separate repaint events are not equal even with the same content; a repaint event still
    // equals itself.
    Ref<Event> r1 = zorbel::New<Event>();
    Ref<Event> r2 = zorbel::New<Event>();
    r1->set_type(EventType::Repaint);
    r2->set_type(EventType::Repaint);
    EXPECT_FALSE(r1->Equals(Ref<Managed::System::Object>(r2.Get())));
    EXPECT_TRUE(r1->Equals(Ref<Managed::System::Object>(r1.Get())));
}

TEST_F(ManagedEventTest, ConsumingARepaintWarnsAndStillUsesIt)
{
    Ref<Event> e = zorbel::New<Event>();
    e->set_type(EventType::Repaint);
    orvan::test::LogCapture log;
    e->Consume();
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    // 12 is the raw type an event has once it is consumed. The warning does not stop the change.
    EXPECT_EQ(e->get_rawType(), 12);
    // Gives the used event a fresh type, so that the second Consume has something to change.
    e->set_type(EventType::MouseDown);
    e->Consume();
    // Counts messages of every type: the total is still 1, so consuming a mouse-down logs nothing
    // at all.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(e->get_rawType(), 12);
}

TEST_F(ManagedEventTest, DisplayIndicesOutside0To7AndANullPopTargetAreRefused)
{
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentOutOfRangeException>([] { zorbel::New<Event>(8); }));
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentOutOfRangeException>([] { zorbel::New<Event>(-1); }));
    // 7 is the highest index accepted, next to the refused 8 above. The setter checks its argument
    // as the constructor does.
    Ref<Event> e = zorbel::New<Event>(7);
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentOutOfRangeException>([&] { e->set_displayIndex(12); }));
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentNullException>([] { Event::PopEvent(Ref<Event>()); }));

    // Queues a single event. PopEvent copies it into the event object the caller supplies and
    // returns true; the second call finds the queue empty and returns false.
    GetGUIEventManager().QueueEvent(MakeKeyDown(98));
    EXPECT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(static_cast<int32_t>(e->get_keyCode()), 98);
    EXPECT_FALSE(Event::PopEvent(e));
}

TEST_F(ManagedEventTest, TheMasterEventBecomesCurrentAndItsRecordTheDisplaysEvent)
{
    Event::Internal_MakeMasterEventCurrent(4);
    Ref<Event> current = Event::GetCurrent();
    ASSERT_FALSE(zorbel::IsNull(current));
    // The managed event keeps its record's address as an integer, so it is cast back before being
    // compared with the display's pointer.
    EXPECT_EQ(reinterpret_cast<GUIInputEvent*>(current->nativeEvent.value), Display(4).currentEvent);
    // The display borrows the record from the managed event and is not its owner.
    EXPECT_FALSE(Display(4).ownsEvent);
    Event::Internal_MakeMasterEventCurrent(0);
    // Moving to another display keeps the same managed object, so a reference to the current event
    // taken earlier still refers to it.
    EXPECT_EQ(Event::GetCurrent().Get(), current.Get());
    EXPECT_EQ(reinterpret_cast<GUIInputEvent*>(current->nativeEvent.value), Display(0).currentEvent);
}

TEST_F(ManagedEventTest, OnlyAnExitSignalReachedThroughInvocationWrappersIsAnExitRequest)
{
    using Managed::System::Exception;
    using Managed::System::TargetInvocationException;
    Ref<Exception> exit = zorbel::New<ExitGUISignal>();
    // Wraps an exception the way a reflective call does. The result is held as a plain Exception,
    // so wrappers can be nested.
    auto wrap = [](Ref<Exception> inner) {
        return Ref<Exception>(zorbel::New<TargetInvocationException>(String::FromUtf8("wrapped"), inner).Get());
    };
    EXPECT_TRUE(GUIUtility::IsExitRequest(exit));
    // Two layers deep, so unwrapping a single level would not be enough to find the signal.
    EXPECT_TRUE(GUIUtility::IsExitRequest(wrap(wrap(exit))));
    // A wrapper without an inner exception ends the search at null, which is not an exit request.
    EXPECT_FALSE(GUIUtility::IsExitRequest(wrap(Ref<Exception>())));
    EXPECT_FALSE(GUIUtility::IsExitRequest(Ref<Exception>()));
    EXPECT_FALSE(GUIUtility::IsExitRequest(Ref<Exception>(zorbel::New<Managed::System::InvalidOperationException>().Get())));
    EXPECT_FALSE(GUIUtility::EndContainerGUIFromException(exit));
    EXPECT_FALSE(GUIUtility::ProcessEvent(1, 0));
}

TEST_F(ManagedEventTest, AControlsStateIsReplacedWhenAnotherTypeIsAsked)
{
    Ref<Managed::System::Type> a(static_cast<Managed::System::Type*>(zorbel::TypeObjectOf(&Event::StaticClass())));
    Ref<Managed::System::Type> b(static_cast<Managed::System::Type*>(zorbel::TypeObjectOf(&GUIUtility::StaticClass())));
    // State is kept by control id, with one object for each id. Asking for another type under id 5
    // replaces it, so asking for the first type again builds a new object and what the first one
    // held is gone.
    Ref<Managed::System::Object> first = GUIUtility::GetControlState(a, 5);
    EXPECT_EQ(GUIUtility::GetControlState(a, 5).Get(), first.Get());
    Ref<Managed::System::Object> other = GUIUtility::GetControlState(b, 5);
    EXPECT_NE(other.Get(), first.Get());
    Ref<Managed::System::Object> again = GUIUtility::GetControlState(a, 5);
    EXPECT_NE(again.Get(), first.Get());
    // Compares the exact class, to show that the new object has the type asked for last.
    EXPECT_EQ(again->klass_, &Event::StaticClass());
}

TEST_F(ManagedEventTest, TheTargetAttributeIsReadFromInstanceMethodsOnly)
{
    auto type = [](const zorbel::Class& c) {
        return Ref<Managed::System::Type>(static_cast<Managed::System::Type*>(zorbel::TypeObjectOf(&c)));
    };
    const Ref<String> onGUI = String::FromUtf8("OnGUI");
    // The attribute's value comes back when the named instance method carries one. Otherwise the
    // answer is -1, both for the static method and for a name the class does not have.
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type(GuiTestScripts::SecondScreenPainter::StaticClass()), onGUI), 6);
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type(GuiTestScripts::GuiProbe::StaticClass()), onGUI), -1);
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type(GuiTestScripts::StaticPainter::StaticClass()), onGUI), -1);
    EXPECT_EQ(GUITargetAttribute::GetGUITargetAttrValue(type(GuiTestScripts::SecondScreenPainter::StaticClass()),
                  String::FromUtf8("Missing")), -1);
}
}
