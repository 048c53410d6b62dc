#pragma once
// What the audio classes know of a script component's audio filter: who its kit unit is attached to.
// A source marks the filters it plays (alone or in its own chain) so that a listener on the same
// object leaves them there; a listener records itself on the filters it attached.
class AudioListener;
class AudioSource;

class AudioCustomFilter
{
public:
    AudioSource* ownerSource = nullptr;
    AudioListener* listener = nullptr;
};
