// Actions queued from any thread and run on the main thread, once a frame and in queue order, never under the
// queue's lock; and the options record a sample of another assembly fills for it.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

class MainThreadDispatcher final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(MainThreadDispatcher, Managed::OrvanEngine::MonoBehaviour)
    using Queue = Managed::System::Collections::Generic::List<zorbel::Ref<Managed::System::Action<>>>;

    // Any thread. An exception while appending leaves the lock and goes on to the caller.
    static void Enqueue(zorbel::Ref<Managed::System::Action<>> action);
    void Awake() { KeepAcrossScenes(); }
    void Update() { Drain(); }
    void KeepAcrossScenes();
    // Takes no lock when nothing was queued. An action that throws is logged and the rest of its batch still runs.
    // Actions queued by an action run on the next frame.
    static void Drain();

    // Made by the class's first use and kept for the whole process.
    static zorbel::Ref<Queue> queue();
    // Read without the lock as a fast check, so every access to it is atomic.
    static inline bool hasPending = false;
};

class DispatcherOptions final : public Managed::System::Object {
    ZORBEL_CLASS(DispatcherOptions, Managed::System::Object)
    void set_OptionA(zorbel::Ref<Managed::System::Object> value) { optionA = value; }
    void set_OptionB(zorbel::Ref<Managed::System::Object> value) { optionB = value; }
    void set_OptionC(zorbel::Ref<Managed::System::Object> value) { optionC = value; }
    void set_OptionD(zorbel::Ref<Managed::System::Object> value) { optionD = value; }
    void set_OptionE(bool value) { optionE = value; }

    zorbel::Ref<Managed::System::Object> optionA;
    zorbel::Ref<Managed::System::Object> optionB;
    zorbel::Ref<Managed::System::Object> optionC;
    zorbel::Ref<Managed::System::Object> optionD;
    bool optionE;
};

void RegisterMainThreadDispatcher(zorbel::ImageBuilder& b);

}  // namespace Game
