#pragma once
// A property-list value: the typed values that Info.plist, user defaults and other property
// lists hold. Numbers keep their kind (bool, 64-bit integer, float, double), because callers
// accept or refuse a stored number by that kind.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace host::foundation
{
class PlistValue
{
public:
    enum class Kind
    {
        Bool,
        Integer,
        Float,
        Double,
        String,
        Data,
        Date,
        Array,
        Dictionary,
    };
    // Seconds since the 2001 reference date.
    struct Date
    {
        double sinceReferenceDate = 0.0;
        bool operator==(const Date&) const = default;
    };
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;
    using Data = std::vector<uint8_t>;

    PlistValue() : m_Value(Dictionary{}) {}
    static PlistValue Bool(bool value) { return PlistValue(value); }
    static PlistValue Integer(int64_t value) { return PlistValue(value); }
    static PlistValue Float(float value) { return PlistValue(value); }
    static PlistValue Double(double value) { return PlistValue(value); }
    static PlistValue String(std::string value) { return PlistValue(std::move(value)); }
    static PlistValue Bytes(Data value) { return PlistValue(std::move(value)); }
    static PlistValue DateValue(double sinceReferenceDate) { return PlistValue(Date{sinceReferenceDate}); }
    static PlistValue MakeArray(Array value) { return PlistValue(std::move(value)); }
    static PlistValue MakeDictionary(Dictionary value) { return PlistValue(std::move(value)); }

    Kind GetKind() const { return Kind(m_Value.index()); }
    bool Is(Kind kind) const { return GetKind() == kind; }
    bool IsNumber() const;
    // The number's type code: 'c' bool, 'q' integer, 'f' float, 'd' double; 0 for other kinds.
    char NumberTypeCode() const;

    // Typed reads; a value of another kind gives the fallback.
    bool AsBool(bool fallback = false) const;
    int64_t AsInteger(int64_t fallback = 0) const;
    double AsDouble(double fallback = 0.0) const;
    const std::string* AsString() const { return std::get_if<std::string>(&m_Value); }
    const Data* AsData() const { return std::get_if<Data>(&m_Value); }
    const Date* AsDate() const { return std::get_if<Date>(&m_Value); }
    const Array* AsArray() const { return std::get_if<Array>(&m_Value); }
    const Dictionary* AsDictionary() const { return std::get_if<Dictionary>(&m_Value); }
    Dictionary* AsDictionary() { return std::get_if<Dictionary>(&m_Value); }
    // The entry `key` of a dictionary; null when absent or when this is not a dictionary.
    const PlistValue* Find(const std::string& key) const;

    bool operator==(const PlistValue& other) const = default;

private:
    using Storage = std::variant<bool, int64_t, float, double, std::string, Data, Date, Array, Dictionary>;
    template <typename T>
    explicit PlistValue(T value) : m_Value(std::move(value))
    {
    }

    Storage m_Value;
};
}
