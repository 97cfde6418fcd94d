#include "ProgramIcon.h"
#include "adapters/PlatformIpHelper.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorContext.h"
#include "runtime/CommandLine.h"
#include "runtime/PlatformChoice.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/LocaleNumberSettings.h"
#include "runtime/qt/QtMessageBox.h"
#include "runtime/qt/QtProgramLauncher.h"
#include "runtime/qt/QtToolkit.h"
#include "runtime/qt/SystemClock.h"

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kNoDisplay = "lineWarden needs a graphical desktop: no display was found\n";

[[noreturn]] void exitWithoutDisplay() {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// On Wayland the monitor windows can place themselves and stay on top only through XWayland.
// True when they run natively there, which the user is told once the display is known to work.
bool choosePlatformForSession() {
    const lw::PlatformChoice choice =
        lw::choosePlatform({environment("QT_QPA_PLATFORM"), environment("XDG_SESSION_TYPE"),
                            environment("WAYLAND_DISPLAY"), environment("DISPLAY")});
    if (!choice.platform.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice.platform));
    }
    return choice.compositorPlacesWindows;
}

// The platforms Qt will try, in its order: QT_QPA_PLATFORM's list, else the desktop session's.
std::vector<std::string> candidatePlatforms() {
    std::vector<std::string> names;
    const std::string requested = environment("QT_QPA_PLATFORM");
    if (requested.empty()) {
#ifdef _WIN32
        names.emplace_back("windows"); // the desktop a Windows program runs on is always there
        return names;
#endif
        if (environment("XDG_SESSION_TYPE") == "wayland") {
            names.emplace_back("wayland");
        }
        names.emplace_back("xcb");
        return names;
    }
    std::string_view rest = requested;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        entry = entry.substr(0, entry.find(':')); // drop the platform's options
        if (!entry.empty()) {
            names.emplace_back(entry);
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return names;
}

// Whether one of the platforms can find the display it needs; the ones that draw into memory or
// onto the framebuffer need none.
bool displayAvailable() {
    for (const std::string& platform : candidatePlatforms()) {
        if (platform == "xcb") {
            if (!environment("DISPLAY").empty()) {
                return true;
            }
        } else if (platform.starts_with("wayland")) {
            if (!environment("WAYLAND_DISPLAY").empty()) {
                return true;
            }
        } else {
            return true;
        }
    }
    return false;
}

// While QApplication starts, a display that is named but cannot be opened ends in qFatal and an
// abort. Catch that and leave with the one line instead; anything else said meanwhile is passed
// on once the start has succeeded.
std::vector<std::pair<QtMsgType, QString>>* startupMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

void startupHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    (void)context;
    if (type == QtFatalMsg) {
        exitWithoutDisplay();
    }
    if (startupMessages != nullptr) {
        startupMessages->emplace_back(type, text);
    }
}

#ifndef _WIN32
// SIGTERM (a logout, a service manager, kill) closes the launcher through the event loop as its
// close box would, so every window unloads and Qt cleans up. A signal handler may do next to
// nothing, hence the pair of sockets: the handler writes a byte, the event loop reads it.
int terminationSockets[2] = {-1, -1};

void onTerminationSignal(int /*signal*/) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationSockets[1], &byte, 1);
}

// Null when the signal cannot be watched: its default action then stays.
std::unique_ptr<QSocketNotifier> closeOnTermination(const std::shared_ptr<lw::frmMenu>& launcher,
                                                    bool& terminated) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, terminationSockets) !=
        0) {
        return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(terminationSockets[0], QSocketNotifier::Read);
    const std::weak_ptr<lw::frmMenu> weakLauncher = launcher;
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [weakLauncher, &terminated] {
        char byte = 0;
        while (::read(terminationSockets[0], &byte, 1) > 0) {
        }
        terminated = true;
        if (const auto menu = weakLauncher.lock()) {
            menu->unload();
        }
        // Whatever still stands (a window outside the launcher's set) must not outlive the signal.
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        return nullptr;
    }
    return notifier;
}
#endif

} // namespace

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered without a display and start nothing.
    if (const auto status = lw::handleCommandLine(argc, argv)) {
        return *status;
    }
#ifndef _WIN32
    const bool compositorPlacesWindows = choosePlatformForSession();
#else
    const bool compositorPlacesWindows = false;
#endif
    if (!displayAvailable()) {
        exitWithoutDisplay();
    }
    QCoreApplication::setApplicationName("lineWarden");
    QCoreApplication::setApplicationVersion(LINEWARDEN_VERSION_TEXT);

    std::vector<std::pair<QtMsgType, QString>> said;
    startupMessages = &said;
    previousHandler = qInstallMessageHandler(startupHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    startupMessages = nullptr;
    for (const auto& [type, text] : said) {
        qt_message_output(type, QMessageLogContext(), text);
    }
    if (compositorPlacesWindows) {
        std::fputs(lw::kCompositorPlacesWindows, stderr);
    }
    QApplication::setWindowIcon(programIcon());

    lw::qt::QtToolkit toolkit;
    lw::forms::FormRuntime runtime{&toolkit};
    lw::qt::QtMessageBox messages;
    lw::qt::QtProgramLauncher programs;
    lw::qt::SystemClock clock;
    const auto ipHelper = lw::makePlatformIpHelper();
    lw::MonitorContext context{runtime, *ipHelper, messages, clock,
                               lw::qt::numberSettingsFromLocale(QLocale::system())};

    const auto launcher = std::make_shared<lw::frmMenu>(context, programs);
    bool terminated = false;
#ifndef _WIN32
    const auto termination = closeOnTermination(launcher, terminated);
#endif
    launcher->show();
    // quit() does nothing before the event loop runs: a program that ended while it started
    // must not enter it.
    if (runtime.ended() || terminated) {
        return 0;
    }
    return QApplication::exec();
}
