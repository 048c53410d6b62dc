#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"

#include "Tests/Runtime/Mono/TestScripts.h"

namespace BindingScripts {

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

ZORBEL_CLASS_BEGIN(Asset, "Tests", "Asset", TestScripts::ScriptsImage)
ZORBEL_CLASS_END()

void FillBindingScripts(zorbel::ImageBuilder& b) {
    b.Add<Receiver>();
    b.Add<SelfDestroyer>();
    b.Add<Asset>();
}

}  // namespace BindingScripts
