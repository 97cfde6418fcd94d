/*
 * Backs MappedSettings with an INI file through QSettings. open() loads every key into the
 * in-memory map once, or sets a bad file aside and starts empty. Each change the map accepts is
 * written through and synced. Problems go through reportOnce, so at most one message is given in a
 * run.
 */
#include "runtime/qt/IniSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace lw::qt {

namespace {

QString qKey(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

std::string text(const QString& s) {
    return s.toStdString();
}

} // namespace

IniSettings::IniSettings(QString path, SettingsReport report)
    : path_(std::move(path)), report_(std::move(report)) {
    open();
}

IniSettings::~IniSettings() = default;

QString IniSettings::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + "/.config";
    }
    return base + "/linewarden/linewarden.conf";
}

void IniSettings::open() {
    const QFileInfo file(path_);
    QString problem;
    // A missing file is not a problem; the store then starts empty.
    if (file.exists()) {
        QFile probe(path_);
        if (!file.isFile() || !probe.open(QIODevice::ReadOnly)) {
            problem = "cannot be read";
        }
    }
    if (problem.isEmpty()) {
        store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
        if (store_->status() == QSettings::FormatError) {
            problem = "cannot be parsed";
        } else if (store_->status() == QSettings::AccessError && file.exists()) {
            problem = "cannot be read";
        }
    }
    if (problem.isEmpty()) {
        // Every value is kept as text.
        for (const QString& key : store_->allKeys()) {
            values_[text(key)] = text(store_->value(key).toString());
        }
        return;
    }

    // Nothing of a bad file is taken, not even what parsed: half a store is worse than none.
    store_.reset();
    const QString aside = path_ + ".bad";
    // Replace an older bad file: the newest one is the one the user may want to look at.
    if (QFileInfo::exists(aside) && !QFileInfo(aside).isDir()) {
        QFile::remove(aside);
    }
    // A fresh store opens at the path only when the file was moved aside; otherwise store_ stays
    // null and changes live in memory only.
    if (QDir().rename(path_, aside)) {
        reportOnce(text("the settings in " + path_ + " " + problem + "; starting with defaults, " +
                        "the old file is kept as " + aside));
        store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    } else {
        reportOnce(text("the settings in " + path_ + " " + problem +
                        " nor be set aside; starting with defaults, settings will not be kept"));
    }
}

void IniSettings::setValue(std::string_view key, std::string_view value) {
    // store() decides whether the value changed; only then, and only with a store, is the file
    // written.
    if (store(key, value) && store_) {
        store_->setValue(qKey(key), qKey(value));
        writeThrough();
    }
}

void IniSettings::remove(std::string_view key) {
    // Nothing is written when the key was absent.
    if (erase(key) != Erased::Nothing && store_) {
        store_->remove(qKey(key));
        writeThrough();
    }
}

void IniSettings::writeThrough() {
    store_->sync();
    // A failed sync is reported once; the value stays in memory.
    if (store_->status() == QSettings::AccessError) {
        reportOnce(text("cannot write the settings to " + path_ +
                        "; lineWarden works on, but settings will not be kept"));
    }
}

void IniSettings::reportOnce(const std::string& message) {
    if (reported_) {
        return;
    }
    reported_ = true;
    if (report_) {
        report_(message);
    }
}

} // namespace lw::qt
