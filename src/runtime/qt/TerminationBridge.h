#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace lw::qt {

// Brings SIGTERM (a logout, a service manager, kill) into the event loop, where the program can
// close its windows as their close boxes would. A signal handler may do next to nothing, hence a
// pair of sockets: the handler writes a byte, the event loop reads it and runs the callback.
// POSIX only; one bridge at a time.
class TerminationBridge {
public:
    explicit TerminationBridge(std::function<void()> onTerminate);
    TerminationBridge(const TerminationBridge&) = delete;
    TerminationBridge& operator=(const TerminationBridge&) = delete;
    // Gives SIGTERM its default action back.
    ~TerminationBridge();

    // False when the signal could not be watched: its default action then stays.
    bool active() const { return notifier_ != nullptr; }

private:
    std::function<void()> onTerminate_;
    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lw::qt
