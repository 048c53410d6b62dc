/*
 * Checks the engine string: where its characters are stored, how it grows, and how it searches,
 * compares and joins. Text of up to 15 characters fits inline, longer text takes an owned block,
 * and an external string refers to foreign characters until it is changed. Tests watch the storage
 * state, the capacity and the data address to tell a copy from a move or a shared pointer. An
 * owned block is kept when the text gets shorter, so capacity depends on a string's history and
 * not just on its length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/CoreString.h"
#include "Tests/Support/LogCapture.h"

using core::StringStorageState;

namespace
{
// Requests this large cannot be served by any allocator.
constexpr size_t kImpossibleSize = static_cast<size_t>(-1) - 64;

// Goes by the size and not by the terminator, so zero bytes inside the text survive.
std::string Text(const core::string& s)
{
    return std::string(s.data(), s.size());
}

// Neighbouring characters differ, so a copy shifted by one shows up. Letters(n) is also the start
// of any longer result, which the shrinking tests use for their expected text.
std::string Letters(size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return text;
}
}

TEST(CoreString, StorageFollowsTheLength)
{
    struct Case
    {
        size_t length;
        StringStorageState state;
        // Does not count the terminator: 16 characters report a capacity of 16.
        size_t capacity;
    };
    const Case cases[] = {
        {0, StringStorageState::kInline, 15},
        {15, StringStorageState::kInline, 15},
        {16, StringStorageState::kOwned, 16},
        {40, StringStorageState::kOwned, 40},
    };
    for (const Case& c : cases)
    {
        const std::string text = Letters(c.length);
        core::string s(text.c_str());
        EXPECT_EQ(s.storage_state(), c.state) << c.length;
        EXPECT_EQ(s.capacity(), c.capacity) << c.length;
        EXPECT_EQ(Text(s), text);
        // Every kind of storage must keep a zero after the last character.
        EXPECT_EQ(s.c_str()[c.length], '\0');
        // Only an owned block is checked for alignment; inline characters lie inside the string
        // object.
        if (c.state == StringStorageState::kOwned)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data()) % 16, 0u);
        }
    }
}

TEST(CoreString, LabelsComeFromConstructionAndStayThroughAssignment)
{
    core::string plain;
    EXPECT_EQ(plain.get_memory_label().identifier, 69);
    EXPECT_EQ(plain.size(), 0u);
    EXPECT_STREQ(plain.c_str(), "");

    core::string labelled(Letters(30).c_str(), kMemSerialization);
    // Copy construction takes the label of the source.
    core::string copy(labelled);
    EXPECT_EQ(copy.get_memory_label(), kMemSerialization);

    core::string relabelled(labelled, kMemFile);
    EXPECT_EQ(relabelled.get_memory_label(), kMemFile);
    EXPECT_EQ(Text(relabelled), Letters(30));

    // Assignment copies just the text; the target keeps the label it was built with.
    plain = labelled;
    EXPECT_EQ(plain.get_memory_label(), kMemString);
    EXPECT_EQ(Text(plain), Letters(30));
}

TEST(CoreString, CharsConstructionKeepsZeroBytes)
{
    const char bytes[] = {'a', '\0', 'b'};
    // With an explicit length, a zero byte is a character like any other.
    core::string s(bytes, 3);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(std::memcmp(s.data(), bytes, 3), 0);

    const char* text = "range of text";
    // The end pointer is excluded: indexes 9 to 12 hold "text".
    core::string range(text + 9, text + 13, kMemString);
    EXPECT_EQ(Text(range), "text");
}

TEST(CoreString, SelfAssignmentChangesNothing)
{
    core::string s(Letters(20).c_str());
    const char* before = s.data();
    const auto& same = s;
    s = same;
    // An unchanged address shows that the block was neither freed nor replaced.
    EXPECT_EQ(s.data(), before);
    EXPECT_EQ(Text(s), Letters(20));
}

TEST(CoreString, AssigningAPartOfItselfMovesInPlace)
{
    core::string s(Letters(20).c_str());
    const char* before = s.data();
    // Source and target overlap: characters 5 to 14 move down to 0 to 9 in the same block, so the
    // copy must cope with overlap and must not release the block first.
    s.assign(s.data() + 5, 10);
    EXPECT_EQ(s.data(), before);
    EXPECT_EQ(s.capacity(), 20u);
    EXPECT_EQ(Text(s), Letters(20).substr(5, 10));
    // The zero has to follow the new end, since the old one at index 20 no longer marks it.
    EXPECT_EQ(s.c_str()[10], '\0');
}

TEST(CoreString, AssignmentAllocatesExactlyAndNeverShrinks)
{
    core::string s;
    s = Letters(20).c_str();
    EXPECT_EQ(s.capacity(), 20u);
    s = Letters(25).c_str();
    // Assignment takes 25 and not 40: it does not double as append does.
    EXPECT_EQ(s.capacity(), 25u);
    s = "short";
    EXPECT_EQ(s.capacity(), 25u);
    // Five characters would fit inline, but the block already owned is reused.
    EXPECT_EQ(s.storage_state(), StringStorageState::kOwned);
    EXPECT_EQ(Text(s), "short");
}

TEST(CoreString, AppendGrowthDoublesUnlessOneAppendNeedsMore)
{
    struct Case
    {
        size_t initial;
        size_t appended;
        size_t capacity;
    };
    // The new capacity is the larger of twice the old one and the length needed. 15 + 1 needs 16,
    // and doubling gives 30; 15 + 40 needs 55, which is more than 30; 3 + 4 fits the inline 15 and
    // changes nothing.
    const Case cases[] = {
        {15, 1, 30},
        {15, 40, 55},
        {30, 1, 60},
        {60, 1, 120},
        {3, 4, 15},
    };
    for (const Case& c : cases)
    {
        core::string s(Letters(c.initial).c_str());
        // Makes the capacity equal to the length, so one more character has to grow the block.
        if (c.initial > 15)
            s.reserve(c.initial);
        s.append(Letters(c.appended).c_str());
        EXPECT_EQ(s.capacity(), c.capacity) << c.initial << " + " << c.appended;
        EXPECT_EQ(Text(s), Letters(c.initial) + Letters(c.appended));
    }
}

TEST(CoreString, AppendingItsOwnCharactersFollowsTheMove)
{
    core::string s(Letters(15).c_str());
    // The source is the string's own inline buffer, and the growth to 30 characters moves the text
    // out of it. The source must be followed to its new place or read before the old one is
    // overwritten.
    s.append(s.data(), s.size());
    EXPECT_EQ(Text(s), Letters(15) + Letters(15));

    // Again once owned, where the growth reallocates the block.
    s.append(s.data() + 10, 20);
    // 30 + 20 exceeds the capacity of 30. The last 20 characters must equal the old text from
    // index 10 on, read as it was before the move.
    EXPECT_EQ(Text(s), Letters(15) + Letters(15) + (Letters(15) + Letters(15)).substr(10, 20));
}

TEST(CoreString, ResizeAndReserveNeverShrinkAnOwnedBlock)
{
    core::string s(Letters(40).c_str());
    const char* block = s.data();
    s.resize(10);
    // Ten characters would fit inline, but the block and its address stay.
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(s.data(), block);
    EXPECT_EQ(Text(s), Letters(10));
    // A request below the current capacity does nothing.
    s.reserve(10);
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(s.data(), block);
}

TEST(CoreString, ResizeWithFillWritesTheNewCharacters)
{
    core::string s("ab");
    // Fills indexes 2 to 4; the two characters already there are left alone.
    s.resize(5, 'x');
    EXPECT_EQ(Text(s), "abxxx");
    EXPECT_EQ(s.c_str()[5], '\0');
}

TEST(CoreString, ExternalStringsShareUntilChanged)
{
    const char* text = "referenced characters";
    // Only the pointer is kept, so the characters must outlive the strings that share them. A
    // literal does.
    core::string ref = CoreStringRefFromCString(text, kMemString);
    EXPECT_EQ(ref.storage_state(), StringStorageState::kExternal);
    EXPECT_EQ(ref.data(), text);
    EXPECT_EQ(ref.capacity(), std::strlen(text));

    core::string copy(ref);
    // Copying an external string copies the reference, not the characters.
    EXPECT_EQ(copy.data(), text);

    // The private copy is made when write access is requested, before the caller can write. With
    // 21 characters it needs an owned block.
    copy.mutable_data()[0] = 'R';
    EXPECT_EQ(copy.storage_state(), StringStorageState::kOwned);
    EXPECT_EQ(copy.capacity(), std::strlen(text));
    EXPECT_EQ(Text(copy), "Referenced characters");
    // The write must not reach the literal, which may not be modified.
    EXPECT_STREQ(text, "referenced characters");
    // The other string still refers to the original characters; only the changed one went private.
    EXPECT_EQ(ref.data(), text);
}

TEST(CoreString, MutationsOfAnExternalStringMakeItsOwnCopy)
{
    // Characters not followed by a zero: the copies must not read or write past them.
    char buffer[8] = {'a', 'b', 'c', 'd', 'e', '#', '#', '#'};
    struct Case
    {
        const char* name;
        void (*mutate)(core::string&);
        const char* expected;
    };
    const Case cases[] = {
        {"mutable access", [](core::string& s) { s.mutable_data()[0] = 'A'; }, "Abcde"},
        {"append", [](core::string& s) { s.append("f"); }, "abcdef"},
        {"erase", [](core::string& s) { s.erase(1, 2); }, "ade"},
        {"resize", [](core::string& s) { s.resize(2); }, "ab"},
        {"reserve", [](core::string& s) { s.reserve(5); }, "abcde"},
        {"assign a part of itself", [](core::string& s) { s.assign(s.data() + 1, 3); }, "bcd"},
    };
    for (const Case& c : cases)
    {
        // The view covers five characters and a '#' follows directly, so a terminator written in
        // place would overwrite it.
        core::string s = CoreStringRefFromChars(buffer, 5, kMemString);
        c.mutate(s);
        // Even reserve(5) and resize(2), which need no more room than the view has, must end in a
        // private copy. No result is longer than six characters, so each fits inline.
        EXPECT_EQ(s.storage_state(), StringStorageState::kInline) << c.name;
        EXPECT_EQ(Text(s), c.expected) << c.name;
        EXPECT_EQ(s.c_str()[s.size()], '\0') << c.name;
        // The source buffer must come through unchanged, including the characters behind the view.
        EXPECT_EQ(std::string(buffer, 8), "abcde###") << c.name;
    }
}

TEST(CoreString, EraseRemovesUpToTheEnd)
{
    struct Case
    {
        size_t pos;
        size_t count;
        const char* expected;
    };
    // The count is cut at the end: from position 4 only two characters remain, so 100 removes
    // "ef". Position 6 equals the size and 9 lies beyond it, and both remove nothing.
    const Case cases[] = {
        {0, 2, "cdef"},
        {2, 2, "abef"},
        {4, 100, "abcd"},
        {6, 1, "abcdef"},
        {9, 1, "abcdef"},
        {3, 0, "abcdef"},
    };
    for (const Case& c : cases)
    {
        core::string s("abcdef");
        s.erase(c.pos, c.count);
        EXPECT_EQ(Text(s), c.expected) << c.pos << "," << c.count;
        EXPECT_EQ(s.c_str()[s.size()], '\0');
    }
}

TEST(CoreString, DeallocateReturnsToTheEmptyInlineString)
{
    core::string s(Letters(30).c_str());
    // The string remains usable afterwards, as an empty one.
    CoreStringDeallocate(s);
    EXPECT_EQ(s.storage_state(), StringStorageState::kInline);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(CoreString, ShrinkingThroughReallocateReturnsInline)
{
    core::string s(Letters(20).c_str());
    s.resize(8);
    // Resizing alone keeps the block of 20. Reallocating to 8, which is within the inline limit,
    // moves the text back into the object.
    ASSERT_TRUE(CoreStringReallocate(s, 8));
    EXPECT_EQ(s.storage_state(), StringStorageState::kInline);
    EXPECT_EQ(Text(s), Letters(8));
}

TEST(CoreString, FailedGrowthKeepsTheText)
{
    core::string owned(Letters(20).c_str());
    const char* block = owned.data();
    // In place before the failing calls, so that it receives their messages.
    orvan::test::LogCapture log;
    // Failure is reported by the return value, and the string must keep its block, capacity and
    // text.
    EXPECT_FALSE(CoreStringReserve(owned, kImpossibleSize));
    EXPECT_FALSE(CoreStringResize(owned, kImpossibleSize, false));
    EXPECT_EQ(owned.data(), block);
    EXPECT_EQ(owned.capacity(), 20u);
    EXPECT_EQ(Text(owned), Letters(20));

    core::string inlineText("inline");
    // The same from inline storage: the string must not switch to owned before it has a block.
    EXPECT_FALSE(CoreStringResize(inlineText, kImpossibleSize, true));
    EXPECT_EQ(Text(inlineText), "inline");
    EXPECT_EQ(inlineText.storage_state(), StringStorageState::kInline);
    // Three calls failed, and each logged exactly one message.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(3, "Overflow in memory allocator."));
}

TEST(CoreString, FindSearchesFromThePosition)
{
    const core::string s("abcabcab");
    struct Case
    {
        const char* needle;
        size_t pos;
        size_t expected;
    };
    // From position 6 only "ab" is left, so "abc" is not found. An empty needle matches at the
    // given position, even at 50, past the end. The nine-character needle is longer than the text,
    // so a subtraction of the two lengths must not wrap.
    const Case cases[] = {
        {"abc", 0, 0},
        {"abc", 1, 3},
        {"cab", 0, 2},
        {"ab", 6, 6},
        {"abc", 6, core::string::npos},
        {"x", 0, core::string::npos},
        {"", 3, 3},
        {"", 50, 50},
        {"abcabcabc", 0, core::string::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.find(c.needle, c.pos), c.expected) << c.needle << " at " << c.pos;
}

TEST(CoreString, FindLastOfScansDownFromThePosition)
{
    const core::string s("path/to/file.txt");
    struct Case
    {
        const char* set;
        size_t pos;
        size_t expected;
    };
    // The position is the highest index tried: from 6 the slash at 7 is out of reach and the one
    // at 4 is found. Index 0 is still examined, as the "p" row shows. An empty set matches
    // nothing, unlike an empty needle in find.
    const Case cases[] = {
        {"/", core::string::npos, 7},
        {"/", 6, 4},
        {"/.", core::string::npos, 12},
        {"p", 0, 0},
        {"z", core::string::npos, core::string::npos},
        {"", core::string::npos, core::string::npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.find_last_of(c.set, c.pos), c.expected) << c.set << " at " << c.pos;
    // An empty string has no last index to start from, and size() - 1 would wrap around.
    EXPECT_EQ(core::string().find_last_of("a"), core::string::npos);
}

TEST(CoreString, CompareWithACString)
{
    struct Case
    {
        const char* engine;
        const char* c;
        // 0 compares exactly, 1 ignores the case of letters.
        int mode;
        int sign;
    };
    const Case cases[] = {
        {"abc", "abcd", 0, -1},
        {"abc", "ab", 0, 1},
        {"abc", "abc", 0, 0},
        {"ABC", "abc", 1, 0},
        {"ABC", "abc", 0, -1},
        {"abd", "ABC", 1, 1},
        {"", "", 0, 0},
        {"", "a", 0, -1},
    };
    for (const Case& c : cases)
    {
        const int result = core::string(c.engine).compare(c.c, c.mode);
        // Reduces the result to -1, 0 or 1, so the table depends on the sign and not on the size
        // of the difference.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.engine << " vs " << c.c << " mode " << c.mode;
    }
    // The C string ends where the engine string holds a zero byte.
    const char withZero[] = {'a', '\0', 'b'};
    // The first characters match and the C string then ends, so the engine string with its three
    // characters is the greater one.
    EXPECT_EQ(core::string(withZero, 3).compare("a"), 1);
}

TEST(CoreString, EqualityAndOrderAreByteWise)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
        bool equal;
    };
    // The first differing byte decides before the length does, so "b" is not less than "abc".
    // Bytes compare as unsigned: 0xff sorts after 'a', where a signed char would be -1 and sort
    // before it.
    const Case cases[] = {
        {"ab", "abc", true, false},
        {"b", "abc", false, false},
        {"abc", "abc", false, true},
        {"", "a", true, false},
        {"\xff", "a", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(core::string(c.a) < core::string(c.b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(core::string(c.a) == core::string(c.b), c.equal) << c.a << " == " << c.b;
    }
}

TEST(CoreString, ConcatenationTakesTheStringOperandsLabel)
{
    const core::string left("left-", kMemFile);
    const core::string right("right", kMemSerialization);
    const core::string both = left + right;
    EXPECT_EQ(Text(both), "left-right");
    // With two engine strings, the left operand's label wins.
    EXPECT_EQ(both.get_memory_label(), kMemFile);

    const core::string withC = left + "tail";
    EXPECT_EQ(Text(withC), "left-tail");
    EXPECT_EQ(withC.get_memory_label(), kMemFile);

    const core::string cFirst = "head-" + right;
    EXPECT_EQ(Text(cFirst), "head-right");
    // The C string on the left has no label, so the result takes that of the right operand.
    EXPECT_EQ(cFirst.get_memory_label(), kMemSerialization);

    const core::string longer = core::string(Letters(10).c_str()) + core::string(Letters(20).c_str());
    // 10 + 20 characters, with no spare room.
    EXPECT_EQ(longer.capacity(), 30u);
}

TEST(CoreString, ToLowerChangesOnlyAsciiCapitals)
{
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range test that is off by one
    // would change them. The two bytes \xC3\x84 form a capital letter in UTF-8 and must pass
    // through untouched.
    const core::string s("MiXeD 123 \xC3\x84Z[@", kMemFile);
    const core::string lower = CoreStringToLower(s);
    EXPECT_EQ(Text(lower), "mixed 123 \xC3\x84z[@");
    EXPECT_EQ(lower.get_memory_label(), kMemFile);
}

TEST(CoreString, SubstrClampsToTheEnd)
{
    const core::string s("abcdef", kMemFile);
    EXPECT_EQ(Text(s.substr(2, 3)), "cde");
    // Without a count, the rest of the string is taken.
    EXPECT_EQ(Text(s.substr(4)), "ef");
    // A start past the end gives an empty string, where std::string::substr would throw.
    EXPECT_EQ(Text(s.substr(9)), "");
    // The part takes the label of the string it was cut from.
    EXPECT_EQ(s.substr(1).get_memory_label(), kMemFile);
}
