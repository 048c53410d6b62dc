#include "Game/Framework/MainThreadDispatcher.h"

#include <atomic>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Game {

zorbel::Ref<MainThreadDispatcher::Queue> MainThreadDispatcher::queue() {
    // Static storage, which the collector scans; made once even when the first use races.
    static const zorbel::Ref<Queue> actions = zorbel::New<Queue>();
    return actions;
}

void MainThreadDispatcher::Enqueue(zorbel::Ref<Managed::System::Action<>> action) {
    zorbel::Ref<Queue> actions = queue();
    Managed::System::Threading::Lock lock(actions);
    actions->Add(action);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::atomic_ref<bool>(hasPending).store(true, std::memory_order_relaxed);
}

void MainThreadDispatcher::KeepAcrossScenes() {
    Managed::OrvanEngine::Object::DontDestroyOnLoad(zorbel::Ref<Managed::OrvanEngine::Object>(get_gameObject()));
}

void MainThreadDispatcher::Drain() {
    // Every write of the flag happens under the queue's lock, which a pending frame takes before reading the queue,
    // so an acquire load is all an empty frame needs.
    if (!std::atomic_ref<bool>(hasPending).load(std::memory_order_acquire)) return;
    zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::System::Action<>>>> batch;
    {
        zorbel::Ref<Queue> actions = queue();
        Managed::System::Threading::Lock lock(actions);
        if (actions->get_Count() > 0) {
            batch = actions->ToArray();
            actions->Clear();
            std::atomic_thread_fence(std::memory_order_seq_cst);
            std::atomic_ref<bool>(hasPending).store(false, std::memory_order_relaxed);
        }
    }
    if (!batch) return;
    // One failing action must not cost the rest of its batch, which already left the queue.
    for (int32_t i = 0; i < batch->get_Length(); ++i) {
        try {
            (*batch)[i]->Invoke();
        } catch (const zorbel::ManagedException& failure) {
            Managed::OrvanEngine::Debug::LogException(zorbel::Ref<Managed::System::Exception>::FromObject(failure.Get()));
        }
    }
}

ZORBEL_CLASS_BEGIN(MainThreadDispatcher, "", "MainThreadDispatcher", GameImage)
    ZORBEL_STATIC_FIELD(hasPending, zorbel::kPrivate)
    ZORBEL_METHOD(Enqueue, zorbel::kPublic)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(KeepAcrossScenes, zorbel::kPrivate)
    ZORBEL_METHOD(Drain, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DispatcherOptions, "", "DispatcherOptions", GameImage)
    ZORBEL_FIELD(optionA, zorbel::kPrivate)
    ZORBEL_FIELD(optionB, zorbel::kPrivate)
    ZORBEL_FIELD(optionC, zorbel::kPrivate)
    ZORBEL_FIELD(optionD, zorbel::kPrivate)
    ZORBEL_FIELD(optionE, zorbel::kPrivate)
    ZORBEL_METHOD(set_OptionA, zorbel::kPublic)
    ZORBEL_METHOD(set_OptionB, zorbel::kPublic)
    ZORBEL_METHOD(set_OptionC, zorbel::kPublic)
    ZORBEL_METHOD(set_OptionD, zorbel::kPublic)
    ZORBEL_METHOD(set_OptionE, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterMainThreadDispatcher(zorbel::ImageBuilder& b) {
    b.Add<MainThreadDispatcher>();
    b.Add<DispatcherOptions>();
}

}  // namespace Game
