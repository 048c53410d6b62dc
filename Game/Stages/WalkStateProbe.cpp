/*
 * Writes a log line when an animator state is entered and another when its updates reach
 * LoggedUpdate. Entering sets the counter back to zero and updates advance it, so each new entry
 * can log its thirtieth update again. The block at the end lists the fields and both callbacks for
 * registration.
 */
#include "Game/Stages/WalkStateProbe.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Application.h"

namespace Game {

namespace {
void WriteWalkStateLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(WalkStateProbe::LogPrefix + text));
}

// The null test comes before ToUtf8, so a behaviour with no stored name still logs.
std::string NameOf(const Ref<Managed::System::String>& name) {
    return zorbel::IsNull(name) ? std::string("(unnamed)") : name->ToUtf8();
}
}  // namespace

void WalkStateProbe::OnStateEnter(Ref<Managed::OrvanEngine::Animator> animator, Managed::OrvanEngine::AnimatorStateInfo, int32_t layer) {
    updates = 0;
    WriteWalkStateLine(NameOf(stateName) + " entered on layer " + std::to_string(layer) + (zorbel::IsNull(animator) ? " without" : " with") +
                       " its animator at frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount()));
}

void WalkStateProbe::OnStateUpdate(Ref<Managed::OrvanEngine::Animator>, Managed::OrvanEngine::AnimatorStateInfo, int32_t) {
    // The count rises before the test: calls 1 to 29 return, call 30 logs, and call 31 returns
    // again because the test is for equality.
    if (++updates != LoggedUpdate) return;
    WriteWalkStateLine(NameOf(stateName) + " updated " + std::to_string(LoggedUpdate) + " times at frame " +
                       std::to_string(Managed::OrvanEngine::Time::get_frameCount()));
}

ZORBEL_CLASS_BEGIN(WalkStateProbe, "", "WalkStateProbe", GameImage)
    ZORBEL_FIELD(stateName, zorbel::kPublic)
    ZORBEL_FIELD(updates, zorbel::kPrivate)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateUpdate, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterWalkStateProbe(zorbel::ImageBuilder& b) { b.Add<WalkStateProbe>(); }

}  // namespace Game
