/*
 * Holds one model timer's toolkit id: start passes the current id back so a restart keeps it, and
 * stop and the destructor release it.
 */
#include "runtime/win32/Win32TimerPeer.h"

#include "runtime/win32/Win32Toolkit.h"

namespace lw::win32 {

Win32TimerPeer::Win32TimerPeer(Win32Toolkit& toolkit, forms::Timer& timer)
    : toolkit_(toolkit), timer_(timer) {}

Win32TimerPeer::~Win32TimerPeer() {
    stop();
}

void Win32TimerPeer::start(int intervalMs) {
    // If SetTimer fails, the toolkit answers 0, so running() then reports false.
    id_ = toolkit_.startTimer(timer_, intervalMs, id_);
}

void Win32TimerPeer::stop() {
    toolkit_.stopTimer(id_);
    id_ = 0;
}

} // namespace lw::win32
