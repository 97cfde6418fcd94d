#include "runtime/qt/QtProgramLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace lw::qt {

void QtProgramLauncher::openUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw LaunchError("not a web address: " + url);
    }
    if (!QDesktopServices::openUrl(address)) {
        throw LaunchError("no program could open " + url);
    }
}

} // namespace lw::qt
