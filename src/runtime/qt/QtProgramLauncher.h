#pragma once

#include "runtime/ProgramLauncher.h"

#include <QObject>
#include <QString>
#include <memory>

namespace lw::qt {

// Opens a web page with the desktop's URL handler, never through a shell. Only absolute http and
// https addresses are opened; anything else (a file, another scheme, text that is no address)
// throws LaunchError without starting anything, as does a handler that fails to start.
//
// On an X11 or Wayland desktop the page goes to the opener program (xdg-open) as one argument.
// Its exit status is watched from the event loop, never waited for: an opener that finds no
// browser ends with an error, and that is reported as a late failure.
class QtProgramLauncher : public ProgramLauncher {
public:
    // The desktop's opener where there is one, else Qt's own URL services.
    QtProgramLauncher();
    // Always this opener program (a path or a name on the PATH).
    explicit QtProgramLauncher(QString opener);
    ~QtProgramLauncher() override;

    void openUrl(const std::string& url) override;

private:
    void startOpener(const QString& url);

    QString opener_;
    // Parent of the running openers: they and their signals go with this launcher.
    std::unique_ptr<QObject> running_;
};

} // namespace lw::qt
