// System.Collections.IEnumerator, System.IDisposable, and C++20 coroutines as managed enumerators:
//
//   zorbel::Enumerator Fader::FadeOut() {
//       for (int i = 0; i < 3; ++i) co_yield nullptr;   // resumes at the next MoveNext
//       co_yield zorbel::Box(0.5f);
//   }
//
// The frame lives on the GC heap, so its locals and `this` stay visible to the collector. Frames are never
// destroyed: locals follow the rule for instance fields (trivially destructible).
#pragma once
#include <coroutine>

#include "Zorbel/Runtime.h"

namespace Managed::System {

class IDisposable {
    ZORBEL_INTERFACE(IDisposable)
    virtual void Dispose() = 0;
};

namespace Collections {

class IEnumerator {
    ZORBEL_INTERFACE(IEnumerator)
    virtual bool MoveNext() = 0;
    virtual Ref<Object> get_Current() = 0;
    virtual void Reset() = 0;
};

}  // namespace Collections

// The managed object behind a coroutine: MoveNext resumes the frame, Current is the last yielded value.
class CoroutineEnumerator final : public Object, public Collections::IEnumerator, public IDisposable {
    ZORBEL_CLASS(CoroutineEnumerator, Object)
    bool MoveNext() override;
    Ref<Object> get_Current() override { return current; }
    void Reset() override;   // NotSupportedException, as for compiler-made iterators
    void Dispose() override { finished = true; }

    Ref<Object> current;
    void* frame;   // the coroutine frame (its start: the frame is a GC block)
    bool finished;
};

}  // namespace Managed::System

namespace zorbel {

class Enumerator {
public:
    struct promise_type {
        Ref<Managed::System::CoroutineEnumerator> self;
        static void* operator new(size_t size);
        static void operator delete(void*) {}   // the collector frees the frame with its enumerator
        Enumerator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }   // nothing runs before the first MoveNext
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Ref<Managed::System::Object> value) {
            self->current = value;
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) {
            self->current = nullptr;
            return {};
        }
        void return_void() {}
        // The exception leaves through MoveNext to its caller; the coroutine counts as finished.
        void unhandled_exception() { throw; }
    };

    Ref<Managed::System::CoroutineEnumerator> Get() const { return self_; }
    Managed::System::Object* Object() const { return self_.Object(); }
    operator Ref<Managed::System::Collections::IEnumerator>() const {
        return Ref<Managed::System::Collections::IEnumerator>::FromObject(self_.Object());
    }
    operator Ref<Managed::System::Object>() const { return self_; }
    static Enumerator FromObject(Managed::System::Object* o) {
        return Enumerator(Ref<Managed::System::CoroutineEnumerator>::FromObject(o));
    }

private:
    explicit Enumerator(Ref<Managed::System::CoroutineEnumerator> self) : self_(self) {}
    Ref<Managed::System::CoroutineEnumerator> self_;
};

// A method returning Enumerator is, to reflection, a method returning System.Collections.IEnumerator.
template <>
struct ManagedClassOf<Enumerator> {
    static const Class& Get() { return Managed::System::Collections::IEnumerator::StaticClass(); }
};

}  // namespace zorbel
