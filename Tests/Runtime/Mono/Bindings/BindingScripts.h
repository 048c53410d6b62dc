// Scripts the binding tests drive from managed code: a message and invocation target with a coroutine, a script
// that destroys its object while it wakes, a plain asset, and a leaderboard of a script's own making.
#pragma once
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SocialInterfaces.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/Stream.h"

namespace BindingScripts {

using zorbel::Ref;

void FillBindingScripts(zorbel::ImageBuilder& b);

// A script's own leaderboard query: not one the social platform can fill.
class ScriptLeaderboard final : public Managed::System::Object, public Managed::OrvanEngine::SocialPlatforms::LeaderboardInterface {
    ZORBEL_CLASS(ScriptLeaderboard, Managed::System::Object)
    Ref<Managed::System::String> get_id() override { return Managed::System::String::FromUtf8("mine"); }
    Managed::OrvanEngine::SocialPlatforms::UserScope get_userScope() override { return {}; }
    Managed::OrvanEngine::SocialPlatforms::RankRange get_range() override { return {1, 10}; }
    Managed::OrvanEngine::SocialPlatforms::TimeScope get_timeScope() override { return {}; }
};

class Receiver final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Receiver, Managed::OrvanEngine::MonoBehaviour)
    int32_t pings;
    int32_t total;
    int32_t ticks;
    void Ping() { ++pings; }
    void Add(int32_t value) { total += value; }
    zorbel::Enumerator Tick();
};

// While armed, waking destroys the script's own game object (as a script may during its creation).
class SelfDestroyer final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SelfDestroyer, Managed::OrvanEngine::MonoBehaviour)
    static inline bool armed = false;
    void Awake()
    {
        if (armed) Managed::OrvanEngine::Object::DestroyImmediate(get_gameObject());
    }
};

// Answers the seven mouse messages by writing "NAME role" to the shared journal, in arrival order.
class MouseRecorder final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MouseRecorder, Managed::OrvanEngine::MonoBehaviour)
    static std::vector<std::string>& Journal();
    void OnPointerPressed() { Write("down"); }
    void OnPointerClicked() { Write("up as button"); }
    void OnPointerReleased() { Write("up"); }
    void OnPointerDragged() { Write("drag"); }
    void OnPointerOver() { Write("over"); }
    void OnPointerExited() { Write("exit"); }
    void OnPointerEntered() { Write("enter"); }

private:
    void Write(const char* role);
};

class Asset final : public Managed::OrvanEngine::ScriptableObject {
    ZORBEL_CLASS(Asset, Managed::OrvanEngine::ScriptableObject)
};

// A stream over eight fixed bytes whose read and seek abilities a test chooses; it counts the calls it gets.
class ByteStream final : public Managed::System::IO::Stream {
    ZORBEL_CLASS(ByteStream, Managed::System::IO::Stream)
    bool canRead;
    bool canSeek;
    int64_t position;
    int32_t calls;
    bool get_CanRead() override { return canRead; }
    bool get_CanSeek() override { return canSeek; }
    int64_t get_Length() override { ++calls; return 8; }
    int32_t Read(Ref<Managed::System::Array<uint8_t>> buffer, int32_t offset, int32_t count) override;
    int64_t Seek(int64_t offset, Managed::System::IO::SeekOrigin origin) override;
};

}  // namespace BindingScripts
