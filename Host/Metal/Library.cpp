#include "Host/Metal/Library.h"

#include <cctype>
#include <map>

namespace host::metal
{
namespace
{
// The text with comments blanked out (newlines kept, so line numbers stay).
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i)
    {
        if (out[i] == '/' && out[i + 1] == '/')
        {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        }
        else if (out[i] == '/' && out[i + 1] == '*')
        {
            size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c))
        {
            ++i;
            continue;
        }
        size_t start = i;
        if (std::isalnum(c) || c == '_')
        {
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '.'))
                ++i;
        }
        else if (c == '#')
        {
            // A preprocessor line is one token: the scan never looks inside it.
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else
            ++i;
        tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

bool IsIdentifier(const std::string& token)
{
    return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// Index just past the bracket that closes the one at `open` (tokens.size() when none does).
size_t SkipBalanced(const std::vector<std::string>& tokens, size_t open, const char* openText, const char* closeText)
{
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i)
    {
        if (tokens[i] == openText)
            ++depth;
        else if (tokens[i] == closeText && --depth == 0)
            return i + 1;
    }
    return tokens.size();
}

// Whether `tokens[at..]` reads "[ [ word" and, then, the index of the word.
bool AttributeAt(const std::vector<std::string>& tokens, size_t at, const std::string& word)
{
    return at + 2 < tokens.size() && tokens[at] == "[" && tokens[at + 1] == "[" && tokens[at + 2] == word;
}

struct Member
{
    std::string type;
    std::string name;
    int32_t attribute = -1;
    std::string controlPointOf;
};

// "struct T { type name [[attribute(n)]]; ... };" for every struct of the text.
std::map<std::string, std::vector<Member>> Structs(const std::vector<std::string>& tokens)
{
    std::map<std::string, std::vector<Member>> structs;
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
    {
        if (tokens[i] != "struct" || !IsIdentifier(tokens[i + 1]) || tokens[i + 2] != "{")
            continue;
        const size_t end = SkipBalanced(tokens, i + 2, "{", "}");
        std::vector<Member>& members = structs[tokens[i + 1]];
        Member member;
        for (size_t t = i + 3; t + 1 < end; ++t)
        {
            if (tokens[t] == ";")
            {
                if (!member.type.empty())
                    members.push_back(member);
                member = Member();
            }
            else if (AttributeAt(tokens, t, "attribute") && t + 5 < end)
            {
                member.attribute = std::atoi(tokens[t + 4].c_str());
                t = SkipBalanced(tokens, t, "[", "]") - 1;
            }
            else if (tokens[t] == "[")
                t = SkipBalanced(tokens, t, "[", "]") - 1;
            else if (tokens[t] == "patch_control_point" && t + 2 < end && tokens[t + 1] == "<")
            {
                member.type = tokens[t];
                member.controlPointOf = tokens[t + 2];
                t += 2;
            }
            else if (IsIdentifier(tokens[t]))
            {
                if (member.type.empty())
                    member.type = tokens[t];
                else
                    member.name = tokens[t];
            }
        }
        i = end - 1;
    }
    return structs;
}

// The attributes of struct `name`; a "patch_control_point<T>" member adds T's as control-point data.
void AddStageInputs(const std::map<std::string, std::vector<Member>>& structs, const std::string& name, bool patch, bool controlPoints,
                    std::vector<FunctionAttribute>* out)
{
    auto found = structs.find(name);
    if (found == structs.end())
        return;
    for (const Member& member : found->second)
    {
        if (!member.controlPointOf.empty() && !controlPoints)
            AddStageInputs(structs, member.controlPointOf, patch, true, out);
        if (member.attribute < 0)
            continue;
        FunctionAttribute attribute;
        attribute.name = member.name;
        attribute.attributeIndex = static_cast<uint32_t>(member.attribute);
        attribute.attributeType = DataTypeOfName(member.type);
        attribute.isPatchControlPointData = patch && controlPoints;
        attribute.isPatchData = patch && !attribute.isPatchControlPointData;
        out->push_back(attribute);
    }
}

FunctionType EntryKind(const std::string& token, bool* isEntry)
{
    *isEntry = true;
    if (token == "vertex")
        return kFunctionTypeVertex;
    if (token == "fragment")
        return kFunctionTypeFragment;
    if (token == "kernel")
        return kFunctionTypeKernel;
    *isEntry = false;
    return kFunctionTypeVertex;
}

bool Balanced(const std::string& text, std::string* reason)
{
    int round = 0, square = 0, curly = 0;
    for (char c : text)
    {
        round += c == '(' ? 1 : c == ')' ? -1 : 0;
        square += c == '[' ? 1 : c == ']' ? -1 : 0;
        curly += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (round < 0 || square < 0 || curly < 0)
            break;
    }
    if (round == 0 && square == 0 && curly == 0)
        return true;
    *reason = "program_source: unbalanced brackets";
    return false;
}

// The first line holding `directive` outside comments, or an empty string.
std::string LineWith(const std::string& text, const char* directive)
{
    const size_t at = text.find(directive);
    if (at == std::string::npos)
        return std::string();
    const size_t begin = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, (end == std::string::npos ? text.size() : end) - from);
}
}

DataType DataTypeOfName(const std::string& name)
{
    static const std::map<std::string, DataType> kTypes = {
        {"float", kDataTypeFloat}, {"float2", kDataTypeFloat2}, {"float3", kDataTypeFloat3}, {"float4", kDataTypeFloat4},
        {"half", kDataTypeHalf},   {"half2", kDataTypeHalf2},   {"half3", kDataTypeHalf3},   {"half4", kDataTypeHalf4},
        {"int", kDataTypeInt},     {"int2", kDataTypeInt2},     {"int3", kDataTypeInt3},     {"int4", kDataTypeInt4},
        {"uint", kDataTypeUInt},   {"uint2", kDataTypeUInt2},   {"uint3", kDataTypeUInt3},   {"uint4", kDataTypeUInt4},
    };
    auto it = kTypes.find(name);
    return it == kTypes.end() ? kDataTypeNone : it->second;
}

std::shared_ptr<Library> Library::Compile(uint32_t id, std::string source, const CompileOptions& options, CompileError* error, bool* warned)
{
    *warned = false;
    const std::string scanned = WithoutComments(source);
    std::string reason;
    const std::string errorLine = LineWith(scanned, "#error");
    if (!errorLine.empty())
        reason = "program_source: " + errorLine;
    if (reason.empty())
        Balanced(scanned, &reason);
    if (!reason.empty())
    {
        error->reported = true;
        error->localizedDescription = "Compilation failed";
        error->localizedFailureReason = reason;
        return nullptr;
    }
    const std::string warningLine = LineWith(scanned, "#warning");
    if (!warningLine.empty())
    {
        *warned = true;
        error->reported = true;
        error->localizedDescription = "Compilation succeeded with warnings";
        error->localizedFailureReason = "program_source: " + warningLine;
    }

    std::shared_ptr<Library> library(new Library(id, std::move(source), options));
    const std::vector<std::string> tokens = Tokens(scanned);
    const std::map<std::string, std::vector<Member>> structs = Structs(tokens);
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        bool isEntry = false;
        const FunctionType type = EntryKind(tokens[i], &isEntry);
        if (!isEntry || i + 1 >= tokens.size() || !IsIdentifier(tokens[i + 1]))
            continue;
        size_t at = i + 2;
        if (at < tokens.size() && tokens[at] == "<")
            at = SkipBalanced(tokens, at, "<", ">");
        if (at + 1 >= tokens.size() || !IsIdentifier(tokens[at]) || tokens[at + 1] != "(")
            continue;
        Function entry(0, tokens[at], type);
        // "[[patch(kind, N)]]" right before the keyword.
        if (i >= 10 && AttributeAt(tokens, i - 10, "patch") && tokens[i - 1] == "]")
        {
            entry.m_PatchType = tokens[i - 6] == "quad" ? kPatchTypeQuad : kPatchTypeTriangle;
            entry.m_ControlPoints = std::atoi(tokens[i - 4].c_str());
        }
        const size_t close = SkipBalanced(tokens, at + 1, "(", ")");
        size_t parameterStart = at + 2;
        for (size_t t = at + 2; t < close; ++t)
        {
            if (AttributeAt(tokens, t, "stage_in"))
                AddStageInputs(structs, tokens[parameterStart], entry.m_PatchType != kPatchTypeNone, false, &entry.m_StageInputs);
            if (tokens[t] == ",")
                parameterStart = t + 1;
        }
        library->m_Entries.push_back(std::move(entry));
        i = close - 1;
    }
    return library;
}

std::vector<std::string> Library::FunctionNames() const
{
    std::vector<std::string> names;
    for (const Function& entry : m_Entries)
        names.push_back(entry.Name());
    return names;
}

std::shared_ptr<Function> Library::NewFunction(const std::string& name, uint32_t id) const
{
    for (const Function& entry : m_Entries)
    {
        if (entry.Name() != name)
            continue;
        auto function = std::make_shared<Function>(entry);
        function->m_Id = id;
        return function;
    }
    return nullptr;
}
}
