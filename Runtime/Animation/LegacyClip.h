#pragma once
// What a legacy Animation reads of an AnimationClip when it makes a state for it: whether the clip is marked
// legacy and the clip's own wrap mode (0: the component's). The clip asset implements it beside its class.
#include <cstdint>

class Object;

class LegacyClip
{
public:
    virtual ~LegacyClip() = default;
    virtual bool IsLegacy() const = 0;
    virtual int32_t GetWrapMode() const = 0;
};

// The clip behind a reference: an object of the AnimationClip class (or one derived from it) that carries the
// legacy facts; null otherwise.
LegacyClip* ResolveLegacyClipObject(Object* object);
