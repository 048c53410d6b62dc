/*
 * Mutes a fixed set of audio sources through their volumes alone, so nothing here stops or
 * restarts a sound. Start collects the sources and their volumes into two arrays matched by index,
 * then brings the toggle and the sources to the stored choice. From then on each change of the
 * toggle is stored first and applied after. A source created after Start is in neither array and
 * is not switched.
 */
#include "Game/Stages/LevelSoundSetting.h"

#include <string>

#include "Game/Framework/GameRoot.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"

namespace Game {

using Managed::OrvanEngine::AudioSource;
using Managed::OrvanEngine::PlayerPrefs;
using Managed::System::String;

void LevelSoundSetting::Start() {
    Ref<Managed::OrvanEngine::GameObject> root = GameRoot::Find();
    // Without a game root the array is empty, not null, so the loops below simply do nothing.
    sources = zorbel::IsNull(root) ? Managed::System::Array<Ref<AudioSource>>::New(0)
                                   : root->GetComponentsInChildren<AudioSource>(true);
    volumes = Managed::System::Array<float>::New(sources->Length());
    // The volumes must be read before Apply runs, or a start with the sound off would record zeros
    // and leave nothing to restore.
    for (int32_t i = 0; i < sources->Length(); ++i) (*volumes)[i] = (*sources)[i]->get_volume();
    const bool on = PlayerPrefs::GetInt(String::FromUtf8(SoundOnKey), 1) != 0;
    toggle->ApplyValue(on, false);
    toggle->PlayCheckEffect(true);
    Apply(on);
    // Listening begins last, so setting up the toggle above does not write the preference back.
    toggle->ValueChanged()->AddListener(
        Managed::OrvanEngine::Events::EventAction<bool>::Bind<&LevelSoundSetting::OnSoundToggled>(this));
}

void LevelSoundSetting::OnSoundToggled(bool on) {
    PlayerPrefs::SetInt(String::FromUtf8(SoundOnKey), on ? 1 : 0);
    Apply(on);
}

void LevelSoundSetting::Apply(bool on) {
    // Sources destroyed since Start are skipped but keep their slots, so the indexes still match.
    // A source that began at 0.6 goes to 0 and back to 0.6.
    for (int32_t i = 0; i < sources->Length(); ++i)
        if (Managed::OrvanEngine::Object::EngineObjectIsAlive((*sources)[i].Get()))
            (*sources)[i]->set_volume(on ? (*volumes)[i] : 0.0f);
    Managed::OrvanEngine::Debug::Log(String::FromUtf8(std::string("Level: sound ") + (on ? "on" : "off") + " at frame " +
                                                      std::to_string(Managed::OrvanEngine::Time::get_frameCount())));
}

ZORBEL_CLASS_BEGIN(LevelSoundSetting, "", "LevelSoundSetting", GameImage)
    ZORBEL_FIELD(toggle, zorbel::kPublic)
    ZORBEL_FIELD(sources, zorbel::kPrivate)
    ZORBEL_FIELD(volumes, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnSoundToggled, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelSoundSetting(zorbel::ImageBuilder& b) { b.Add<LevelSoundSetting>(); }

}  // namespace Game
