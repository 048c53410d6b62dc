#include "Classes/DeviceGeneration.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
enum class Match
{
    Equal,
    Prefix,
};

// n is the number after the comma of the model ("iPad4,7" -> 7).
using GenerationRule = int (*)(int n);

struct GenerationEntry
{
    const char* model;
    Match match;
    GenerationRule rule;
};

template <int Generation>
int Fixed(int)
{
    return Generation;
}

// Checked in order; the first match wins, so the longer prefixes of a family come first.
const GenerationEntry kGenerationTable[] = {
    {"iPhone2,1", Match::Equal, Fixed<3>},
    {"iPhone3,", Match::Prefix, Fixed<8>},
    {"iPhone4,", Match::Prefix, Fixed<11>},
    {"iPhone5,", Match::Prefix, [](int n) { return n < 3 ? 13 : 17; }},
    {"iPhone6,", Match::Prefix, Fixed<18>},
    {"iPhone7,2", Match::Prefix, Fixed<21>},
    {"iPhone7,1", Match::Prefix, Fixed<22>},
    {"iPhone8,1", Match::Prefix, Fixed<25>},
    {"iPhone8,2", Match::Prefix, Fixed<26>},
    {"iPhone8,4", Match::Prefix, Fixed<29>},
    {"iPhone9,1", Match::Prefix, Fixed<31>},
    {"iPhone9,3", Match::Prefix, Fixed<31>},
    {"iPhone9,2", Match::Prefix, Fixed<32>},
    {"iPhone9,4", Match::Prefix, Fixed<32>},
    {"iPhone10,1", Match::Prefix, Fixed<37>},
    {"iPhone10,4", Match::Prefix, Fixed<37>},
    {"iPhone10,2", Match::Prefix, Fixed<38>},
    {"iPhone10,5", Match::Prefix, Fixed<38>},
    {"iPhone10,3", Match::Prefix, Fixed<39>},
    {"iPhone10,6", Match::Prefix, Fixed<39>},
    {"iPhone11,8", Match::Prefix, Fixed<42>},
    {"iPhone11,2", Match::Prefix, Fixed<40>},
    {"iPhone11,4", Match::Prefix, Fixed<41>},
    {"iPhone11,6", Match::Prefix, Fixed<41>},
    {"iPod4,1", Match::Equal, Fixed<9>},
    {"iPod5,", Match::Prefix, Fixed<14>},
    {"iPod7,", Match::Prefix, Fixed<33>},
    {"iPad2,", Match::Prefix, [](int n) { return n < 5 ? 10 : 15; }},
    {"iPad3,", Match::Prefix, [](int n) { return n < 4 ? 12 : 16; }},
    {"iPad4,", Match::Prefix, [](int n) { return n <= 3 ? 19 : (n <= 6 ? 20 : 23); }},
    {"iPad5,", Match::Prefix, [](int n) { return n == 1 || n == 2 ? 28 : 24; }},
    {"iPad6,", Match::Prefix, [](int n) { return n == 7 || n == 8 ? 27 : (n == 3 || n == 4 ? 30 : 34); }},
    {"iPad7,", Match::Prefix, [](int n) { return n == 1 || n == 2 ? 35 : 36; }},
    {"iPad8,", Match::Prefix, [](int n) { return n >= 1 && n <= 4 ? 43 : 44; }},
    {"iPhone", Match::Prefix, Fixed<kDeviceGenerationOtherIPhone>},
    {"iPad", Match::Prefix, Fixed<kDeviceGenerationOtherIPad>},
    {"iPod", Match::Prefix, Fixed<kDeviceGenerationOtherIPod>},
};

struct DensityEntry
{
    float dpi;
    std::initializer_list<int> generations;
};

const DensityEntry kDensityTable[] = {
    {163.0f, {3, 15}},
    {132.0f, {10}},
    {264.0f, {12, 16, 19, 24, 27, 30, 34, 35, 36, 43, 44, kDeviceGenerationOtherIPad}},
    {326.0f, {8, 9, 11, 13, 14, 17, 18, 20, 21, 23, 25, 28, 29, 31, 33, 37, 42, kDeviceGenerationOtherIPhone,
              kDeviceGenerationOtherIPod}},
    {401.0f, {22, 26, 32, 38}},
    {458.0f, {39, 40, 41}},
};

int NumberAfterComma(const char* model)
{
    const char* comma = std::strchr(model, ',');
    return comma ? std::atoi(comma + 1) : 0;
}
}

int DeviceGenerationForModel(const char* hardwareModel)
{
    if (hardwareModel == nullptr)
        return kDeviceGenerationUnknown;
    for (const GenerationEntry& entry : kGenerationTable)
    {
        const bool matches = entry.match == Match::Equal
                                 ? std::strcmp(hardwareModel, entry.model) == 0
                                 : std::strncmp(hardwareModel, entry.model, std::strlen(entry.model)) == 0;
        if (matches)
            return entry.rule(NumberAfterComma(hardwareModel));
    }
    return kDeviceGenerationUnknown;
}

float DeviceDPIForGeneration(int generation)
{
    for (const DensityEntry& entry : kDensityTable)
        if (std::ranges::find(entry.generations, generation) != entry.generations.end())
            return entry.dpi;
    return 0.0f;
}

int DeviceOrientationMaskForGeneration(int generation)
{
    // That model has no upside-down portrait.
    return generation == 39 ? 26 : 30;
}

bool DeviceGenerationHasStylus(int generation)
{
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}
