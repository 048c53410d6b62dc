// The heads-up layer's two-digit sprite counter over its digit sprites and the on-screen log's newest-first lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Game/Framework/EventSenders.h"
#include "Game/Framework/HudLabels.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

// Checks the HUD counter and the on-screen log by driving real components on objects under a test
// root. A number passes from SetValue, or from a receiver's OnValues, into the counter, which
// picks sprites for its tens and units swappers. The counter keeps two numbers, the last value it
// accepted and the one last shown, and the cases run in order because a rejected input leaves the
// accepted value from the row before. The log is fed through a static call and read back as one
// text.
class HudTextTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
    }

    Ref<GameObject> root;
};

TEST_F(HudTextTest, TheTwoDigitCounterShowsTensAndUnitsAndBlanksBelowOne)
{
    // Eleven sprites each: the digits 0 to 9 and the blank.
    auto sprites = Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>::New(11);
    for (int32_t i = 0; i < 11; ++i)
        sprites[i] = zorbel::New<Managed::OrvanEngine::Sprite>();
    Ref<GameObject> object = Make("Counter", nullptr, root);
    Ref<Game::TwoDigitSpriteCounter> counter = object->AddComponent<Game::TwoDigitSpriteCounter>();
    Ref<Managed::OrvanEngine::SpriteRenderer> drawn[2];
    // Pointers to the counter's own fields, so the loop can fill tens and units with the same
    // code; index 0 is tens in both arrays.
    Ref<Game::SpriteSwapper>* digits[] = {&counter->tens, &counter->units};
    for (int d = 0; d < 2; ++d)
    {
        Ref<GameObject> digit = Make("Digit", nullptr, object);
        drawn[d] = digit->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        *digits[d] = digit->AddComponent<Game::SpriteSwapper>();
        (*digits[d])->sprites = sprites;
    }
    // The rows depend on their order. After 7 is set, 0 and -3 both show the blank at index 10 in
    // both places while Value() stays 7. A single digit keeps its leading zero, so 7 shows sprites
    // 0 and 7.
    const struct
    {
        int32_t set, value, tens, units;
    } cases[] = {{42, 42, 4, 2}, {7, 7, 0, 7}, {0, 7, 10, 10}, {-3, 7, 10, 10}, {99, 99, 9, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        counter->SetValue(c.set);
        EXPECT_EQ(counter->Value(), c.value);
        EXPECT_EQ(drawn[0]->get_sprite(), sprites[c.tens]);
        EXPECT_EQ(drawn[1]->get_sprite(), sprites[c.units]);
    }
    // The same value again changes nothing, even a sprite changed since.
    drawn[1]->set_sprite(sprites[3]);
    counter->SetValue(99);
    EXPECT_EQ(drawn[1]->get_sprite(), sprites[3]);
}

// Both receivers hand the counter of their own object the second value, truncated toward zero; values no int holds
// saturate and not a number blanks the counter.
TEST_F(HudTextTest, TheValueReceiversFeedTheirObjectsCounterTheSecondValueTruncated)
{
    // The entries stay null because this test compares numbers; the length of 11 still decides
    // which indexes raise.
    auto sprites = Managed::System::Array<Ref<Managed::OrvanEngine::Sprite>>::New(11);
    Ref<GameObject> object = Make("Counter", nullptr, root);
    Ref<Game::TwoDigitSpriteCounter> counter = object->AddComponent<Game::TwoDigitSpriteCounter>();
    Ref<Game::SpriteSwapper>* digits[] = {&counter->tens, &counter->units};
    for (Ref<Game::SpriteSwapper>* digit : digits)
    {
        Ref<GameObject> part = Make("Digit", nullptr, object);
        part->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        *digit = part->AddComponent<Game::SpriteSwapper>();
        (*digit)->sprites = sprites;
    }
    Ref<Game::CounterValueReceiver> receiver = object->AddComponent<Game::CounterValueReceiver>();
    Ref<Game::ComponentRelay> relay = object->AddComponent<Game::ComponentRelay>();
    // The first argument is 1.0 throughout, so taking the wrong one would show 1. For -7.9 the
    // shown value becomes -7 while the accepted value stays 42 from the row before; not a number
    // shows 0 and leaves 7.
    const struct
    {
        float second;
        int32_t value, shown;
    } cases[] = {{42.9f, 42, 42}, {-7.9f, 42, -7}, {7.2f, 7, 7}, {std::nanf(""), 7, 0}};
    // The relay pass starts from the counter the receiver pass left at the largest int, and its
    // first row brings it back to 42.
    for (bool viaRelay : {false, true})
    {
        auto feed = [&](float second) { viaRelay ? relay->OnValues(1.0f, second) : receiver->OnValues(1.0f, second); };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.second << (viaRelay ? " relay" : " receiver"));
            feed(c.second);
            EXPECT_EQ(counter->Value(), c.value);
            EXPECT_EQ(counter->shownValue, c.shown);
        }
        // Tens beyond the nine digits have no sprite.
        EXPECT_EQ(Raised([&] { feed(5.0e9f); }).rfind("IndexOutOfRangeException", 0), 0u);
        // The value is kept before the sprite lookup raises: 5.0e9 saturates to 2147483647, whose
        // tens index of 214748364 lies far outside the array.
        EXPECT_EQ(counter->Value(), std::numeric_limits<int32_t>::max());
    }
}

TEST_F(HudTextTest, TheOnScreenLogPutsTheNewestLineOnTopAndKeepsItsLastLines)
{
    Ref<Game::TimestampLogger> logger = root->AddComponent<Game::TimestampLogger>();
    // Log takes no logger, so the component added above has to be reached through the class
    // itself.
    for (int i = 0; i < 60; ++i)
        Game::TimestampLogger::Log(Managed::System::String::FromUtf8("line " + std::to_string(i)));
    const std::string text = logger->text->ToUtf8();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(Game::TimestampLogger::MaxLines));
    EXPECT_NE(text.substr(0, text.find('\n')).find("line 59"), std::string::npos);
    // Sixty lines go in and 20 to 59 remain, which makes forty; the newline in the search pins the
    // end of the number.
    EXPECT_NE(text.find("line 20\n"), std::string::npos);
    EXPECT_EQ(text.find("line 19\n"), std::string::npos);
}

}  // namespace
}  // namespace GameTests
