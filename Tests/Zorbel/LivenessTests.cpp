// The liveness walk: what is reachable from the given roots and the registered statics.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/List.h"

using namespace TestManaged;
namespace z = zorbel;

namespace {

// What one walk delivered: the objects of all batches in order of arrival, the size of each batch,
// and how often the stop and start callbacks ran.
struct Found {
    std::vector<z::Object*> objects;
    std::vector<uint32_t> batchSizes;
    int stops = 0, starts = 0;
};

// May run several times in one walk, so it appends rather than assigns. The user pointer is the
// Found that was handed to LivenessBegin.
void Report(z::Object** objs, uint32_t n, void* user) {
    auto* f = static_cast<Found*>(user);
    f->objects.insert(f->objects.end(), objs, objs + n);
    f->batchSizes.push_back(n);
}

bool Contains(const Found& f, const void* o) {
    return std::find(f.objects.begin(), f.objects.end(), o) != f.objects.end();
}

}  // namespace

TEST(ZorbelLiveness, FindsObjectsHeldThroughFieldsClosuresCoroutinesAndStatics)
{
    // Assets are Square objects; everything else is the graph that holds them.
    Ref<Square> viaField = z::New<Square>();
    Ref<Square> viaClosure = z::New<Square>();
    Ref<Square> viaList = z::New<Square>();
    Ref<Square> viaStatic = z::New<Square>();
    Ref<Square> unreachable = z::New<Square>();

    Ref<Box<Ref<Object>>> holder = z::New<Box<Ref<Object>>>();
    holder->value = viaField;
    // The capture is by value, so the closure holds its own reference to the square, and the walk
    // has to look inside the captured state to find it.
    auto closure = Action<>::FromLambda([viaClosure] { (void)viaClosure; });
    auto list = z::New<Managed::System::Collections::Generic::List<Ref<Shape>>>();
    list->Add(viaList);
    // The static is shared with other tests, so its old value is kept and put back after the walk.
    Ref<Object> savedStatic = Component::s_registry;
    Component::s_registry = viaStatic;

    Found found;
    // The filter is Shape, so Square objects match as a derived class. With batches of at most 2,
    // the four expected squares need at least two reports.
    z::LivenessState* s = z::LivenessBegin(
        &Shape::StaticClass(), 2, &Report, &found, [](void* u) { ++static_cast<Found*>(u)->stops; },
        [](void* u) { ++static_cast<Found*>(u)->starts; });
    EXPECT_EQ(found.stops, 1);
    z::LivenessAddRoot(s, holder.Object());
    z::LivenessAddRoot(s, closure.Object());
    z::LivenessAddRoot(s, list.Object());
    // A null root has to be accepted and add nothing.
    z::LivenessAddRoot(s, nullptr);
    z::LivenessAddStatics(s);
    z::LivenessEnd(s);
    z::LivenessRelease(s);
    Component::s_registry = savedStatic;

    EXPECT_EQ(found.starts, 1);
    EXPECT_TRUE(Contains(found, viaField.Object()));
    EXPECT_TRUE(Contains(found, viaClosure.Object()));
    EXPECT_TRUE(Contains(found, viaList.Object()));
    EXPECT_TRUE(Contains(found, viaStatic.Object()));
    EXPECT_FALSE(Contains(found, unreachable.Object()));
    EXPECT_FALSE(Contains(found, holder.Object()));   // only the filter class is reported
    for (uint32_t n : found.batchSizes) EXPECT_LE(n, 2u);
}

TEST(ZorbelLiveness, FindsObjectsHeldOnlyByACoroutineLocal)
{
    Ref<Component> c = z::New<Component>();
    z::Enumerator e = c->HoldSquare();
    ASSERT_TRUE(e.Get()->MoveNext());   // the square now lives only in the frame
    Found found;
    // Both callbacks may be null. The batch limit of 16 leaves room for the single expected
    // object.
    z::LivenessState* s = z::LivenessBegin(&Shape::StaticClass(), 16, &Report, &found, nullptr, nullptr);
    z::LivenessAddRoot(s, e.Object());
    z::LivenessEnd(s);
    z::LivenessRelease(s);
    // Exactly one object must match, which also makes the index in the next line valid.
    ASSERT_EQ(found.objects.size(), 1u);
    EXPECT_EQ(z::ObjectClass(found.objects[0]), &Square::StaticClass());
}
