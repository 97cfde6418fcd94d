#pragma once

#include <string_view>

namespace lw {

// Diagnostic traces of failures the program deliberately passes over (a window that unloads
// itself, a read that is retried later), so that a window that vanished can be explained. Off by
// default; LINEWARDEN_TRACE=1 (any value but empty or "0") writes one line per event to stderr:
// "lineWarden <category>: <message>". Categories name the part of the program, e.g. "lw.monitor".
bool traceEnabled();
void trace(std::string_view category, std::string_view message);

} // namespace lw
