// The program exports all its symbols so that stack frames can be named, which makes each dladdr a walk over
// tens of thousands of them; a log's stack is symbolized frame by frame. The program's exported symbols are
// read once from its GNU hash table, with the same entries and the same match rule dladdr applies, and kept
// sorted by start. Addresses outside the program's loaded segments still go to dladdr.
#include "Zorbel/FunctionStarts.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorbel {
namespace {

struct SymbolSpan {
    uintptr_t start;
    uintptr_t end;  // one past the last address it holds; start + 1 for a symbol that only matches its own start
};

struct LoadedRange {
    uintptr_t low;
    uintptr_t high;
};

struct ProgramSymbolTable {
    std::vector<LoadedRange> segments;
    std::vector<SymbolSpan> spans;     // by start
    std::vector<uintptr_t> reachBefore;  // the largest end among spans[0..i]
    bool usable = false;
};

// The dynamic section's addresses are relocated in place by the loader on most targets, not on all.
uintptr_t LoadedAddress(uintptr_t value, uintptr_t base) {
    return value < base ? value + base : value;
}

// By start, a byte of the offset from the lowest start at a time: the tens of thousands of starts span only the
// program's image, so a few passes order them in a fraction of a comparison sort's time. Equal starts keep their
// order, which no lookup can tell apart.
void SortByStart(std::vector<SymbolSpan>& spans) {
    if (spans.empty()) return;
    uintptr_t lowest = spans.front().start, highest = lowest;
    for (const SymbolSpan& span : spans) {
        lowest = std::min(lowest, span.start);
        highest = std::max(highest, span.start);
    }
    std::vector<SymbolSpan> sorted(spans.size());
    for (unsigned shift = 0; shift < sizeof(uintptr_t) * 8 && ((highest - lowest) >> shift) != 0; shift += 8) {
        size_t counts[257] = {};
        for (const SymbolSpan& span : spans) ++counts[((span.start - lowest) >> shift & 0xff) + 1];
        for (size_t digit = 1; digit < 257; ++digit) counts[digit] += counts[digit - 1];
        for (const SymbolSpan& span : spans) sorted[counts[(span.start - lowest) >> shift & 0xff]++] = span;
        spans.swap(sorted);
    }
}

struct ProgramSearch {
    ProgramSymbolTable* table;
};

int ReadProgramSymbols(dl_phdr_info* info, size_t, void* data) {
    ProgramSymbolTable& table = *static_cast<ProgramSearch*>(data)->table;
    const uintptr_t base = info->dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD)
            table.segments.push_back({base + header.p_vaddr, base + header.p_vaddr + header.p_memsz});
        else if (header.p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(base + header.p_vaddr);
    }
    if (dynamic == nullptr) return 1;
    const ElfW(Sym)* symbols = nullptr;
    const uint32_t* gnuHash = nullptr;
    uintptr_t stringsSize = 0;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_SYMTAB) symbols = reinterpret_cast<const ElfW(Sym)*>(LoadedAddress(d->d_un.d_ptr, base));
        else if (d->d_tag == DT_GNU_HASH) gnuHash = reinterpret_cast<const uint32_t*>(LoadedAddress(d->d_un.d_ptr, base));
        else if (d->d_tag == DT_STRSZ) stringsSize = d->d_un.d_val;
    }
    // Without a GNU hash table dladdr walks another list; leave such a program to dladdr.
    if (symbols == nullptr || gnuHash == nullptr) return 1;
    const uint32_t bucketCount = gnuHash[0];
    const uint32_t firstHashed = gnuHash[1];
    const uint32_t bloomWords = gnuHash[2];
    const uint32_t* buckets = reinterpret_cast<const uint32_t*>(reinterpret_cast<const ElfW(Addr)*>(gnuHash + 4) + bloomWords);
    const uint32_t* chainZero = buckets + bucketCount - firstHashed;
    for (uint32_t bucket = 0; bucket < bucketCount; ++bucket) {
        uint32_t index = buckets[bucket];
        if (index == 0) continue;
        const uint32_t* hash = &chainZero[index];
        do {
            const ElfW(Sym)& s = symbols[index];
            if ((s.st_shndx != SHN_UNDEF || s.st_value != 0) && s.st_shndx != SHN_ABS
                && ELF64_ST_TYPE(s.st_info) != STT_TLS && s.st_name < stringsSize) {
                const uintptr_t start = base + s.st_value;
                const bool exactOnly = s.st_shndx == SHN_UNDEF || s.st_size == 0;
                table.spans.push_back({start, exactOnly ? start + 1 : start + s.st_size});
            }
            ++index;
        } while ((*hash++ & 1u) == 0);
    }
    SortByStart(table.spans);
    table.reachBefore.reserve(table.spans.size());
    uintptr_t reach = 0;
    for (const SymbolSpan& span : table.spans) table.reachBefore.push_back(reach = std::max(reach, span.end));
    table.usable = true;
    return 1;  // the first entry is the program itself
}

const ProgramSymbolTable& ProgramSymbols() {
    static const ProgramSymbolTable* table = [] {
        auto* t = new ProgramSymbolTable;
        ProgramSearch search{t};
        dl_iterate_phdr(&ReadProgramSymbols, &search);
        return t;
    }();
    return *table;
}

bool InProgram(const ProgramSymbolTable& table, uintptr_t address) {
    for (const LoadedRange& r : table.segments)
        if (address >= r.low && address < r.high) return true;
    return false;
}

}  // namespace

const void* ContainingSymbolStart(const void* address) {
    const ProgramSymbolTable& table = ProgramSymbols();
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    if (!table.usable || !InProgram(table, a)) {
        Dl_info info{};
        return dladdr(address, &info) ? info.dli_saddr : nullptr;
    }
    // The last span starting at or before the address, then back while an earlier span could still reach it:
    // the first that holds the address has the highest start, as dladdr picks.
    auto after = std::upper_bound(table.spans.begin(), table.spans.end(), a,
                                  [](uintptr_t value, const SymbolSpan& span) { return value < span.start; });
    for (size_t i = static_cast<size_t>(after - table.spans.begin()); i-- > 0;) {
        if (table.reachBefore[i] <= a) break;
        if (a < table.spans[i].end) return reinterpret_cast<const void*>(table.spans[i].start);
    }
    return nullptr;
}

}  // namespace zorbel
