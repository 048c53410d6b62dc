/*
 * Gives the test scripts their longer method bodies and registers them with the managed runtime
 * under the "Tests" namespace. The macro blocks name the fields and methods of a class, and
 * FillBindingScripts adds the classes to the image under construction. The scripts leave counters,
 * a journal or a stream position behind for tests to read.
 */
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace BindingScripts {

// An endless coroutine: each step raises ticks once and then yields null, so it runs until its
// owner stops resuming it.
zorbel::Enumerator Receiver::Tick() {
    for (;;) {
        ++ticks;
        co_yield nullptr;
    }
}

ZORBEL_CLASS_BEGIN(Receiver, "Tests", "Receiver", TestScripts::ScriptsImage)
    ZORBEL_FIELD(pings, zorbel::kPublic)
    ZORBEL_FIELD(total, zorbel::kPublic)
    ZORBEL_FIELD(ticks, zorbel::kPublic)
    ZORBEL_METHOD(Ping, zorbel::kPublic)
    ZORBEL_METHOD(Add, zorbel::kPublic)
    ZORBEL_METHOD(Tick, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SelfDestroyer, "Tests", "SelfDestroyer", TestScripts::ScriptsImage)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
ZORBEL_CLASS_END()

std::vector<std::string>& MouseRecorder::Journal() {
    // One journal serves all recorders and lasts for the whole process. Nothing here empties it,
    // so entries of an earlier test remain until someone clears them.
    static std::vector<std::string> journal;
    return journal;
}

// On an object named "A", a press adds "A down".
void MouseRecorder::Write(const char* role) { Journal().push_back(get_name()->ToUtf8() + " " + role); }

ZORBEL_CLASS_BEGIN(MouseRecorder, "Tests", "MouseRecorder", TestScripts::ScriptsImage)
    ZORBEL_METHOD(OnPointerPressed, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerClicked, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerReleased, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerDragged, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerOver, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerExited, zorbel::kPrivate)
    ZORBEL_METHOD(OnPointerEntered, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Asset, "Tests", "Asset", TestScripts::ScriptsImage)
ZORBEL_CLASS_END()

int32_t ByteStream::Read(Ref<Managed::System::Array<uint8_t>> buffer, int32_t offset, int32_t count) {
    ++calls;
    int32_t read = 0;
    // Stops at the count or at the end of the eight bytes, whichever comes first. From position 6
    // with a count of 4 it stores 16 and 17, returns 2 and leaves position at 8; the next call
    // returns 0.
    for (; read < count && position < 8; ++read, ++position)
        (*buffer)[offset + read] = static_cast<uint8_t>(10 + position);
    return read;
}

int64_t ByteStream::Seek(int64_t offset, Managed::System::IO::SeekOrigin origin) {
    ++calls;
    // Seek(-3, End) gives 8 - 3 = 5. The result is not clamped, and from a position past 8 Read
    // returns 0.
    const int64_t base = origin == Managed::System::IO::SeekOrigin::Begin ? 0 : origin == Managed::System::IO::SeekOrigin::End ? 8 : position;
    position = base + offset;
    return position;
}

ZORBEL_CLASS_BEGIN(ByteStream, "Tests", "ByteStream", TestScripts::ScriptsImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptLeaderboard, "Tests", "ScriptLeaderboard", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(Managed::OrvanEngine::SocialPlatforms::LeaderboardInterface)
    ZORBEL_METHOD(get_id, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_userScope, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_range, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_timeScope, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void FillBindingScripts(zorbel::ImageBuilder& b) {
    b.Add<ScriptLeaderboard>();
    b.Add<ByteStream>();
    b.Add<Receiver>();
    b.Add<SelfDestroyer>();
    b.Add<MouseRecorder>();
    b.Add<Asset>();
}

}  // namespace BindingScripts
