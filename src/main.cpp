#include "ProgramIcon.h"
#include "adapters/PlatformIpHelper.h"
#include "app/Program.h"
#include "runtime/CommandLine.h"
#include "runtime/DisplayProbe.h"
#include "runtime/PlatformChoice.h"
#ifndef _WIN32
#include "runtime/XdgAutostart.h"
#include "runtime/qt/X11FullScreenWatch.h"
#endif
#include "runtime/qt/IniSettings.h"
#include "runtime/qt/LocaleNumberSettings.h"
#include "runtime/qt/QtMessageBox.h"
#include "runtime/qt/QtProgramLauncher.h"
#include "runtime/qt/QtScreenAreas.h"
#include "runtime/qt/QtToolkit.h"
#include "runtime/qt/SystemClock.h"
#ifndef _WIN32
#include "runtime/qt/TerminationBridge.h"
#endif

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void exitWithoutDisplay() {
    std::fputs(lw::kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// While QApplication starts, a display that is named but cannot be opened ends in qFatal and an
// abort. Catch that and leave with the one line instead; anything else said meanwhile is passed
// on once the start has succeeded.
std::vector<std::pair<QtMsgType, QString>>* startupMessages = nullptr;

void startupHandler(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    if (type == QtFatalMsg) {
        exitWithoutDisplay();
    }
    if (startupMessages != nullptr) {
        startupMessages->emplace_back(type, text);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered without a display and start nothing.
    if (const auto status = lw::handleCommandLine(argc, argv)) {
        return *status;
    }
#ifndef _WIN32
    // On Wayland the monitor windows can place themselves and stay on top only through XWayland.
    const lw::PlatformChoice choice =
        lw::choosePlatform({environment("QT_QPA_PLATFORM"), environment("XDG_SESSION_TYPE"),
                            environment("WAYLAND_DISPLAY"), environment("DISPLAY")});
    if (!choice.platform.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice.platform));
    }
    if (!lw::displayAvailable({environment("QT_QPA_PLATFORM"), environment("XDG_SESSION_TYPE"),
                               environment("WAYLAND_DISPLAY"), environment("DISPLAY")})) {
        exitWithoutDisplay();
    }
#else
    const lw::PlatformChoice choice; // the desktop a Windows program runs on is always there
#endif
    QCoreApplication::setApplicationName("lineWarden");
    QCoreApplication::setApplicationVersion(LINEWARDEN_VERSION_TEXT);

    std::vector<std::pair<QtMsgType, QString>> said;
    startupMessages = &said;
    const QtMessageHandler previousHandler = qInstallMessageHandler(startupHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    startupMessages = nullptr;
    for (const auto& [type, text] : said) {
        qt_message_output(type, QMessageLogContext(), text);
    }
    if (choice.compositorPlacesWindows) {
        std::fputs(lw::kCompositorPlacesWindows, stderr);
    }
    QApplication::setWindowIcon(programIcon());

    lw::qt::QtToolkit toolkit;
    lw::qt::QtMessageBox messages;
    lw::qt::QtProgramLauncher programs;
    lw::qt::SystemClock clock;
    lw::qt::IniSettings settings(lw::qt::IniSettings::defaultPath());
    const lw::qt::QtScreenAreas screens(toolkit);
    lw::ProgramServices services{
        &toolkit,  messages, programs, clock, lw::qt::numberSettingsFromLocale(QLocale::system()),
        &settings, &screens};
#ifndef _WIN32
    // The program that runs now, its links resolved: what the desktop must start at login.
    std::optional<lw::XdgAutostart> autostart;
    if (const auto configHome = lw::XdgAutostart::configHomeFromEnvironment()) {
        autostart.emplace(*configHome, QCoreApplication::applicationFilePath().toStdString());
        services.loginStart = &*autostart;
    }
    lw::qt::X11FullScreenWatch fullScreen(toolkit);
    services.fullScreen = &fullScreen;
#endif
    lw::Program program(services, lw::makePlatformIpHelper());

    bool terminated = false;
#ifndef _WIN32
    const lw::qt::TerminationBridge termination([&program, &terminated] {
        terminated = true;
        program.close();
        // Whatever still stands (a window outside the launcher's set) must not outlive the signal.
        QCoreApplication::quit();
    });
#endif
    program.start();
    // quit() does nothing before the event loop runs: a program that ended while it started
    // must not enter it.
    if (program.ended() || terminated) {
        return 0;
    }
    return QApplication::exec();
}
