/*
 * Gives the fixture classes their out-of-line bodies and describes them to the runtime so that
 * tests can find them by name. Each macro block names a type, its namespace and image, then the
 * members that reflection should see, with their access and virtual flags. RegisterTestImage
 * passes the finished descriptions to an image builder, which makes them part of the test image. A
 * member absent from its block, such as Component::HoldSquare, stays an ordinary C++ member
 * without an entry there, so adding one to the header means deciding whether it belongs in the
 * block too.
 */
#include "Tests/Zorbel/Fixtures.h"

#include <new>

namespace TestManaged {

ZORBEL_IMAGE(TestImage, "TestManaged.dll", "TestManaged")

void Calls::Throw(Ref<String> message) {
    // A null message becomes empty text. The temporary string from ToUtf8 lives until the end of
    // the full expression, so its c_str pointer stays valid while NewException runs.
    zorbel::Raise(zorbel::NewException(zorbel::CorlibImage(), "System", "InvalidOperationException",
                                       message ? message->ToUtf8().c_str() : ""));
}
// Throws a native C++ exception without allocating anything. Raised catches ManagedException, so
// this one would pass through it.
void Calls::AllocateHuge() { throw std::bad_alloc(); }
void Counter::Fail() {
    zorbel::Raise(zorbel::NewException(zorbel::CorlibImage(), "System", "InvalidOperationException", "counter failed"));
}
Ref<Object> Counter::Latest() {
    // Fail raises and does not come back, so a negative total gives no text; zero is accepted and
    // gives "0". NamedCounter::Clear sets the total to -1, which makes a following Latest raise.
    if (total < 0) Fail();
    return String::FromUtf8(std::to_string(total));
}
// The caller must pass a non-null counter and the address of a live, aligned int64_t. The 32-bit
// total is widened before it is added.
void Counter::Tally(Ref<Counter> counter, IntPtr address) {
    *reinterpret_cast<int64_t*>(address.value) += counter->total;
}

// Health is written before each yield, so the caller sees the current step in it between
// resumptions. CountTo(3) yields boxed 1, 2 and 3 and leaves health at 3; an n of zero or less
// yields nothing and leaves health alone.
zorbel::Enumerator Component::CountTo(int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
        health = i;
        co_yield zorbel::Box(i);
    }
}

// The raise sits after the yield, so the first step succeeds and the failure comes when the
// coroutine is resumed.
zorbel::Enumerator Component::FailAfterOne() {
    co_yield nullptr;
    zorbel::RaiseInvalidOperation("step two failed");
}

zorbel::Enumerator Component::HoldSquare() {
    Ref<Square> square = zorbel::New<Square>();
    co_yield nullptr;
    // Reading side after the yield forces the square to stay in the coroutine frame during the
    // suspension. Without this use the local need not survive, and a collection in between would
    // show nothing about references held by frames.
    health = static_cast<int32_t>(square->side);
}

// Order matters inside these blocks: an attribute or parameter line belongs to the member named
// just above it. ZORBEL_OUT_PARAM(0), for instance, follows Calls::Out and marks its first
// parameter.
ZORBEL_CLASS_BEGIN(MarkerAttribute, "Tests", "MarkerAttribute", TestImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Component, "Tests", "Component", TestImage)
    ZORBEL_CLASS_ATTRIBUTE(MarkerAttribute)
    ZORBEL_FIELD(m_CachedPtr, zorbel::kPrivate)
    ZORBEL_FIELD(health, zorbel::kPublic)
    ZORBEL_FIELD_ATTRIBUTE(MarkerAttribute)
    ZORBEL_FIELD_ATTRIBUTE_TEXT(MarkerAttribute, "hitPoints")
    ZORBEL_FIELD(label, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_created, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(s_registry, zorbel::kPrivate)
    ZORBEL_METHOD(Damage, zorbel::kPublic)
    ZORBEL_METHOD_ATTRIBUTE(MarkerAttribute)
    ZORBEL_METHOD(get_label, zorbel::kPublic)
    ZORBEL_METHOD(CountTo, zorbel::kPublic)
    ZORBEL_METHOD(FailAfterOne, zorbel::kPublic)
    ZORBEL_NESTED(Component::Inner)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Component::Inner, Component, "Inner", TestImage)
    ZORBEL_FIELD(weight, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Shape, "Tests", "Shape", TestImage)
    ZORBEL_METHOD(Area, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Describe, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Square, "Tests", "Square", TestImage)
    ZORBEL_FIELD(side, zorbel::kPublic)
    ZORBEL_METHOD(Area, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Describe, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IGreeter, "Tests", "IGreeter", TestImage)
    ZORBEL_METHOD(Greet, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Greeter, "Tests", "Greeter", TestImage)
    ZORBEL_IMPLEMENTS(IGreeter)
    ZORBEL_FIELD(prefix, zorbel::kPublic)
    ZORBEL_METHOD(Greet, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_GENERIC_DEFINITION(BoxDefinition, "Tests", "Box`1", TestImage, Object)

ZORBEL_STRUCT_BEGIN(Vector3, "Tests", "Vector3", TestImage)
    ZORBEL_FIELD(x, zorbel::kPublic)
    ZORBEL_FIELD(y, zorbel::kPublic)
    ZORBEL_FIELD(z, zorbel::kPublic)
    ZORBEL_METHOD(Sum, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Calls, "Tests", "Calls", TestImage)
    ZORBEL_METHOD(Zero, zorbel::kPublic)
    ZORBEL_METHOD(Three, zorbel::kPublic)
    ZORBEL_METHOD(Throw, zorbel::kPublic)
    ZORBEL_METHOD(Out, zorbel::kPublic)
    ZORBEL_OUT_PARAM(0)
    ZORBEL_METHOD(Pick, zorbel::kPublic)
    ZORBEL_METHOD(IsNullArg, zorbel::kPublic)
    ZORBEL_METHOD(Seventeen, zorbel::kPublic)
    ZORBEL_METHOD(AllocateHuge, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FaultyConstructor, "Tests", "FaultyConstructor", TestImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Finalizable, "Tests", "Finalizable", TestImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Counter, "Tests", "Counter", TestImage)
    ZORBEL_FIELD(total, zorbel::kPublic)
    ZORBEL_METHOD(Bump, zorbel::kPrivate)
    ZORBEL_METHOD(Add, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Fail, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Latest, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Tally, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NamedCounter, "Tests", "NamedCounter", TestImage)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_METHOD(Add, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Clear, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Label, zorbel::kAssembly)
    ZORBEL_METHOD(Describe, zorbel::kPublic)
    ZORBEL_METHOD(Twice, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace TestManaged

// Stands outside the namespace with a qualified name, like its ZORBEL_ENUM_DECL in the header.
// Only names are listed; the numbers 1, 2 and 4 come from the enum.
ZORBEL_ENUM_BEGIN(TestManaged::Color, "Tests", "Color", TestManaged::TestImage)
    ZORBEL_ENUM_VALUE(Red)
    ZORBEL_ENUM_VALUE(Green)
    ZORBEL_ENUM_VALUE(Blue)
ZORBEL_ENUM_END()

namespace TestManaged {

// A new fixture class needs a line here as well as its macro block. Component::Inner has none,
// being named by ZORBEL_NESTED inside Component's block.
void RegisterTestImage(zorbel::ImageBuilder& b) {
    b.Add<MarkerAttribute>();
    b.Add<Component>();
    b.Add<Shape>();
    b.Add<Square>();
    b.Add<IGreeter>();
    b.Add<Greeter>();
    // Box is a template, so there is no single type to give to Add. The open definition is entered
    // by address instead, and that object must outlive the image.
    b.image.classes.push_back(&BoxDefinition());
    b.Add<Vector3>();
    b.Add<Color>();
    b.Add<Calls>();
    b.Add<FaultyConstructor>();
    b.Add<Finalizable>();
    b.Add<Counter>();
    b.Add<NamedCounter>();
}

}  // namespace TestManaged
