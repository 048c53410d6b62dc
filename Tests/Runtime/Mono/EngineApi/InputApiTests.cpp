// Scripts' input over the input manager's script calls and keyboard stand-ins: the touch list read with one count,
// the whole touch record, out-of-range touches, and the on-screen keyboard's arguments, selection checks and
// single release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Input.h"
#include "Runtime/Input/TouchRecord.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/DeviceFakes.h"

namespace
{
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::IntRange;
using Managed::OrvanEngine::Touch;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::TouchScreenKeyboard;
using Managed::System::String;
using zorbel::Ref;

// Touches whose fields are numbered by touch and field; each read of a touch may end the last one.
int32_t gTouches = 0;
// While set, each successful copyTouch lowers gTouches by one, as if a touch ended in the middle
// of the read.
bool gEndOneOnRead = false;
// While set, copyTouch reports failure even for an index that is in range.
bool gUnreadable = false;

// Fills the record as 17 words holding index * 100 + field, so a swapped or dropped field is
// visible: word 8 of touch 1 is 108.
TouchPublicRecord NumberedTouch(int32_t index)
{
    TouchPublicRecord record{};
    auto* words = reinterpret_cast<uint32_t*>(&record);
    for (int32_t field = 0; field < 17; ++field)
        words[field] = static_cast<uint32_t>(index * 100 + field);
    // Written after the loop, which put an arbitrary number here. The remainder keeps the phase
    // within 0 to 4; touch 1 gets 1, which scripts see as Moved.
    record.phase = index % 5;
    return record;
}

class InputApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Clears what the fakes recorded earlier; the tests below count on the first keyboard
        // handle being 0x100.
        DeviceFakes::Reset();
        gTouches = 0;
        gEndOneOnRead = false;
        gUnreadable = false;
        // The previous hooks are kept for TearDown, and the altered set starts as a copy of them,
        // so hooks not replaced here go on working.
        saved = GetScriptPlatformHooks();
        ScriptPlatformHooks hooks = saved;
        hooks.touchCount = [] { return gTouches; };
        hooks.copyTouch = [](int32_t index, TouchPublicRecord& out) {
            if (gUnreadable)
                return false;
            out = NumberedTouch(index);
            if (gEndOneOnRead)
                --gTouches;
            return true;
        };
        SetScriptPlatformHooks(hooks);
    }
    void TearDown() override
    {
        // The installed hooks would outlive the fixture, so they are put back before the base
        // class tears down.
        SetScriptPlatformHooks(saved);
        BindingTest::TearDown();
    }
    ScriptPlatformHooks saved;
};

TEST_F(InputApiTest, TheTouchListHoldsEveryRecordWholeAndAnIndexOutsideRaises)
{
    EXPECT_EQ(Input::get_touches()->get_Length(), 0);
    EXPECT_EQ(Raised([] { Input::GetTouch(0); }), "ArgumentException: Index out of bounds.");

    gTouches = 3;
    Ref<Managed::System::Array<Touch>> touches = Input::get_touches();
    ASSERT_EQ(touches->get_Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        const TouchPublicRecord expected = NumberedTouch(i);
        // Comparing bytes covers fields that have no getter check below, and holds only while
        // Touch keeps the native record's layout.
        EXPECT_EQ(std::memcmp(&(*touches)[i], &expected, sizeof(Touch)), 0) << "touch " << i;
    }
    // For touch 1 the finger id is word 0, 100, and the tap count is word 8, 108.
    const Touch second = Input::GetTouch(1);
    EXPECT_EQ(second.get_fingerId(), 100);
    EXPECT_EQ(second.get_tapCount(), 108);
    EXPECT_EQ(second.get_phase(), TouchPhase::Moved);
    EXPECT_EQ(Raised([] { Input::GetTouch(3); }), "ArgumentException: Index out of bounds.");
    EXPECT_EQ(Raised([] { Input::GetTouch(-1); }), "ArgumentException: Index out of bounds.");
    // Index 0 is in range with three touches, so the different message below comes from the hook
    // returning false.
    gUnreadable = true;
    EXPECT_EQ(Raised([] { Input::GetTouch(0); }), "ArgumentException: Internal error.");
}

TEST_F(InputApiTest, TouchesEndingDuringTheReadDoNotShortenTheListButRaiseAtTheirIndex)
{
    // The list is sized for two touches from a single count. Reading index 0 lowers the count to
    // 1, so index 1 is then out of bounds and raises. The count left at 1 proves that just one
    // record was copied.
    gTouches = 2;
    gEndOneOnRead = true;
    EXPECT_EQ(Raised([] { Input::get_touches(); }), "ArgumentException: Index out of bounds.");
    EXPECT_EQ(gTouches, 1);
}

TEST_F(InputApiTest, TheShortOpenPassesNoAlertAnEmptyPlaceholderAndNoLimit)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Open(String::FromUtf8("name"), 4, true, false, true);
    // The six words follow the call: keyboard type, the three flags, alert, then character limit.
    // The last two are the defaults of the short form.
    const uint32_t shortForm[6] = {4, 1, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(DeviceFakes::Get().keyboardArguments, shortForm, sizeof shortForm), 0);
    EXPECT_EQ(DeviceFakes::Get().keyboardText, "name");
    EXPECT_EQ(DeviceFakes::Get().keyboardPlaceholder, "");
    EXPECT_EQ(keyboard->m_NativeHandle.value, 0x100);

    TouchScreenKeyboard::Open(String::FromUtf8("x"), -1, false, true, false, true, String::FromUtf8("hint"), 12);
    // The type -1 is handed on unchanged and reads as 0xFFFFFFFF in an unsigned word.
    const uint32_t fullForm[6] = {0xFFFFFFFFu, 0, 1, 0, 1, 12};
    EXPECT_EQ(std::memcmp(DeviceFakes::Get().keyboardArguments, fullForm, sizeof fullForm), 0);
    EXPECT_EQ(DeviceFakes::Get().keyboardPlaceholder, "hint");
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
    for (int32_t platform : {8, 11, 31, 32})
        EXPECT_TRUE(TouchScreenKeyboard::IsSupportedOn(platform)) << platform;
    for (int32_t platform : {0, 18, 19, 20, 9, 33})
        EXPECT_FALSE(TouchScreenKeyboard::IsSupportedOn(platform)) << platform;
}

TEST_F(InputApiTest, ASelectionMustLieInsideTheCurrentText)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Open(String::FromUtf8("hello"), 0, false, false, false);
    // Both answers are false, yet the selection below is set and read back, so these properties
    // inform the script and do not block the calls.
    EXPECT_FALSE(keyboard->get_canGetSelection());
    EXPECT_FALSE(keyboard->get_canSetSelection());
    // 2 + 3 = 5 lands exactly on the end of "hello", which is still allowed.
    keyboard->set_selection(IntRange{2, 3});
    EXPECT_EQ(DeviceFakes::Get().selection, std::make_pair(2, 3));
    const IntRange read = keyboard->get_selection();
    EXPECT_EQ(read.start, 2);
    EXPECT_EQ(read.length, 3);
    // {3, 3} would end at 6, past the five characters, and a negative start or length is refused.
    // {0x7FFFFFFF, 1} guards against overflow: a 32-bit sum would wrap to a negative end and slip
    // under the length.
    for (const IntRange bad : {IntRange{3, 3}, IntRange{-1, 0}, IntRange{0, -1}, IntRange{0x7FFFFFFF, 1}})
        EXPECT_EQ(Raised([&] { keyboard->set_selection(bad); }),
            "ArgumentOutOfRangeException: Selection is out of range.(selection)") << bad.start << "," << bad.length;
    // The earlier selection is intact, so the refused ones never reached the device.
    EXPECT_EQ(DeviceFakes::Get().selection, std::make_pair(2, 3));
}

TEST_F(InputApiTest, AKeyboardIsReleasedOnceWhateverDestroysIt)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::Open(String::FromUtf8(""), 0, false, false, false);
    // The first call releases the handle and sets it to zero; the second Destroy and the Finalize
    // find zero and release nothing.
    keyboard->Destroy();
    keyboard->Destroy();
    keyboard->Finalize();
    EXPECT_EQ(DeviceFakes::Get().keyboardsDestroyed, std::vector<intptr_t>{0x100});
    EXPECT_EQ(keyboard->m_NativeHandle.value, 0);

    Ref<TouchScreenKeyboard> finalized = TouchScreenKeyboard::Open(String::FromUtf8(""), 0, false, false, false);
    // Finalizing alone also releases, which covers a keyboard that its script never destroyed.
    finalized->Finalize();
    EXPECT_EQ(DeviceFakes::Get().keyboardsDestroyed, (std::vector<intptr_t>{0x100, 0x101}));
}
}  // namespace
