/*
 * Answers questions about a script class by reading the attributes on it and, for three of the
 * four queries, on its bases. Those three share ForEachScriptClass, which climbs from the type
 * towards the engine's script base classes, and steer it with the visitor's return value: true
 * goes on to the parent, false ends the walk. ForEachAttribute builds attribute objects where
 * their stored values are needed; elsewhere comparing attribute classes is enough. No state is
 * kept between calls, so each query reads the attributes afresh.
 */
#include "Managed/Engine/CoreModule/AttributeHelperEngine.h"

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The three type fields are the slots GetRequiredComponents reads. SingleInstanceComponent,
// ExecuteAlways and ExecuteInEditMode below are recognised here by class alone, so no value of
// theirs is read.
ZORBEL_CLASS_BEGIN(RequiredComponents, "OrvanEngine", "RequiredComponents", CoreModuleImage)
    ZORBEL_FIELD(type0, zorbel::kPublic)
    ZORBEL_FIELD(type1, zorbel::kPublic)
    ZORBEL_FIELD(type2, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SingleInstanceComponent, "OrvanEngine", "SingleInstanceComponent", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ExecuteAlways, "OrvanEngine", "ExecuteAlways", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ExecuteInEditMode, "OrvanEngine", "ExecuteInEditMode", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ImageEffectOpaque, "OrvanEngine", "ImageEffectOpaque", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ImageEffectAfterScale, "OrvanEngine", "ImageEffectAfterScale", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ImageEffectTransformsToLDR, "OrvanEngine", "ImageEffectTransformsToLDR", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RuntimeInitializeOnLoadMethodAttribute, "OrvanEngine", "RuntimeInitializeOnLoadMethodAttribute", CoreModuleImage)
    ZORBEL_FIELD(m_LoadType, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(RuntimeInitializeLoadType), zorbel::kPublic)
    ZORBEL_METHOD(get_loadType, zorbel::kPublic)
    ZORBEL_METHOD(set_loadType, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DefaultExecutionOrder, "OrvanEngine", "DefaultExecutionOrder", CoreModuleImage)
    ZORBEL_FIELD(m_Order, zorbel::kPrivate)
    ZORBEL_METHOD(get_order, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AttributeHelperEngine, "OrvanEngine", "AttributeHelperEngine", CoreModuleImage)
    ZORBEL_METHOD(GetParentTypeDisallowingMultipleInclusion, zorbel::kPublic)
    ZORBEL_METHOD(GetRequiredComponents, zorbel::kPublic)
    ZORBEL_METHOD(GetDefaultExecutionOrderFor, zorbel::kPublic)
    ZORBEL_METHOD(CheckIsEditorScript, zorbel::kPrivate)
ZORBEL_CLASS_END()

namespace {

// A null type gives a null class, on which ForEachScriptClass visits nothing; the queries built on
// it then answer null or 0.
const zorbel::Class* ClassOfType(Ref<System::Type> type) { return type ? type->class_ : nullptr; }

Ref<System::Type> TypeOf(const zorbel::Class* klass) {
    return Ref<System::Type>::FromObject(zorbel::TypeObjectOf(klass));
}

// Visits the type and its bases, stopping before the engine's script base classes.
template <class TVisit>
void ForEachScriptClass(const zorbel::Class* klass, TVisit&& visit) {
    const zorbel::Class* stopA = &MonoBehaviour::StaticClass();
    const zorbel::Class* stopB = &ScriptableObject::StaticClass();
    // The stop classes themselves are not visited, so asking about MonoBehaviour itself finds
    // nothing. A class that derives from neither is followed until it has no parent.
    for (const zorbel::Class* c = klass; c != nullptr && c != stopA && c != stopB; c = zorbel::ClassParent(c)) {
        if (!visit(c)) return;
    }
}

// Builds the class's own attributes deriving from A, in declaration order.
template <class A, class TUse>
void ForEachAttribute(const zorbel::Class* klass, TUse&& use) {
    const zorbel::Class* wanted = &A::StaticClass();
    const size_t count = zorbel::ClassAttributeCount(klass);
    for (size_t i = 0; i < count; ++i) {
        // The class is tested before the attribute is built, so unrelated attributes are not
        // instantiated.
        if (!zorbel::IsSubclassOf(zorbel::ClassAttributeClass(klass, i), wanted, false)) continue;
        Ref<A> attribute = Ref<A>::FromObject(zorbel::NewClassAttribute(klass, i));
        if (attribute) use(attribute);
    }
}

}  // namespace

Ref<System::Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type) {
    const zorbel::Class* found = nullptr;
    ForEachScriptClass(ClassOfType(type), [&](const zorbel::Class* c) {
        // Each hit overwrites the one before and the walk does not stop early, so the hit nearest
        // the root wins. With C deriving from B and B from A, and the attribute on C and A, the
        // answer is A.
        if (zorbel::ClassHasAttribute(c, &SingleInstanceComponent::StaticClass())) found = c;
        return true;
    });
    return found ? TypeOf(found) : Ref<System::Type>();
}

Ref<System::Array<Ref<System::Type>>> AttributeHelperEngine::GetRequiredComponents(Ref<System::Type> type) {
    // The first class in the walk that carries the attribute decides whether its slots come back as stored.
    const zorbel::Class* first = nullptr;
    // Counts the attributes on one class only: the walk ends at the first class that makes it
    // non-zero.
    int32_t firstCount = 0;
    Ref<RequiredComponents> firstAttribute;
    ForEachScriptClass(ClassOfType(type), [&](const zorbel::Class* c) {
        ForEachAttribute<RequiredComponents>(c, [&](Ref<RequiredComponents> attribute) {
            if (firstCount++ == 0) firstAttribute = attribute;
        });
        if (firstCount == 0) return true;
        first = c;
        return false;
    });
    if (first == nullptr) return nullptr;
    // With MonoBehaviour as the parent there are no further bases to visit, so this single
    // attribute is the whole answer. The class need not be the queried type: a subclass without
    // the attribute gets its base's slots the same way. Stored slots X, null, null come back as an
    // array of three, where the path below would return one entry.
    if (firstCount == 1 && zorbel::ClassParent(first) == &MonoBehaviour::StaticClass()) {
        auto slots = System::Array<Ref<System::Type>>::New(3);
        (*slots)[0] = firstAttribute->type0;
        (*slots)[1] = firstAttribute->type1;
        (*slots)[2] = firstAttribute->type2;
        return slots;
    }
    // Two passes (count, then fill) keep every reference in managed memory, where the collector sees it.
    Ref<System::Array<Ref<System::Type>>> result;
    // Serves as the total in the first pass and as the write index in the second.
    int32_t count = 0;
    const auto visit = [&](const zorbel::Class* c) {
        ForEachAttribute<RequiredComponents>(c, [&](Ref<RequiredComponents> attribute) {
            for (Ref<System::Type> required : {attribute->type0, attribute->type1, attribute->type2}) {
                // Nulls are dropped but duplicates stay: X and Y on the type plus X on its base
                // give X, Y, X. If the attributes found have only null slots, the result is an
                // empty array, not null.
                if (!required) continue;
                // The result is still null during the first pass, so that pass only counts.
                if (result) (*result)[count] = required;
                ++count;
            }
        });
        return true;
    };
    ForEachScriptClass(ClassOfType(type), visit);
    result = System::Array<Ref<System::Type>>::New(count);
    // Without this reset the second pass would start writing past the end of the array. Both
    // passes must walk the same classes in the same way, since the size comes from the first.
    count = 0;
    ForEachScriptClass(ClassOfType(type), visit);
    return result;
}

// Reads the class straight from the type, without the null handling of ClassOfType, so the type
// must not be null.
int32_t AttributeHelperEngine::CheckIsEditorScript(Ref<System::Type> type) {
    const zorbel::Class* klass = type->class_;
    const size_t count = zorbel::ClassAttributeCount(klass);
    for (size_t i = 0; i < count; ++i) {
        const zorbel::Class* attribute = zorbel::ClassAttributeClass(klass, i);
        // The match is on the exact class, unlike in ForEachAttribute, which also accepts derived
        // attribute classes. With both markers present, the one that comes first in the attribute
        // list decides.
        if (attribute == &ExecuteAlways::StaticClass()) return kExecuteAlways;
        if (attribute == &ExecuteInEditMode::StaticClass()) return kExecuteInEditMode;
    }
    return kNotEditorScript;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(Ref<System::Type> type) {
    int32_t order = 0;
    ForEachScriptClass(ClassOfType(type), [&](const zorbel::Class* c) {
        // Tracks whether an attribute was found instead of testing the order for 0, because 0 can
        // be stated explicitly: a class marked 0 above a base marked 50 must answer 0 and end the
        // walk.
        bool seen = false;
        ForEachAttribute<DefaultExecutionOrder>(c, [&](Ref<DefaultExecutionOrder> attribute) {
            // If a class carries several, the first one counts.
            if (!seen) order = attribute->get_order();
            seen = true;
        });
        return !seen;
    });
    return order;
}

}  // namespace Managed::OrvanEngine


// Stands outside the namespace, so the enum and the image are named in full.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::RuntimeInitializeLoadType, "OrvanEngine", "RuntimeInitializeLoadType", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(AfterSceneLoad)
    ZORBEL_ENUM_VALUE(BeforeSceneLoad)
ZORBEL_ENUM_END()
