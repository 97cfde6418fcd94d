#pragma once

#include "runtime/Settings.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace lw::qt {

// The settings in an INI file through QSettings. A file that cannot be read or parsed is set
// aside as NAME.bad (replacing an older one) and the program starts from defaults; a file that
// cannot be written leaves the values in memory for this run. Each of these is said once.
class IniSettings : public MappedSettings {
public:
    explicit IniSettings(QString path, SettingsReport report = reportToErrorOutput);
    ~IniSettings() override;

    // $XDG_CONFIG_HOME/linewarden/linewarden.conf, ~/.config/... when it is unset or relative.
    static QString defaultPath();

    void setValue(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

    const QString& path() const { return path_; }

private:
    void open();
    void writeThrough();
    void reportOnce(const std::string& message);

    QString path_;
    SettingsReport report_;
    // Null when a bad file could not be set aside: it is never written over, the user may want
    // it back.
    std::unique_ptr<QSettings> store_;
    bool reported_ = false;
};

} // namespace lw::qt
