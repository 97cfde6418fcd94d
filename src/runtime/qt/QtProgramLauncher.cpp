/*
 * Checks that a string is an absolute http or https address, then hands it to a browser opener:
 * xdg-open on an X11 or Wayland session, otherwise Qt's desktop services. The opener runs as a
 * child QProcess parented to running_. Its failure to start, or any exit other than a normal one
 * with status 0, goes to the callback from lateFailure() later, from the event loop, instead of
 * being thrown.
 */
#include "runtime/qt/QtProgramLauncher.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <string>

namespace lw::qt {

namespace {

QString desktopOpener() {
    // Headless platforms (offscreen, minimal) have no browser to hand a page to.
    const QString platform = QGuiApplication::platformName();
    // Any other platform gets an empty opener, so openUrl falls back to QDesktopServices.
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
        return {};
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

QtProgramLauncher::QtProgramLauncher() : QtProgramLauncher(desktopOpener()) {}

QtProgramLauncher::QtProgramLauncher(QString opener)
    : opener_(std::move(opener)), running_(std::make_unique<QObject>()) {}

QtProgramLauncher::~QtProgramLauncher() = default;

void QtProgramLauncher::openUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A valid URL without a host, such as "http:page", is rejected too.
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw LaunchError("not a web address: " + url);
    }
    if (!opener_.isEmpty()) {
        // Fully encoded, the address reaches the opener as one percent-encoded argument.
        startOpener(address.toString(QUrl::FullyEncoded));
        return;
    }
    if (!QDesktopServices::openUrl(address)) {
        throw LaunchError("no program could open " + url);
    }
}

void QtProgramLauncher::startOpener(const QString& url) {
    auto* opener = new QProcess(running_.get());
    // The browser it starts may write to the terminal; nobody reads a pipe here, and a full one
    // would stop it.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setInputChannelMode(QProcess::ForwardedInputChannel);
    const LateFailure failed = lateFailure();
    // The process is deleted later, not at once, because it is the one emitting the signal.
    const auto report = [opener, failed](const std::string& why) {
        opener->deleteLater();
        if (failed) {
            failed(why);
        }
    };
    // Either signal ends the launch: a failed start arrives as errorOccurred alone.
    QObject::connect(opener, &QProcess::errorOccurred, running_.get(),
                     [opener, report](QProcess::ProcessError error) {
                         // Other errors are left to finished, which still arrives for them, for
                         // example after a crash.
                         if (error == QProcess::FailedToStart) {
                             report("the opener could not be started: " +
                                    opener->errorString().toStdString());
                         }
                     });
    QObject::connect(opener, &QProcess::finished, running_.get(),
                     [opener, report](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode == 0) {
                             opener->deleteLater();
                             return;
                         }
                         report(status == QProcess::NormalExit
                                    ? "the opener ended with status " + std::to_string(exitCode)
                                    : std::string("the opener crashed"));
                     });
    // The address goes as an argument list to the program itself, so no shell parses it.
    opener->start(opener_, {url});
}

} // namespace lw::qt
