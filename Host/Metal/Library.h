#pragma once
// Shader libraries of the Metal layer. The layer does not compile shading-language source: it
// keeps the exact text it was given (the log shows it) and scans it for what callers ask of
// libraries and functions. The scan accepts this small grammar, and nothing more:
//   entry      := [ "[[patch(" ("triangle" | "quad") "," N ")]]" ] ("vertex" | "fragment" | "kernel")
//                 return-type name "(" parameters ")"
//   return-type: one word, optionally with a template argument list ("texture2d<half>")
//   stage input: a parameter "T in [[stage_in]]" whose struct T is declared in the same text as
//                "struct T { member; ... };", each member "type name [[attribute(n)]]"; in a
//                patch function's input a member "patch_control_point<C> name" adds the
//                attributes of struct C as control-point data, the others are per-patch data
// Brackets ( [ { must balance, and a line holding "#error" fails the compile; a line holding
// "#warning" compiles but reports the line as a warning.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::metal
{
enum FunctionType : uint32_t
{
    kFunctionTypeVertex = 1,
    kFunctionTypeFragment = 2,
    kFunctionTypeKernel = 3,
};

enum PatchType : uint32_t
{
    kPatchTypeNone = 0,
    kPatchTypeTriangle = 1,
    kPatchTypeQuad = 2,
};

// Data types of stage-input attributes, as the engine's vertex formats need them.
enum DataType : uint32_t
{
    kDataTypeNone = 0,
    kDataTypeFloat = 3,
    kDataTypeFloat2 = 4,
    kDataTypeFloat3 = 5,
    kDataTypeFloat4 = 6,
    kDataTypeHalf = 16,
    kDataTypeHalf2 = 17,
    kDataTypeHalf3 = 18,
    kDataTypeHalf4 = 19,
    kDataTypeInt = 29,
    kDataTypeInt2 = 30,
    kDataTypeInt3 = 31,
    kDataTypeInt4 = 32,
    kDataTypeUInt = 33,
    kDataTypeUInt2 = 34,
    kDataTypeUInt3 = 35,
    kDataTypeUInt4 = 36,
};
// The data type a scalar or vector type name stands for; kDataTypeNone for any other name.
DataType DataTypeOfName(const std::string& typeName);

struct FunctionAttribute
{
    std::string name;
    uint32_t attributeIndex = 0;
    DataType attributeType = kDataTypeNone;
    bool isPatchData = false;
    bool isPatchControlPointData = false;
};

struct CompileOptions
{
    bool fastMathEnabled = true;
};

// What a failed (or warned-about) compile reports.
struct CompileError
{
    bool reported = false;
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class Function
{
public:
    Function(uint32_t id, std::string name, FunctionType type) : m_Id(id), m_Name(std::move(name)), m_Type(type) {}
    uint32_t Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }
    FunctionType Type() const { return m_Type; }
    PatchType GetPatchType() const { return m_PatchType; }
    int32_t PatchControlPointCount() const { return m_PatchType == kPatchTypeNone ? -1 : m_ControlPoints; }
    // The stage-input attributes of a vertex function (also those of a post-tessellation one).
    const std::vector<FunctionAttribute>& StageInputAttributes() const { return m_StageInputs; }
    const std::string& Label() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }

private:
    friend class Library;
    uint32_t m_Id;
    std::string m_Name;
    FunctionType m_Type;
    PatchType m_PatchType = kPatchTypeNone;
    int32_t m_ControlPoints = 0;
    std::vector<FunctionAttribute> m_StageInputs;
    std::string m_Label;
};

class Library
{
public:
    // Scans `source`; fills `error` and returns null when the text breaks the grammar's rules.
    static std::shared_ptr<Library> Compile(uint32_t id, std::string source, const CompileOptions& options, CompileError* error,
                                            bool* warned);
    uint32_t Id() const { return m_Id; }
    const std::string& Source() const { return m_Source; }
    bool FastMathEnabled() const { return m_Options.fastMathEnabled; }
    std::vector<std::string> FunctionNames() const;
    // A new function object for the entry point `name`, or null when the text declares none.
    std::shared_ptr<Function> NewFunction(const std::string& name, uint32_t id) const;

private:
    Library(uint32_t id, std::string source, CompileOptions options) : m_Id(id), m_Source(std::move(source)), m_Options(options) {}
    uint32_t m_Id;
    std::string m_Source;
    CompileOptions m_Options;
    std::vector<Function> m_Entries;
};
}
