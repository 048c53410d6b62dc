/*
 * Formats printf-style text to standard output after offering it to one process-wide hook. The
 * variadic functions and the long-text splitter all end in PrintConsoleLevel, which calls the hook
 * and does the writing. The hook pointer is atomic, so it can be swapped while other threads
 * print.
 */
#include "Runtime/Logging/ConsolePrint.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<ConsolePrintHook> g_ConsolePrintHook{nullptr};

constexpr int kDefaultLongTextPiece = 1023;

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
}

void SetConsolePrintHook(ConsolePrintHook hook)
{
    g_ConsolePrintHook.store(hook, std::memory_order_release);
}

ConsolePrintHook GetConsolePrintHook()
{
    return g_ConsolePrintHook.load(std::memory_order_acquire);
}

void PrintConsoleLevel(int level, const char* format, va_list args)
{
    ConsolePrintHook hook = GetConsolePrintHook();
    if (hook != nullptr)
    {
        // Reading a va_list uses it up, so the hook gets its own copy and args stays fresh for
        // vfprintf below.
        va_list hookArgs;
        va_copy(hookArgs, args);
        bool alsoPrint = hook(level, format, hookArgs);
        va_end(hookArgs);
        if (!alsoPrint)
            return;
    }
    FILE* console = stdout;
    if (console == nullptr)
        return;
    std::vfprintf(console, format, args);
    std::fflush(console);
}

void PrintConsoleLevelFormat(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleLevel(level, format, args);
    va_end(args);
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleLevel(kConsoleLevelPrint, format, args);
    va_end(args);
}

void PrintLongTextInLines(const char* text, int maxLength)
{
    if (text == nullptr)
        return;
    size_t limit = maxLength < 0 ? kDefaultLongTextPiece : static_cast<size_t>(maxLength);
    if (limit == 0)
        limit = kDefaultLongTextPiece; // a zero-length piece would never advance

    char stackPiece[kDefaultLongTextPiece + 1];
    char* pieceBuffer = stackPiece;
    if (limit > kDefaultLongTextPiece)
    {
        // Only limits above 1023 need the heap; if that allocation fails, nothing is printed.
        pieceBuffer = static_cast<char*>(ORVAN_MALLOC_NULL(kMemTempAlloc, limit + 1));
        if (pieceBuffer == nullptr)
            return;
    }

    const char* cursor = text;
    while (IsLineBreak(*cursor))
        ++cursor;
    while (*cursor != '\0')
    {
        size_t run = std::strcspn(cursor, "\r\n");
        // With a limit of 4, "abcdefghij" followed by two line feeds and "k" prints as abcd, efgh,
        // ij and k: a run of line breaks counts as one, so blank lines vanish.
        size_t piece = run > limit ? limit : run;
        std::memcpy(pieceBuffer, cursor, piece);
        pieceBuffer[piece] = '\0';
        PrintConsole("%s\n", pieceBuffer);
        cursor += piece;
        // False after a cut inside a line; the rest of that line then supplies the next piece.
        if (piece == run)
        {
            while (IsLineBreak(*cursor))
                ++cursor;
        }
    }
    if (pieceBuffer != stackPiece)
        ORVAN_FREE(kMemTempAlloc, pieceBuffer);
}
