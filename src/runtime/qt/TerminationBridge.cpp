/*
 * Turns SIGTERM into a callback on the Qt event loop through a nonblocking socket pair. The
 * handler writes one byte to the write end, and a QSocketNotifier on the read end drains it and
 * runs onTerminate_. The bridge is active only once the pair, the handler and the notifier are all
 * set up, and the destructor restores the default action before it closes the sockets.
 */
#include "runtime/qt/TerminationBridge.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lw::qt {

namespace {

// The write end for the handler; a signal handler can reach nothing but globals.
volatile int writeEnd = -1;

void onTerminationSignal(int /*signal*/) {
    const char byte = 1;
    // write() is async-signal-safe. On a full nonblocking socket the byte is dropped, which is
    // harmless because an unread byte is already waiting to wake the notifier.
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
}

} // namespace

TerminationBridge::TerminationBridge(std::function<void()> onTerminate)
    : onTerminate_(std::move(onTerminate)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) {
        sockets_[0] = sockets_[1] = -1;
        return;
    }
    auto notifier = std::make_unique<QSocketNotifier>(sockets_[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        // Reads until the socket is empty, so signals that arrive before one wake-up run the
        // callback once and leave nothing to trigger the notifier again.
        while (::read(sockets_[0], &byte, 1) > 0) {
        }
        onTerminate_();
    });
    writeEnd = sockets_[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        writeEnd = -1;
        return;
    }
    notifier_ = std::move(notifier);
}

TerminationBridge::~TerminationBridge() {
    if (notifier_ != nullptr) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        writeEnd = -1;
    }
    notifier_.reset();
    for (int& socket : sockets_) {
        if (socket >= 0) {
            ::close(socket);
            socket = -1;
        }
    }
}

} // namespace lw::qt
