// Scripts the binding tests drive from managed code: a message and invocation target with a coroutine.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace BindingScripts {

using zorbel::Ref;

void FillBindingScripts(zorbel::ImageBuilder& b);

class Receiver final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(Receiver, Managed::OrvanEngine::MonoBehaviour)
    int32_t pings;
    int32_t total;
    int32_t ticks;
    void Ping() { ++pings; }
    void Add(int32_t value) { total += value; }
    zorbel::Enumerator Tick();
};

}  // namespace BindingScripts
