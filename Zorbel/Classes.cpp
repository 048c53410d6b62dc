// Class records: creation, member tables on first need, array classes, class queries and the freeze checks.
#include <gc/gc.h>

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>

#include "Zorbel/Internal.h"
#include "Zorbel/Registration.h"

namespace zorbel {
namespace {

// One lock guards all three containers. The list only grows at its end, so a position in it stays
// valid for ClassesAfter; the set answers whether an address is a class record; the map keeps one
// record per element and rank, which lets array classes be compared by address.
struct ClassRegistry {
    std::mutex lock;
    std::vector<const Class*> all;
    std::unordered_set<const void*> known;
    std::map<std::pair<const Class*, uint32_t>, Class*> arrays;
};

ClassRegistry& Registry() {
    static ClassRegistry* r = new ClassRegistry;   // lives for the process: class records are never freed
    return *r;
}

// Recursive, because EnsureMembers calls itself for the classes of a struct's fields while it
// holds the lock. It is never deleted, so it can still be taken during static destruction.
std::recursive_mutex& MembersLock() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

}  // namespace

// The record stays out of the registry until AddClassRecord, so it can be filled before other
// threads find it there.
Class* NewClassRecord() { return new Class(); }

void AddClassRecord(Class* c) {
    ClassRegistry& r = Registry();
    std::lock_guard g(r.lock);
    r.all.push_back(c);
    r.known.insert(c);
}

std::vector<const Class*> AllClasses() {
    ClassRegistry& r = Registry();
    std::lock_guard g(r.lock);
    return r.all;
}

// Lets a caller that has dealt with the first classes fetch just the later ones: with first = 120
// and 123 registered, it gets the last three. The result is a copy, so classes may be registered
// while it is being walked.
std::vector<const Class*> ClassesAfter(size_t first) {
    ClassRegistry& r = Registry();
    std::lock_guard g(r.lock);
    if (first >= r.all.size()) return {};
    return std::vector<const Class*>(r.all.begin() + static_cast<std::ptrdiff_t>(first), r.all.end());
}

// The address is only compared, not read through, so p may point at anything.
bool IsClassRecord(const void* p) {
    ClassRegistry& r = Registry();
    std::lock_guard g(r.lock);
    return r.known.count(p) != 0;
}

// Both types live inside the record, so a pointer to either is good for as long as the record is.
void FillClassTypes(Class* c, uint8_t elementType) {
    c->byval = Type{elementType, false, c};
    c->byref = Type{elementType, true, c};
}

// Builds the member tables once, on first need. The acquire load pairs with the release store at
// the end, so a thread that sees the flag set also sees the finished tables without locking. The
// second test catches a thread that waited for the lock while another did the work.
void EnsureMembers(const Class* c) {
    if (!c || c->membersBuilt.load(std::memory_order_acquire)) return;
    std::lock_guard g(MembersLock());
    if (c->membersBuilt.load(std::memory_order_relaxed)) return;
    Class* mc = const_cast<Class*>(c);   // records are created mutable; only their members are filled late
    // The flag is still unset while this runs, so describe must not ask for the members of its own
    // class: the recursive lock would let it in and it would start over.
    if (mc->describe) {
        ClassBuilderBase b{mc};
        mc->describe(b);
    }
    // Primitives and enums carry their blittable trait from creation; structs are blittable when every field is.
    if ((c->traits & kTraitValueType) && !(c->traits & (kTraitPrimitive | kTraitEnum))) {
        // Starts true, so a struct without instance fields is blittable. One reference, by-ref or
        // classless field is enough to rule it out. A field of the struct's own type is passed
        // over, since asking about it would recurse without end.
        bool blittable = true;
        for (const Field& f : c->fields) {
            if (f.flags & kStatic) continue;
            const Class* fc = f.type.klass;
            if (f.type.byRef || !fc || !(fc->traits & kTraitValueType)) blittable = false;
            else if (fc != c) { EnsureMembers(fc); blittable &= (fc->traits & kTraitBlittable) != 0; }
        }
        if (blittable) mc->traits |= kTraitBlittable;
    }
    // Set last, after the blittable trait, because readers on the fast path trust everything once
    // they see it.
    c->membersBuilt.store(true, std::memory_order_release);
}

Class* MakeGenericDefinition(const char* ns, const char* name, Image& (*image)(), const Class* parent) {
    Class* c = NewClassRecord();
    c->name = name;
    c->ns = ns;
    c->image = &image();
    c->parent = parent;
    c->typeFlags = kTypePublic;
    c->traits = kTraitGenericDefinition;
    c->instanceSize = sizeof(Object);
    FillClassTypes(c, kElemClass);
    AddClassRecord(c);
    return c;
}

// Duplicates are not looked for, so each instance should be added once. The list belongs to the
// image but is changed under the registry's lock.
void AddGenericInstance(const Class* c) {
    ClassRegistry& r = Registry();
    std::lock_guard g(r.lock);
    const_cast<Image*>(c->image)->genericInstances.push_back(c);
}

// Allocated with new[], so a name that is dropped must go through delete[], as in ArrayClassOf.
static char* CopyName(const std::string& s) {
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Looks the class up, builds a record without the lock, then tries to insert it. The lock is
// released in between because ArrayBase::StaticClass may have to register a class itself, and
// std::mutex cannot be taken twice by one thread.
const Class& ArrayClassOf(const Class& element, uint32_t rank) {
    ClassRegistry& r = Registry();
    {
        std::lock_guard g(r.lock);
        auto it = r.arrays.find({&element, rank});
        if (it != r.arrays.end()) return *it->second;
    }
    const Class& arrayBase = Managed::System::ArrayBase::StaticClass();
    Class* c = NewClassRecord();
    // There is one comma fewer than the rank: rank 1 gives "[]" and rank 3 gives "[,,]".
    std::string suffix = rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]";
    c->name = CopyName(std::string(element.name) + suffix);
    c->ns = element.ns;
    c->image = element.image;
    c->parent = &arrayBase;
    c->typeFlags = kTypePublic | kTypeSealed | kTypeSerializable;
    c->traits = kTraitArray;
    // Only elements stored by value can leave the array without pointers: an array of a pointer-free reference
    // class (strings) holds references the collector must trace.
    if ((element.traits & kTraitValueType) != 0 && (element.traits & kTraitPointerFree) != 0) c->traits |= kTraitPointerFree;
    c->instanceSize = sizeof(Managed::System::ArrayBase);
    c->element = &element;
    c->rank = rank;
    // There is nothing to describe for an array, so EnsureMembers can return at once.
    c->membersBuilt.store(true);
    FillClassTypes(c, rank == 1 ? kElemSzArray : 0x14);
    std::lock_guard g(r.lock);
    auto [it, inserted] = r.arrays.emplace(std::make_pair(&element, rank), c);
    // Another thread inserted the same array class in the meantime. This record has not been seen
    // by anyone, so it can be deleted, and the first one stays the only one.
    if (!inserted) {
        delete[] c->name;
        delete c;
        return *it->second;
    }
    // Done by hand, since AddClassRecord would take the lock already held here.
    r.all.push_back(c);
    r.known.insert(c);
    return *c;
}

// Screens out null and rank 0, which the reference form does not accept: its suffix is built from
// rank - 1.
const Class* ArrayClassOf(const Class* element, uint32_t rank) {
    if (!element || rank == 0) return nullptr;
    return &ArrayClassOf(*element, rank);
}

// Recurses through array elements, declaring classes and generic arguments. A class Pair nested in
// Outer of namespace A becomes "A.Outer/Pair", and its two-dimensional array "A.Outer/Pair[,]".
std::string FullName(const Class* c) {
    if (!c) return std::string();
    std::string s;
    if (c->traits & kTraitArray) return FullName(c->element) + (c->rank == 1 ? "[]" : "[" + std::string(c->rank - 1, ',') + "]");
    if (c->declaring)
        s = FullName(c->declaring) + "/" + c->name;
    else
        s = (c->ns && *c->ns) ? std::string(c->ns) + "." + c->name : std::string(c->name);
    if (!c->genericArgs.empty()) {
        s += "<";
        for (size_t i = 0; i < c->genericArgs.size(); ++i) {
            if (i) s += ",";
            s += FullName(c->genericArgs[i].klass);
        }
        s += ">";
    }
    return s;
}

// ---- queries ---------------------------------------------------------------------------------------------------

template <class T>
static const T* Next(const std::vector<T>& v, Iter* iter) {
    // The cursor is no pointer but the next index stored in one, which is why it starts at null.
    // Over three entries the calls answer 0, 1, 2 and then null; the cursor stays at 3, so later
    // calls give null as well.
    uintptr_t i = reinterpret_cast<uintptr_t>(*iter);
    if (i >= v.size()) return nullptr;
    *iter = reinterpret_cast<Iter>(i + 1);
    return &v[i];
}

// The result points into the class's own vector, so the table must not grow once it has been
// built.
const Method* NextMethod(const Class* c, Iter* iter) {
    if (!c || !iter) return nullptr;
    EnsureMembers(c);
    return Next(c->methods, iter);
}

const Field* NextField(const Class* c, Iter* iter) {
    if (!c || !iter) return nullptr;
    EnsureMembers(c);
    return Next(c->fields, iter);
}

const Class* NextNested(const Class* c, Iter* iter) {
    if (!c || !iter) return nullptr;
    EnsureMembers(c);
    // The table holds class pointers, so Next answers a pointer to one, which is null at the end.
    const Class* const* p = Next(c->nested, iter);
    return p ? *p : nullptr;
}

// Searches the class's own table only; for inherited fields the caller has to walk ClassParent.
const Field* FieldFromName(const Class* c, const char* name) {
    if (!c || !name) return nullptr;
    EnsureMembers(c);
    for (const Field& f : c->fields)
        if (std::strcmp(f.name, name) == 0) return &f;
    return nullptr;
}

const char* ClassName(const Class* c) { return c ? c->name : nullptr; }
const char* ClassNamespace(const Class* c) { return c ? c->ns : nullptr; }
const Class* ClassParent(const Class* c) { return c ? c->parent : nullptr; }
const Class* ClassDeclaring(const Class* c) { return c ? c->declaring : nullptr; }
const Type* ClassType(const Class* c) { return c ? &c->byval : nullptr; }
int32_t ClassInstanceSize(const Class* c) { return c ? static_cast<int32_t>(c->instanceSize) : 0; }
uint32_t ClassFlags(const Class* c) {
    if (!c) return 0;
    EnsureMembers(c);   // the member table may add flags (serializable)
    return c->typeFlags;
}
bool ClassIsValueType(const Class* c) { return c && (c->traits & kTraitValueType); }
bool ClassIsEnum(const Class* c) { return c && (c->traits & kTraitEnum); }
bool ClassIsBlittable(const Class* c) {
    if (!c) return false;
    // A struct gets this trait only while its members are built, so reading it earlier could give
    // a wrong no.
    EnsureMembers(c);
    return (c->traits & kTraitBlittable) != 0;
}
bool ClassIsAbstract(const Class* c) { return c && (c->typeFlags & kTypeAbstract); }
bool ClassIsInterface(const Class* c) { return c && (c->traits & kTraitInterface); }
bool ClassIsGenericDefinition(const Class* c) { return c && (c->traits & kTraitGenericDefinition); }
bool ClassIsInflated(const Class* c) { return c && (c->traits & kTraitInflated); }
// Enums keep their underlying class in the same element field, so the array trait has to be
// tested; EnumBaseType tests the enum trait for the same reason.
const Class* ArrayElementClass(const Class* c) { return c && (c->traits & kTraitArray) ? c->element : nullptr; }

// Covers the interfaces of the class and its bases, and through the recursion the interfaces those
// extend. It does not count an interface as implementing itself; IsSubclassOf compares for that
// first.
static bool ImplementsInterface(const Class* c, const Class* iface) {
    for (; c; c = c->parent) {
        EnsureMembers(c);
        for (const InterfaceImpl& i : c->interfaces) {
            if (i.iface == iface) return true;
            if (ImplementsInterface(i.iface, iface)) return true;
        }
    }
    return false;
}

// Type tests ask the same few interfaces of a class over and over (every component of an object, every frame):
// the answers are kept in the class, a slot per interface by its address.
static bool ImplementsInterfaceRemembered(const Class* c, const Class* iface) {
    // The record's alignment leaves the address's lowest bit free, and that bit holds the answer:
    // for an interface at 0x1000 the slot reads 0x1001 for yes and 0x1000 for no. Interfaces that
    // share a slot overwrite each other, which costs a new search but gives no wrong answer, as
    // the rest of the address is compared.
    const uintptr_t key = reinterpret_cast<uintptr_t>(iface);
    std::atomic<uintptr_t>& slot = c->interfaceAnswers[(key >> 4) % Class::kInterfaceAnswerSlots];
    // Relaxed order is enough, because address and answer travel in one word and threads that race
    // here compute the same result.
    const uintptr_t answer = slot.load(std::memory_order_relaxed);
    if ((answer & ~uintptr_t(1)) == key) return (answer & 1) != 0;
    const bool implements = ImplementsInterface(c, iface);
    slot.store(key | (implements ? 1 : 0), std::memory_order_relaxed);
    return implements;
}

// A class counts as a subclass of itself. Without withInterfaces, an interface as base matches
// only itself. For arrays of equal rank the question passes to the elements, so Derived[] is a
// Base[], while an array of value types matches only along its parent chain.
bool IsSubclassOf(const Class* c, const Class* base, bool withInterfaces) {
    if (!c || !base) return false;
    // Parent chains hold classes only, so an interface is found by its own answer slot, not by the walk.
    if (withInterfaces && (base->traits & kTraitInterface)) return c == base || ImplementsInterfaceRemembered(c, base);
    for (const Class* k = c; k; k = k->parent)
        if (k == base) return true;
    // An array is an instance of arrays of its element's bases (reference elements only).
    if ((c->traits & kTraitArray) && (base->traits & kTraitArray) && c->rank == base->rank &&
        !(c->element->traits & kTraitValueType))
        return IsSubclassOf(c->element, base->element, withInterfaces);
    return withInterfaces && (base->traits & kTraitInterface) && ImplementsInterfaceRemembered(c, base);
}

// An attribute derived from the requested one counts too, but attributes on base classes are not
// looked at.
bool ClassHasAttribute(const Class* c, const Class* attribute) {
    if (!c || !attribute) return false;
    EnsureMembers(c);
    for (const AttributeRecord& a : c->attrs)
        if (IsSubclassOf(a.klass, attribute, false)) return true;
    return false;
}

size_t ClassAttributeCount(const Class* c) {
    if (!c) return 0;
    EnsureMembers(c);
    return c->attrs.size();
}

const Class* ClassAttributeClass(const Class* c, size_t index) {
    // The count is 0 for a null class and builds the members otherwise, so the index test has to
    // come before attrs is touched.
    return index < ClassAttributeCount(c) ? c->attrs[index].klass : nullptr;
}

Object* NewClassAttribute(const Class* c, size_t index) {
    if (index >= ClassAttributeCount(c) || !c->attrs[index].factory) return nullptr;
    return c->attrs[index].factory();
}

// ---- types -----------------------------------------------------------------------------------------------------

const Class* TypeClass(const Type* t) { return t ? t->klass : nullptr; }
const Type* EnumBaseType(const Class* c) { return (c && (c->traits & kTraitEnum) && c->element) ? &c->element->byval : nullptr; }
int32_t ElementType(const Type* t) { return t ? t->elementType : 0; }
bool IsByRef(const Type* t) { return t && t->byRef; }

char* TypeName(const Type* t) {
    if (!t) return nullptr;
    std::string s = FullName(t->klass);
    if (t->byRef) s += "&";
    // Uses malloc because the caller releases the text with Free, which calls std::free.
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

void Free(void* p) { std::free(p); }

// ---- methods and fields ----------------------------------------------------------------------------------------

const char* MethodName(const Method* m) { return m ? m->name : nullptr; }
int32_t MethodParamCount(const Method* m) { return m ? static_cast<int32_t>(m->params.size()) : 0; }
const Type* MethodParamType(const Method* m, int32_t i) {
    return (m && i >= 0 && static_cast<size_t>(i) < m->params.size()) ? &m->params[i] : nullptr;
}
ParamKind MethodParamKind(const Method* m, int32_t i) {
    const Type* t = MethodParamType(m, i);
    if (!t || !t->byRef) return ParamKind::Value;
    // Bit i of outParams marks parameter i as out: with only bit 2 set, parameter 2 is Out and
    // other by-ref ones are Ref. The test against 64 keeps the shift in range, so by-ref
    // parameters from index 64 on read as Ref.
    return (i < 64 && (m->outParams >> i) & 1) ? ParamKind::Out : ParamKind::Ref;
}
const Type* MethodReturnType(const Method* m) { return m ? &m->ret : nullptr; }
uint32_t MethodFlags(const Method* m) { return m ? m->flags : 0; }
const Class* MethodClass(const Method* m) { return m ? m->owner : nullptr; }
size_t MethodAttributeCount(const Method* m) { return m ? m->attrs.size() : 0; }

const Class* MethodAttributeClass(const Method* m, size_t index) {
    return index < MethodAttributeCount(m) ? m->attrs[index].klass : nullptr;
}

Object* NewMethodAttribute(const Method* m, size_t index) {
    if (index >= MethodAttributeCount(m) || !m->attrs[index].factory) return nullptr;
    return m->attrs[index].factory();
}

bool MethodHasAttribute(const Method* m, const Class* attribute) {
    if (!m || !attribute) return false;
    for (const AttributeRecord& a : m->attrs)
        if (IsSubclassOf(a.klass, attribute, false)) return true;
    return false;
}
bool MethodIsGeneric(const Method*) { return false; }   // generic methods exist only as closed C++ instantiations
bool MethodIsInflated(const Method* m) { return m && (m->owner->traits & kTraitInflated); }

// Parameter classes are compared by address, which works because a class has a single record. The
// return type plays no part.
static bool SameSignature(const Method& a, const Method& b) {
    if (std::strcmp(a.name, b.name) != 0 || a.params.size() != b.params.size()) return false;
    for (size_t i = 0; i < a.params.size(); ++i)
        if (a.params[i].klass != b.params[i].klass || a.params[i].byRef != b.params[i].byRef) return false;
    return true;
}

// Starts at the object's actual class and goes up, so the most derived match wins. Reaching the
// method's owner means nothing below overrides it, and the method itself is the answer. A static
// method is returned as it is.
const Method* VirtualMethodFor(Object* obj, const Method* m) {
    if (!obj || !m) return nullptr;
    if (m->flags & kStatic) return m;
    for (const Class* k = obj->klass_; k; k = k->parent) {
        if (k == m->owner) return m;
        EnsureMembers(k);
        for (const Method& candidate : k->methods)
            if (SameSignature(candidate, *m)) return &candidate;
    }
    // No class on the chain has a matching method. An interface method still stands if the
    // object's class implements the interface; otherwise null says the method does not fit this
    // object.
    return (m->owner->traits & kTraitInterface) && IsSubclassOf(obj->klass_, m->owner, true) ? m : nullptr;
}

const char* FieldName(const Field* f) { return f ? f->name : nullptr; }
const Type* FieldType(const Field* f) { return f ? &f->type : nullptr; }
const Class* FieldOwner(const Field* f) { return f ? f->owner : nullptr; }
int32_t FieldOffset(const Field* f) { return f ? f->offset : 0; }
uint32_t FieldFlags(const Field* f) { return f ? f->flags : 0; }
size_t FieldAttributeCount(const Field* f) { return f ? f->attrs.size() : 0; }

const Class* FieldAttributeClass(const Field* f, size_t index) {
    return index < FieldAttributeCount(f) ? f->attrs[index].klass : nullptr;
}

const char* FieldAttributeText(const Field* f, size_t index) {
    return index < FieldAttributeCount(f) ? f->attrs[index].text : nullptr;
}

void* FieldStaticAddress(const Field* f) { return f ? f->staticAddr : nullptr; }
bool FieldHasAttribute(const Field* f, const Class* attribute) {
    if (!f || !attribute) return false;
    for (const AttributeRecord& a : f->attrs)
        if (IsSubclassOf(a.klass, attribute, false)) return true;
    return false;
}

// ---- freeze checks ---------------------------------------------------------------------------------------------

std::vector<std::string> CheckClass(const Class* c) {
    std::vector<std::string> problems;
    EnsureMembers(c);
    // Starts below any offset, so a first field at 0 passes. Equal offsets are reported too. With
    // 16, 24, 20 the third field is reported, and the next one is compared with 20.
    int32_t last = -1;
    for (const Field& f : c->fields) {
        if (f.flags & kStatic) continue;
        if (f.offset <= last)
            problems.push_back("Field '" + std::string(f.name) + "' of class '" + FullName(c) +
                               "' is listed out of declaration order");
        last = f.offset;
    }
    // Field initialisers belong in ctor(): a fresh object must read all zero in every registered field.
    if (c->alloc && !(c->traits & (kTraitValueType | kTraitArray))) {
        Object* o = c->alloc(c);
        if (o) {
            // Null arguments remove a finaliser set during allocation, so the collector will not
            // run one on an object whose ctor never ran.
            GC_register_finalizer_no_order(o, nullptr, nullptr, nullptr, nullptr);   // never constructed
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(o);
            for (const Field& f : c->fields) {
                if (f.flags & kStatic) continue;
                // A value type's instance size includes 16 bytes of header, so one of size 28 is
                // checked over 12 bytes. References and by-ref fields are pointers of 8 bytes.
                uint32_t size = (f.type.klass && (f.type.klass->traits & kTraitValueType) && !f.type.byRef)
                                    ? f.type.klass->instanceSize - 16 : 8;
                // The second condition keeps the scan inside the object. The loop stops at the
                // first byte that is not zero, so a field is reported once.
                for (uint32_t i = 0; i < size && f.offset + i < c->instanceSize; ++i) {
                    if (bytes[f.offset + i] != 0) {
                        problems.push_back("Field '" + std::string(f.name) + "' of class '" + FullName(c) +
                                           "' is not zero after allocation");
                        break;
                    }
                }
            }
        }
    }
    return problems;
}

}  // namespace zorbel
