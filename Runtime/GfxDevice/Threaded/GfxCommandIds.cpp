/*
 * Answers whether a number read from the command stream is a command the worker knows. The ids are
 * listed once, and a table with one flag per id is built from that list at compile time, so each
 * lookup is a range check and one array read.
 */
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"

#include <array>

// The ids have gaps: 10050, 10129, 10137 to 10145, 10151 to 10160 and 10192 are absent. A range
// check alone would therefore accept numbers that name no command.
constexpr uint32_t kGfxCommandIds[kGfxCommandHandlerCount] = {
    10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012,
    10013, 10014, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024,
    10025, 10026, 10027, 10028, 10029, 10030, 10031, 10032, 10033, 10034, 10035, 10036,
    10037, 10038, 10039, 10040, 10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048,
    10049, 10051, 10052, 10053, 10054, 10055, 10056, 10057, 10058, 10059, 10060, 10061,
    10062, 10063, 10064, 10065, 10066, 10067, 10068, 10069, 10070, 10071, 10072, 10073,
    10074, 10075, 10076, 10077, 10078, 10079, 10080, 10081, 10082, 10083, 10084, 10085,
    10086, 10087, 10088, 10089, 10090, 10091, 10092, 10093, 10094, 10095, 10096, 10097,
    10098, 10099, 10100, 10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109,
    10110, 10111, 10112, 10113, 10114, 10115, 10116, 10117, 10118, 10119, 10120, 10121,
    10122, 10123, 10124, 10125, 10126, 10127, 10128, 10130, 10131, 10132, 10133, 10134,
    10135, 10136, 10146, 10147, 10148, 10149, 10150, 10161, 10162, 10163, 10164, 10165,
    10166, 10167, 10168, 10169, 10170, 10171, 10172, 10173, 10174, 10175, 10176, 10177,
    10178, 10179, 10180, 10181, 10182, 10183, 10184, 10185, 10186, 10187, 10188, 10189,
    10190, 10191, 10193, 10194, 10195, 10196, 10197, 10198, 10199, 10200, 10201, 10202,
    10203, 10204, 10205, 10206, 10207, 10208, 10209, 10210, 10211, 10212, 10213, 10214,
};

namespace
{
// One flag per id from the first to the last: the interpreter asks for every command it reads.
constexpr std::array<bool, kGfxCommandLast - kGfxCommandFirst + 1> MakeKnownCommandTable()
{
    // Flags start false, so a gap such as 10050 stays unknown. An id outside the first-to-last
    // range would index past the table, which stops the constant evaluation and so the build.
    std::array<bool, kGfxCommandLast - kGfxCommandFirst + 1> table{};
    for (uint32_t id : kGfxCommandIds)
        table[id - kGfxCommandFirst] = true;
    return table;
}
}

bool IsKnownGfxCommand(uint32_t id)
{
    static constexpr std::array<bool, kGfxCommandLast - kGfxCommandFirst + 1> kKnown = MakeKnownCommandTable();
    // The range tests must come first, since they keep the subtraction from wrapping and the index
    // inside the table.
    return id >= kGfxCommandFirst && id <= kGfxCommandLast && kKnown[id - kGfxCommandFirst];
}
