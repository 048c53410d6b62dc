/*
 * Checks how an EventContainer is written as a folder of small files and read back, and how the
 * folder's name carries its id and session key. A container needs its parent folder set first;
 * Save then gives it a name and writes the one-letter files, and Load rebuilds the state from that
 * name. The tests at the end work on names and sequence numbers in memory, where successive
 * containers draw from one shared 16-bit counter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "Services/Analytics/EventContainer.h"
#include "Tests/Runtime/Files/FilesFixture.h"

namespace
{
using OrvanEngine::Analytics::EventContainer;

class EventContainerTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Save does not create the parent folder, as the failure test below shows, so it has to
        // exist beforehand.
        std::filesystem::create_directories(temp / "ArchivedEvents");
        container.folder = core::string(PathOf("ArchivedEvents").c_str());
    }
    // Usable once the container has a name, from Save or Load. Binary mode keeps line ends exactly
    // as stored.
    std::string Read(const std::string& file) const
    {
        std::ifstream in(temp / "ArchivedEvents" / container.name.c_str() / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    EventContainer container;
    char buffer[2048];
};

TEST_F(EventContainerTest, SavesAFolderThatLoadsBackTheSameEvents)
{
    container.sessionHeader = core::string("{\"sessionid\":1}");
    container.groupText = core::string("3|http://127.0.0.1/post");
    container.headerDirty = 1;
    container.AddEvent(core::string("{\"a\":1}"), 0);
    container.AddEvent(core::string("{\"b\":2}"), 3);
    container.consumed = 1;
    ASSERT_TRUE(container.Save());
    EXPECT_EQ(container.dirty, 0);
    // The sequence is at most 65535 and so fits below the factor of 100000. Seconds 1700000000
    // with sequence 7 give 170000000000007.
    EXPECT_EQ(container.id, uint64_t(container.creationSeconds) * 100000 + container.sequence);
    char hash[16];
    std::snprintf(hash, sizeof(hash), "%08x", EventContainer::SessionKey(container.name));
    EXPECT_TRUE(std::regex_match(container.name.c_str(), std::regex("[0-9]+\\.[0-9a-f]{8}")));
    EXPECT_EQ(std::to_string(container.id) + "." + hash, container.name.c_str());
    // Flags of 0 are left out, and other flags precede the text in parentheses. Every line, the
    // last included, ends with a newline.
    EXPECT_EQ(Read("e"), "{\"a\":1}\n(3){\"b\":2}\n");
    EXPECT_EQ(Read("s"), "{\"sessionid\":1}");
    EXPECT_EQ(Read("g"), "3|http://127.0.0.1/post");
    // "c" holds the number of events and "p" how many of them are consumed.
    EXPECT_EQ(Read("c"), "2");
    EXPECT_EQ(Read("p"), "1");

    EventContainer loaded;
    loaded.folder = container.folder;
    // The first line has 8 bytes with its newline, so a 5-byte buffer forces Load to join a line
    // from several reads.
    ASSERT_TRUE(loaded.Load(container.name, buffer, 5));    // pieces shorter than a line
    EXPECT_EQ(loaded.id, container.id);
    ASSERT_EQ(loaded.eventTexts.size(), 2u);
    EXPECT_STREQ(loaded.eventTexts[0].c_str(), "{\"a\":1}");
    EXPECT_EQ(loaded.eventFlags[0], 0u);
    EXPECT_STREQ(loaded.eventTexts[1].c_str(), "{\"b\":2}");
    EXPECT_EQ(loaded.eventFlags[1], 3u);
    EXPECT_STREQ(loaded.sessionHeader.c_str(), "{\"sessionid\":1}");
    EXPECT_STREQ(loaded.groupText.c_str(), "3|http://127.0.0.1/post");
    EXPECT_EQ(loaded.consumed, 1u);
}

TEST_F(EventContainerTest, ReadsEventLinesAsStored)
{
    const std::string name = "170000000000007.0000abcd";
    std::filesystem::create_directories(temp / "ArchivedEvents" / name);
    // Seven lines give five events: the blank line is skipped, and "cut off" is dropped because no
    // newline ends it. Parentheses without a number inside stay part of the text, while "(7)" is
    // an event with flags 7 and empty text.
    temp.WriteFile("ArchivedEvents/" + name + "/e", "plain\n(5)flagged\n(unclosed\n(x)bad flags\n(7)\n\ncut off");
    temp.WriteFile("ArchivedEvents/" + name + "/p", "4");
    ASSERT_TRUE(container.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    const struct
    {
        const char* text;
        uint32_t flags;
    } expected[] = {{"plain", 0}, {"flagged", 5}, {"(unclosed", 0}, {"(x)bad flags", 0}, {"", 7}};
    ASSERT_EQ(container.eventTexts.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_STREQ(container.eventTexts[i].c_str(), expected[i].text) << i;
        EXPECT_EQ(container.eventFlags[i], expected[i].flags) << i;
    }
    EXPECT_EQ(container.creationSeconds, 1700000000u);
    EXPECT_EQ(container.sequence, 7);
    EXPECT_EQ(container.consumed, 4u);    // dispatching resumes at the fifth event
    // The folder has no "s" file; Load still succeeds and leaves the header empty.
    EXPECT_TRUE(container.sessionHeader.empty());
}

TEST_F(EventContainerTest, FailuresKeepWhatMustBeWrittenAgain)
{
    EventContainer loose;
    loose.folder = core::string(PathOf("NoArchive").c_str());
    loose.headerDirty = 1;
    loose.AddEvent(core::string("{}"), 0);
    EXPECT_FALSE(loose.Save());
    // Both marks survive the failed Save, so a later attempt still knows that events and header
    // are unwritten.
    EXPECT_EQ(loose.dirty, 1);
    EXPECT_EQ(loose.headerDirty, 1);
    EXPECT_FALSE(container.Load(core::string("1.00000000"), buffer, sizeof(buffer)));
}

TEST_F(EventContainerTest, DispatchedMarksAndReset)
{
    container.AddEvent(core::string("{}"), 0);
    ASSERT_TRUE(container.Save());
    EXPECT_FALSE(EventContainer::IsDispatched(container.folder, container.name));
    EventContainer::MarkDispatched(container.folder, container.name);
    EXPECT_TRUE(EventContainer::IsDispatched(container.folder, container.name));
    // Marking a container that does not exist must not create its folder.
    EventContainer::MarkDispatched(container.folder, core::string("gone"));
    EXPECT_FALSE(std::filesystem::exists(temp / "ArchivedEvents" / "gone"));
    // Copied before Reset, which clears name, id and events but has to keep the parent folder.
    const core::string folder = container.folder;
    container.Reset();
    EXPECT_TRUE(container.name.empty());
    EXPECT_EQ(container.id, 0u);
    EXPECT_TRUE(container.eventTexts.empty());
    EXPECT_STREQ(container.folder.c_str(), folder.c_str());
}

TEST(EventContainerNames, IdsAndSessionKeys)
{
    struct Case
    {
        const char* name;
        uint32_t seconds;
        uint16_t sequence;
        uint32_t key;
    } cases[] = {
        {"170000000000007.0000abcd", 1700000000, 7, 0xabcd},
        {"  99999.ffffffff", 0, static_cast<uint16_t>(99999), 0xffffffff},    // the remainder is kept in 16 bits
        {"12abc", 0, 12, 0},
    };
    // 99999 is below 100000, so its seconds are 0 and its remainder wraps to 99999 - 65536 =
    // 34463. Leading spaces are skipped, digits end at the first other character, and a name
    // without a dot has key 0.
    for (const Case& c : cases)
    {
        // Starting at 1 proves that ParseId writes the zeros itself.
        uint32_t seconds = 1;
        uint16_t sequence = 1;
        EventContainer::ParseId(core::string(c.name), seconds, sequence);
        EXPECT_EQ(seconds, c.seconds) << c.name;
        EXPECT_EQ(sequence, c.sequence) << c.name;
        EXPECT_EQ(EventContainer::SessionKey(core::string(c.name)), c.key) << c.name;
    }
}

TEST(EventContainerNames, TheSequenceWrapsAfter65536Containers)
{
    EventContainer first;
    first.AddEvent(core::string("{}"), 0);
    uint16_t last = first.sequence;
    // The counter's start depends on containers made earlier in the process, so values are
    // compared with the first one. After 65535 steps the next container is 65536 past it, which is
    // the same 16-bit number.
    for (int i = 0; i < 65535; ++i)
    {
        EventContainer next;
        next.AddEvent(core::string("{}"), 0);
        // The sum is computed as int; without the cast, 65535 + 1 would be 65536 and not match the
        // wrapped 0.
        EXPECT_EQ(next.sequence, static_cast<uint16_t>(last + 1));
        last = next.sequence;
    }
    EventContainer again;
    again.AddEvent(core::string("{}"), 0);
    EXPECT_EQ(again.sequence, first.sequence);
}
}
