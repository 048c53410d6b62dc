#include "Host/Network/CannedFile.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace host::network
{
namespace
{
using Json = rapidjson::Value;

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExchangeReader
{
public:
    explicit ExchangeReader(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    // Empty on success.
    std::string Read(const std::string& url, const Json& value, CannedExchange& exchange)
    {
        m_Where = "\"" + url + "\"";
        if (!value.IsObject())
            return Problem("is not an object");
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            const std::string name = member->name.GetString();
            const Json& field = member->value;
            std::string problem;
            if (name == "status")
                problem = field.IsInt64() ? (exchange.statusCode = field.GetInt64(), "") : "\"status\" is not a whole number";
            else if (name == "headers")
                problem = ReadHeaders(field, exchange.headers);
            else if (name == "body")
                problem = ReadBody(field, exchange.bodyPieces);
            else if (name == "contentLength")
                problem = field.IsBool() ? (exchange.sendContentLength = field.GetBool(), "") : "\"contentLength\" is not true or false";
            else if (name == "redirect")
                problem = field.IsString() ? (exchange.redirectTo = field.GetString(), "") : "\"redirect\" is not a text";
            else if (name == "failWith")
                problem = field.IsInt64() ? (exchange.failWith = field.GetInt64(), "") : "\"failWith\" is not a whole number";
            else if (name == "challenges")
                problem = ReadChallenges(field, exchange.challenges);
            else
                problem = "has an unknown member \"" + name + "\"";
            if (!problem.empty())
                return Problem(problem);
        }
        return {};
    }

private:
    std::string Problem(const std::string& what) const { return m_Where + " " + what; }

    static std::string ReadHeaders(const Json& field, Headers& headers)
    {
        if (!field.IsObject())
            return "\"headers\" is not an object";
        for (auto header = field.MemberBegin(); header != field.MemberEnd(); ++header)
        {
            if (!header->value.IsString())
                return "header \"" + std::string(header->name.GetString()) + "\" is not a text";
            headers.emplace_back(header->name.GetString(), header->value.GetString());
        }
        return {};
    }

    static std::string ReadBody(const Json& field, std::vector<std::vector<uint8_t>>& pieces)
    {
        if (!field.IsArray())
            return "\"body\" is not a list of texts";
        for (const Json& piece : field.GetArray())
        {
            if (!piece.IsString())
                return "\"body\" is not a list of texts";
            const auto* bytes = reinterpret_cast<const uint8_t*>(piece.GetString());
            pieces.emplace_back(bytes, bytes + piece.GetStringLength());
        }
        return {};
    }

    std::string ReadChallenges(const Json& field, std::vector<CannedExchange::Challenge>& challenges) const
    {
        static const std::map<std::string, AuthenticationChallenge::Method> kMethods = {
            {"basic", AuthenticationChallenge::Method::HttpBasic},
            {"digest", AuthenticationChallenge::Method::HttpDigest},
            {"server-trust", AuthenticationChallenge::Method::ServerTrust},
        };
        static const std::map<std::string, TrustResult> kTrust = {
            {"proceed", TrustResult::Proceed}, {"unspecified", TrustResult::Unspecified},
            {"recoverable", TrustResult::RecoverableTrustFailure}, {"deny", TrustResult::Deny},
            {"other", TrustResult::OtherError},
        };
        if (!field.IsArray())
            return "\"challenges\" is not a list";
        for (const Json& entry : field.GetArray())
        {
            if (!entry.IsObject() || !entry.HasMember("method") || !entry["method"].IsString() ||
                kMethods.count(entry["method"].GetString()) == 0)
                return "has a challenge without a method of basic, digest or server-trust";
            CannedExchange::Challenge challenge;
            challenge.method = kMethods.at(entry["method"].GetString());
            for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member)
            {
                const std::string name = member->name.GetString();
                const Json& value = member->value;
                if (name == "method")
                    continue;
                if ((name == "user" || name == "password") && value.IsString())
                    (name == "user" ? challenge.user : challenge.password) = value.GetString();
                else if (name == "trust" && value.IsString() && kTrust.count(value.GetString()) != 0)
                    challenge.trust = kTrust.at(value.GetString());
                else if (name == "certificates" && value.IsArray())
                {
                    for (const Json& file : value.GetArray())
                    {
                        if (!file.IsString())
                            return "has a certificate that is not a file name";
                        const std::filesystem::path path = m_Folder / file.GetString();
                        std::optional<std::string> der = ReadWholeFile(path);
                        if (!der)
                            return "names a certificate that can't be read: " + path.string();
                        challenge.certificates.emplace_back(der->begin(), der->end());
                    }
                }
                else
                    return "has a challenge member \"" + name + "\" that is unknown or of the wrong kind";
            }
            challenges.push_back(std::move(challenge));
        }
        return {};
    }

    std::filesystem::path m_Folder;
    std::string m_Where;
};
}

std::string LoadCannedExchanges(const std::filesystem::path& file, CannedServer& server)
{
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text)
        return "can't read " + file.string();
    rapidjson::Document document;
    document.Parse(text->c_str(), text->size());
    if (document.HasParseError())
    {
        std::ostringstream message;
        message << file.string() << ": not JSON at offset " << document.GetErrorOffset() << ": "
                << rapidjson::GetParseError_En(document.GetParseError());
        return message.str();
    }
    if (!document.IsObject())
        return file.string() + ": not an object of URLs";
    ExchangeReader reader(file.parent_path());
    std::vector<std::pair<std::string, CannedExchange>> exchanges;
    for (const auto& member : std::as_const(document).GetObject())
    {
        CannedExchange exchange;
        if (std::string problem = reader.Read(member.name.GetString(), member.value, exchange); !problem.empty())
            return file.string() + ": " + problem;
        exchanges.emplace_back(member.name.GetString(), std::move(exchange));
    }
    for (auto& [url, exchange] : exchanges)
        server.Add(url, std::move(exchange));
    return {};
}
}
