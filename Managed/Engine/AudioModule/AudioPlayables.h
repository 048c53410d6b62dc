// The audio module's playables: each wraps one handle, compared by pointer and version.
#pragma once
#include "Managed/Engine/CoreModule/Playables.h"

namespace Managed::OrvanEngine::Audio {

struct AudioClipPlayable {
    ZORBEL_STRUCT(AudioClipPlayable)
    Playables::PlayableHandle m_Handle;
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    // Takes the other playable by value and looks at nothing but the two handles, so separate
    // copies of one playable compare equal.
    bool Equals(AudioClipPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};
// Holds the struct at 16 bytes: a field added beside the handle stops the build here instead of
// quietly changing the layout.
static_assert(sizeof(AudioClipPlayable) == 16);

struct AudioMixerPlayable {
    ZORBEL_STRUCT(AudioMixerPlayable)
    Playables::PlayableHandle m_Handle;
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    bool Equals(AudioMixerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};
static_assert(sizeof(AudioMixerPlayable) == 16);

void RegisterAudioPlayables(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Audio
