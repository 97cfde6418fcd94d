#pragma once

#include <string>
#include <utility>

namespace lw::test {

// A network namespace of the test's own, named after the process so that parallel runs do not
// meet, and removed (with every link in it) when the object goes, also when a test fails.
class TestNamespace {
public:
    explicit TestNamespace(const std::string& role);
    ~TestNamespace();
    TestNamespace(const TestNamespace&) = delete;
    TestNamespace& operator=(const TestNamespace&) = delete;

    bool created() const { return created_; }
    const std::string& name() const { return name_; }

    // Runs `ip -n NAME ARGS`; true when it succeeded.
    bool ip(const std::string& args) const;
    // Runs a shell command inside the namespace (with its own sysfs) and gives its output.
    std::string output(const std::string& command) const;

    // Runs `work` on the calling thread while that thread is inside the namespace; everything
    // made there (sockets above all) belongs to the namespace.
    template <typename Work> auto inside(Work&& work) const {
        const Entered entered(*this);
        return std::forward<Work>(work)();
    }

private:
    class Entered {
    public:
        explicit Entered(const TestNamespace& target);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;

    private:
        int home_ = -1;
    };

    std::string name_;
    bool created_ = false;
};

// Runs a shell command; true when it exits with 0.
bool run(const std::string& command);
// Runs a shell command and gives what it wrote to its standard output.
std::string outputOf(const std::string& command);

} // namespace lw::test
