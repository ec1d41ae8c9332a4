/*
 * Formats trace lines and stamps them with the time since Trace_Start_Clock, which has to run
 * before the first line for the stamps to be relative to the start.
 */
#include "trace.h"

#if defined(M47_TRACE) && M47_TRACE

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace m47::win32 {

namespace {
LARGE_INTEGER g_start{};
}

void Trace_Start_Clock() { QueryPerformanceCounter(&g_start); }

void Trace_Line(const char* format, ...) {
    LARGE_INTEGER now{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const double ms = 1000.0 * static_cast<double>(now.QuadPart - g_start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    char line[512];
    const int head = std::snprintf(line, sizeof line, "m47: %.0f ", ms);
    std::va_list args;
    va_start(args, format);
    // The text follows the stamp in the same buffer and is cut, still terminated, when it does not
    // fit.
    std::vsnprintf(line + head, sizeof line - static_cast<std::size_t>(head), format, args);
    va_end(args);
    OutputDebugStringA(line);
}

}  // namespace m47::win32

#endif
