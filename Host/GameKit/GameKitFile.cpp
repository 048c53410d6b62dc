/*
 * Turns a JSON file into a GameKitState through tables that map member names to reader functions.
 * LoadGameKitFile parses the text and hands the root to ReadObject with the StateFields table;
 * lists of records go through ReadArray back to ReadObject with their own table, and plain members
 * end in Read. Problems travel as strings, empty meaning success, and callers put the place in
 * front as the string returns. The tables are only read once built.
 */
#include "Host/GameKit/GameKitFile.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <type_traits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace host::gamekit
{
namespace
{
using Json = rapidjson::Value;

// The value when it has the member's type, else what is wrong with it.
template <typename T, typename Get>
std::string ReadIf(bool matches, Get get, T& out, const char* problem)
{
    // `get` runs only after the type test, because RapidJSON's getters require a value of the
    // matching type. On a mismatch `out` keeps what it had.
    if (!matches)
        return problem;
    out = get();
    return {};
}

// The C++ type of the member picks the JSON test, so changing a member's type changes what the
// file may hold. A double accepts 50 as well as 50.5, while an int64_t refuses 50.0, which
// RapidJSON stores as a double.
template <typename T>
std::string Read(const Json& v, T& out)
{
    if constexpr (std::is_same_v<T, std::string>)
        return ReadIf(v.IsString(), [&] { return std::string(v.GetString()); }, out, "is not a text");
    else if constexpr (std::is_same_v<T, bool>)
        return ReadIf(v.IsBool(), [&] { return v.GetBool(); }, out, "is not true or false");
    else if constexpr (std::is_same_v<T, int64_t>)
        return ReadIf(v.IsInt64(), [&] { return v.GetInt64(); }, out, "is not a whole number");
    else if constexpr (std::is_same_v<T, int32_t>)
        return ReadIf(v.IsInt(), [&] { return v.GetInt(); }, out, "is not a 32-bit whole number");
    else
    {
        // The condition depends on T, so it stops the build only when a table names a member of a
        // type without a branch above.
        static_assert(std::is_same_v<T, double>, "no reader for this member type");
        return ReadIf(v.IsNumber(), [&] { return v.GetDouble(); }, out, "is not a number");
    }
}

// The members of one kind of object, each with the way to read it into that object.
template <typename Record>
using Fields = std::map<std::string, std::function<std::string(const Json&, Record&)>>;

// The result has the map's own value type, const key included, so it can stand directly in the
// braces that build a table.
template <typename Record, typename Member>
std::pair<const std::string, std::function<std::string(const Json&, Record&)>> Field(const char* name, Member Record::*member)
{
    return {name, [member](const Json& value, Record& record) { return Read(value, record.*member); }};
}

// Stops at the first problem with earlier members already stored, so callers pass a record they
// can throw away. Messages grow from the inside out: a number as the alias of the third friend
// ends as: the file "friends" entry 2 "alias" is not a text. Entries count from 0.
template <typename Record>
std::string ReadObject(const Json& value, const Fields<Record>& fields, Record& record)
{
    if (!value.IsObject())
        return "is not an object";
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        const std::string name = member->name.GetString();
        auto field = fields.find(name);
        if (field == fields.end())
            return "has an unknown member \"" + name + "\"";
        // A name that occurs twice is read twice, so the later value wins.
        if (std::string problem = field->second(member->value, record); !problem.empty())
            return "\"" + name + "\" " + problem;
    }
    return {};
}

template <typename Record>
std::string ReadArray(const Json& value, const Fields<Record>& fields, std::vector<Record>& out)
{
    if (!value.IsArray())
        return "is not an array";
    // Entries start as default-made records, so a member left out of an entry takes its type's
    // default and nothing from the old list. The finished list replaces `out` as a whole; an empty
    // array empties it.
    std::vector<Record> records(value.Size());
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        if (std::string problem = ReadObject(value[i], fields, records[i]); !problem.empty())
            return "entry " + std::to_string(i) + " " + problem;
    out = std::move(records);
    return {};
}

const Fields<Player>& PlayerFields()
{
    // Built on the first call and shared by later ones; the language guarantees a single
    // initialisation even when threads race for it.
    static const Fields<Player> fields = {Field("alias", &Player::alias), Field("playerID", &Player::playerID),
                                          Field("isFriend", &Player::isFriend)};
    return fields;
}

const Fields<Achievement>& AchievementFields()
{
    static const Fields<Achievement> fields = {
        Field("identifier", &Achievement::identifier), Field("percentComplete", &Achievement::percentComplete),
        Field("completed", &Achievement::completed), Field("hidden", &Achievement::hidden),
        Field("lastReportedDate", &Achievement::lastReportedDate)};
    return fields;
}

const Fields<AchievementDescription>& DescriptionFields()
{
    static const Fields<AchievementDescription> fields = {
        Field("identifier", &AchievementDescription::identifier), Field("title", &AchievementDescription::title),
        Field("achievedDescription", &AchievementDescription::achievedDescription),
        Field("unachievedDescription", &AchievementDescription::unachievedDescription),
        Field("hidden", &AchievementDescription::hidden), Field("maximumPoints", &AchievementDescription::maximumPoints)};
    return fields;
}

const Fields<Score>& ScoreFields()
{
    static const Fields<Score> fields = {
        Field("leaderboardIdentifier", &Score::leaderboardIdentifier), Field("value", &Score::value), Field("date", &Score::date),
        Field("formattedValue", &Score::formattedValue), Field("playerID", &Score::playerID), Field("rank", &Score::rank)};
    return fields;
}

// The member names are data here, so none is unknown. Pairs in a vector keep the order of the
// file, and repeated names stay as separate entries.
std::string ReadTitles(const Json& value, std::vector<std::pair<std::string, std::string>>& out)
{
    if (!value.IsObject())
        return "is not an object";
    std::vector<std::pair<std::string, std::string>> titles;
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        if (!member->value.IsString())
            return "\"" + std::string(member->name.GetString()) + "\" is not a text";
        titles.emplace_back(member->name.GetString(), member->value.GetString());
    }
    out = std::move(titles);
    return {};
}

const Fields<GameKitState>& StateFields()
{
    // The list members need their own lambdas because Read has no branch for vectors.
    static const Fields<GameKitState> fields = {
        Field("authenticated", &GameKitState::authenticated),
        Field("alias", &GameKitState::alias),
        Field("playerID", &GameKitState::playerID),
        Field("underage", &GameKitState::underage),
        Field("supportsFriendPlayers", &GameKitState::supportsFriendPlayers),
        Field("achievementError", &GameKitState::achievementError),
        Field("scoreError", &GameKitState::scoreError),
        {"friends", [](const Json& v, GameKitState& s) { return ReadArray(v, PlayerFields(), s.friends); }},
        {"players", [](const Json& v, GameKitState& s) { return ReadArray(v, PlayerFields(), s.players); }},
        {"achievements", [](const Json& v, GameKitState& s) { return ReadArray(v, AchievementFields(), s.achievements); }},
        {"descriptions", [](const Json& v, GameKitState& s) { return ReadArray(v, DescriptionFields(), s.descriptions); }},
        {"scores", [](const Json& v, GameKitState& s) { return ReadArray(v, ScoreFields(), s.scores); }},
        {"leaderboardTitles", [](const Json& v, GameKitState& s) { return ReadTitles(v, s.leaderboardTitles); }},
    };
    return fields;
}
}

std::string LoadGameKitFile(const std::filesystem::path& file, GameKitState& state)
{
    // Binary mode keeps the bytes as they are on disk, so the offset in a parse error counts bytes
    // of the file.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return file.string() + ": can't be read";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError())
        return file.string() + ": " + rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
               std::to_string(document.GetErrorOffset());
    // Reading into a copy of `state` does two jobs: members the file leaves out keep their present
    // values, and a problem halfway through leaves the caller's state untouched.
    GameKitState read = state;
    if (std::string problem = ReadObject<GameKitState>(document, StateFields(), read); !problem.empty())
        return file.string() + ": the file " + problem;
    state = std::move(read);
    return {};
}
}
