// Trace lines of the test build: each one goes to the debugger through OutputDebugStringA
// (under Wine, WINEDEBUG=+debugstr prints them on standard error), headed by the
// milliseconds since the program started. The end-to-end tests read the display lines,
// the layout and the exit steps from them. The shipped build is compiled without
// M47_TRACE and contains no trace code at all.
#pragma once

#if defined(M47_TRACE) && M47_TRACE

namespace m47::win32 {
void Trace_Start_Clock();
void Trace_Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace m47::win32

#define M47_TRACE_START() ::m47::win32::Trace_Start_Clock()
#define M47_TRACE_LINE(...) ::m47::win32::Trace_Line(__VA_ARGS__)

#else

#define M47_TRACE_START() ((void)0)
#define M47_TRACE_LINE(...) ((void)0)

#endif
