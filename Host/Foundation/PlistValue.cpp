/*
 * Typed reads over the variant that holds a property-list value. A read matches the stored kind
 * and otherwise gives the fallback, or null from Find; only AsDouble accepts a second kind,
 * widening a float.
 */
#include "Host/Foundation/PlistValue.h"

namespace host::foundation
{
bool PlistValue::IsNumber() const
{
    return NumberTypeCode() != 0;
}

char PlistValue::NumberTypeCode() const
{
    // GetKind casts the variant's index, so Kind and Storage must list their types in the same
    // order.
    switch (GetKind())
    {
        case Kind::Bool: return 'c';
        case Kind::Integer: return 'q';
        case Kind::Float: return 'f';
        case Kind::Double: return 'd';
        default: return 0;
    }
}

bool PlistValue::AsBool(bool fallback) const
{
    if (const bool* value = std::get_if<bool>(&m_Value))
        return *value;
    return fallback;
}

int64_t PlistValue::AsInteger(int64_t fallback) const
{
    if (const int64_t* value = std::get_if<int64_t>(&m_Value))
        return *value;
    return fallback;
}

double PlistValue::AsDouble(double fallback) const
{
    // An Integer is not converted: AsDouble(1.0) on a stored 3 gives 1.0.
    if (const double* value = std::get_if<double>(&m_Value))
        return *value;
    if (const float* value = std::get_if<float>(&m_Value))
        return *value;
    return fallback;
}

const PlistValue* PlistValue::Find(const std::string& key) const
{
    const Dictionary* dictionary = AsDictionary();
    if (!dictionary)
        return nullptr;
    auto it = dictionary->find(key);
    // The pointer leads into this value's own map, so it lasts only while that entry does.
    return it == dictionary->end() ? nullptr : &it->second;
}
}
