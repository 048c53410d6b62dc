// Small managed classes for the runtime's tests, in the test image "TestManaged.dll".
#pragma once
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

#include <string>

namespace TestManaged {

using namespace Managed::System;
using zorbel::Ref;

ZORBEL_IMAGE_DECL(TestImage)
void RegisterTestImage(zorbel::ImageBuilder& b);

// "Class: message" of the managed exception the callable raises, or "nothing".
template <class F>
std::string Raised(F f) {
    try {
        f();
    } catch (const zorbel::ManagedException& e) {
        return zorbel::ClassName(zorbel::ObjectClass(e.Get())) + std::string(": ") +
               static_cast<Exception*>(e.Get())->get_Message()->ToUtf8();
    }
    return "nothing";
}

class MarkerAttribute : public Attribute {
    ZORBEL_CLASS(MarkerAttribute, Attribute)
};

// Like an engine wrapper: the native address is the first field, right after the header.
class Component : public Object {
    ZORBEL_CLASS(Component, Object)
    IntPtr m_CachedPtr;
    int32_t health;
    Ref<String> label;
    static inline int32_t s_created = 0;
    static inline Ref<Object> s_registry;
    void ctor() {
        health = 100;
        ++s_created;
        Object::ctor();
    }
    int32_t Damage(int32_t amount) { return health -= amount; }
    Ref<String> get_label() { return label; }
    // Coroutines: counts in health, one that fails on its second step, one that holds an object in a local.
    zorbel::Enumerator CountTo(int32_t n);
    zorbel::Enumerator FailAfterOne();
    zorbel::Enumerator HoldSquare();

    class Inner : public Object {
        ZORBEL_CLASS(Inner, Object)
        float weight;
    };
};

class Shape : public Object {
    ZORBEL_CLASS(Shape, Object)
    virtual float Area() = 0;
    virtual Ref<String> Describe() { return String::FromUtf8("shape"); }
};

class Square final : public Shape {
    ZORBEL_CLASS(Square, Shape)
    float side;
    float Area() override { return side * side; }
    Ref<String> Describe() override { return String::FromUtf8("square"); }
};

class IGreeter {
    ZORBEL_INTERFACE(IGreeter)
    virtual Ref<String> Greet(Ref<String> name) = 0;
};

// The interface base lands after the managed base's fields; registered field offsets account for it.
class Greeter : public Object, public IGreeter {
    ZORBEL_CLASS(Greeter, Object)
    Ref<String> prefix;
    Ref<String> Greet(Ref<String> name) override { return String::Concat(prefix, name); }
};

const zorbel::Class& BoxDefinition();

template <class T>
class Box : public Object {
    ZORBEL_GENERIC_CLASS(Box, Object, BoxDefinition)
    T value;
    T Get() { return value; }
};

struct Vector3 {
    ZORBEL_STRUCT(Vector3)
    float x, y, z;
    float Sum() const { return x + y + z; }
};

enum class Color : int32_t { Red = 1, Green = 2, Blue = 4 };

// Static methods for invoking: no arguments, three arguments of each passing kind, and one that throws.
class Calls : public Object {
    ZORBEL_CLASS(Calls, Object)
    static int32_t Zero() { return 42; }
    static float Three(int32_t a, Vector3 v, Ref<String> s) { return static_cast<float>(a) + v.Sum() + (s ? s->get_Length() : -1); }
    static void Throw(Ref<String> message);
    static void Out(int32_t& result, Ref<String>& text) {
        result = 7;
        text = String::FromUtf8("out");
    }
    static Color Pick(Color c) { return c; }
    static bool IsNullArg(Ref<Object> o) { return zorbel::IsNull(o); }
    static int32_t Seventeen(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i, int32_t j, int32_t k,
        int32_t l, int32_t m, int32_t n, int32_t o, int32_t p, int32_t q) {
        return a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p + q;
    }
    static void AllocateHuge();
};

class FaultyConstructor : public Object {
    ZORBEL_CLASS(FaultyConstructor, Object)
    void ctor() { zorbel::RaiseInvalidOperation("constructor failed"); }
};

class Finalizable : public Object {
    ZORBEL_CLASS(Finalizable, Object)
    static inline int32_t s_finalized = 0;
    void Finalize() override { ++s_finalized; }
};

// Methods found and called by name: a private one on the base, an override, an object parameter, a static one.
class Counter : public Object {
    ZORBEL_CLASS(Counter, Object)
    int32_t total;
    void Bump() { total += 1; }
    virtual void Add(int32_t n) { total += n; }
    void Fail();
    virtual void Clear() { total = 0; }
    // Answers its label, or raises when the total is negative; the override is named only by its caller's frame.
    virtual Ref<Object> Latest();
    // Adds the counter's total to the 64-bit value at 'address'.
    static void Tally(Ref<Counter> counter, IntPtr address);
};

class NamedCounter final : public Counter {
    ZORBEL_CLASS(NamedCounter, Counter)
    void Add(int32_t n) override { total += 10 * n; }
    void Clear() override { total = -1; }
    void Label(Ref<Object> o) { label = o; }
    Ref<String> Describe(Ref<String> prefix) { return String::FromUtf8(prefix->ToUtf8() + std::to_string(total)); }
    static int32_t Twice(int32_t n) { return 2 * n; }
    Ref<Object> label;
};

}  // namespace TestManaged

ZORBEL_ENUM_DECL(TestManaged::Color)

template <class T>
void TestManaged::Box<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(Box<T>)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_METHOD(Get, zorbel::kPublic)
    b.Finish();
}
