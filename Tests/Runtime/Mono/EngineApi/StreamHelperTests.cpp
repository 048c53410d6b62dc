// The stream callbacks the engine reads managed streams through: the result address is checked first, then the
// stream (null, then readable, then seekable), and only then is the stream asked; results go to the address.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/ManagedStreamHelpers.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::ManagedStreamHelpers;
using zorbel::Ref;
namespace System = Managed::System;

class StreamHelperTest : public BindingTest
{
protected:
    // The two flags are what the callbacks ask first, so a test can make a stream fail at the
    // readable or at the seekable check.
    Ref<BindingScripts::ByteStream> NewStream(bool canRead, bool canSeek)
    {
        Ref<BindingScripts::ByteStream> stream = zorbel::Allocate<BindingScripts::ByteStream>();
        stream->canRead = canRead;
        stream->canSeek = canSeek;
        return stream;
    }
    // Turns a local variable's address into the integer form the callbacks take. They write
    // through it, so the variable must be as wide as the result: 64 bits for length and position,
    // 32 bits for a read count.
    static System::IntPtr Address(void* target) { return System::IntPtr{reinterpret_cast<intptr_t>(target)}; }
    static std::string Expected(const char* type, const char* message, const char* parameter)
    {
        return std::string(type) + ": " + message + "(" + parameter + ")";
    }
};

TEST_F(StreamHelperTest, ResultsGoToTheAddressTheEngineGave)
{
    Ref<BindingScripts::ByteStream> stream = NewStream(true, true);
    int64_t length = -1;
    ManagedStreamHelpers::ManagedStreamLength(stream, Address(&length));
    EXPECT_EQ(length, 8);
    int64_t position = -1;
    // Origin 2 counts from the end: 8 - 3 = 5. The stream stays there, and the read below starts
    // from that position.
    ManagedStreamHelpers::ManagedStreamSeek(-3, 2, stream, Address(&position));
    EXPECT_EQ(position, 5);
    Ref<System::Array<uint8_t>> buffer = System::Array<uint8_t>::New(6);
    int32_t read = -1;
    // Asks for 4 bytes at buffer index 2, but from position 5 only 3 of the 8 remain. They land at
    // indexes 2 to 4, and index 5 keeps its zero.
    ManagedStreamHelpers::ManagedStreamRead(buffer, 2, 4, stream, Address(&read));
    EXPECT_EQ(read, 3) << "three bytes were left";
    EXPECT_EQ(std::vector<uint8_t>(buffer->begin(), buffer->end()), (std::vector<uint8_t>{0, 0, 15, 16, 17, 0}));
}

TEST_F(StreamHelperTest, TheAddressIsCheckedBeforeTheStreamAndReadingBeforeSeeking)
{
    const std::string zeroAddress = Expected("ArgumentException", ManagedStreamHelpers::kNullResultMessage, "returnValueAddress");
    const std::string nullStream = Expected("ArgumentNullException", ManagedStreamHelpers::kNullStreamMessage, "stream");
    const std::string unreadable = Expected("ArgumentException", ManagedStreamHelpers::kNotReadableMessage, "stream");
    const std::string unseekable = Expected("ArgumentException", ManagedStreamHelpers::kNotSeekableMessage, "stream");
    const struct
    {
        const char* name;
        bool haveStream, canRead, canSeek, haveAddress;
        // A reference to one of the strings above, which must therefore outlive the table.
        const std::string& raised;
    } cases[] = {
        {"zero address and no stream", false, false, false, false, zeroAddress},
        {"no stream", false, false, false, true, nullStream},
        {"neither reads nor seeks", true, false, false, true, unreadable},
        {"reads but cannot seek", true, true, false, true, unseekable},
    };
    // Each row passes one more check than the row before. The first also has no stream and the
    // third can neither read nor seek, so their errors show which check comes first when two would
    // fail.
    for (const auto& c : cases)
    {
        Ref<BindingScripts::ByteStream> stream = c.haveStream ? NewStream(c.canRead, c.canSeek) : Ref<BindingScripts::ByteStream>();
        // A recognisable start value: had any of the three callbacks stored a result before
        // raising, the slot would no longer hold 77.
        int64_t slot = 77;
        const System::IntPtr address = c.haveAddress ? Address(&slot) : System::IntPtr{0};
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamLength(stream, address); }), c.raised) << c.name;
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamSeek(0, 0, stream, address); }), c.raised) << c.name;
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers::ManagedStreamRead(System::Array<uint8_t>::New(1), 0, 1, stream, address); }), c.raised)
            << c.name;
        EXPECT_EQ(slot, 77) << c.name << ": nothing is written";
        if (stream)
        {
            // Being asked whether it can read or seek does not count as a call here, since the
            // rows with a stream reach those questions and still expect 0.
            EXPECT_EQ(stream->calls, 0) << c.name << ": the stream is not asked";
        }
    }
}
}  // namespace
