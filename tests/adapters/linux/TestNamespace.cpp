/*
 * Runs shell commands and captures their output, and creates, enters and removes a per-process
 * network namespace through the `ip` tool and `setns`. `run` and `outputOf` go through the shell,
 * and `TestNamespace`'s constructor, destructor, `ip` and `output` build `ip netns` command lines
 * on top of them. `Entered` keeps a descriptor of the calling thread's own namespace, so the
 * thread can return to it once `inside` has run its work.
 */
#include "adapters/linux/TestNamespace.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace lw::test {

bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    // `std::system` gives -1 when no shell could be started, and a shell ended by a signal fails
    // `WIFEXITED`, so only a normal exit with status 0 counts as success.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string outputOf(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened yields an empty string, the same as a command that printed
    // nothing.
    if (pipe == nullptr) {
        return text;
    }
    std::array<char, 4096> chunk{};
    // `fread` returns 0 at end of output and also on a read error, so either one ends the loop and
    // keeps what was read so far.
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        text.append(chunk.data(), n);
    }
    pclose(pipe);
    return text;
}

TestNamespace::TestNamespace(const std::string& role)
    : name_("lwnl-" + std::to_string(getpid()) + "-" + role) {
    // If adding the namespace fails, the `&&` below skips the sysctl and `created_` stays false.
    created_ = run("ip netns add " + name_ + " 2>/dev/null");
    // IPv6 would send router and neighbour solicitations of its own on every link brought up,
    // moving the counters at times no test controls.
    created_ = created_ && run("ip netns exec " + name_ +
                               " sysctl -qw net.ipv6.conf.all.disable_ipv6=1"
                               " net.ipv6.conf.default.disable_ipv6=1 2>/dev/null");
}

TestNamespace::~TestNamespace() {
    run("ip netns del " + name_ + " 2>/dev/null");
}

bool TestNamespace::ip(const std::string& args) const {
    return run("ip -n " + name_ + " " + args);
}

std::string TestNamespace::output(const std::string& command) const {
    return outputOf("ip netns exec " + name_ + " sh -c '" + command + "'");
}

TestNamespace::Entered::Entered(const TestNamespace& target) {
    // `thread-self` rather than `self` is used because `setns` moves only the calling thread.
    home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int there = open(("/run/netns/" + target.name()).c_str(), O_RDONLY | O_CLOEXEC);
    // `setns` is tried only when both descriptors opened.
    const bool entered = home_ >= 0 && there >= 0 && setns(there, CLONE_NEWNET) == 0;
    // The target's descriptor is no longer needed once `setns` has run, whether it succeeded or
    // not.
    if (there >= 0) {
        close(there);
    }
    if (!entered) {
        if (home_ >= 0) {
            close(home_);
        }
        throw std::runtime_error("cannot enter network namespace " + target.name());
    }
}

TestNamespace::Entered::~Entered() {
    // A thread left in the test's namespace would run every later test in the wrong place.
    if (setns(home_, CLONE_NEWNET) != 0) {
        std::abort();
    }
    close(home_);
}

} // namespace lw::test
