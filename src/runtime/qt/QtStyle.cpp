#include "runtime/qt/QtStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace lw::qt {

QFont qtFont(const forms::Font& font) {
    QFont result;
    bool bold = font.bold;
    if (font.family == "MS Sans Serif") {
        result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    } else if (font.family == "Terminal") {
        result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        result.setStyleHint(QFont::Monospace);
        bold = true;
    } else {
        result = QFont(QString::fromStdString(font.family));
    }
    if (font.pointSize > 0) {
        result.setPointSizeF(font.pointSize);
    }
    result.setBold(bold);
    return result;
}

QColor qtColor(const forms::Color& color) {
    if (color.kind == forms::Color::Kind::Rgb) {
        return QColor(color.red, color.green, color.blue);
    }
    const QPalette palette = QApplication::palette();
    switch (color.role) {
    case forms::SystemColor::InactiveCaption:
        return palette.color(QPalette::Inactive, QPalette::Mid);
    case forms::SystemColor::MenuText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case forms::SystemColor::Window:
        return palette.color(QPalette::Active, QPalette::Base);
    case forms::SystemColor::WindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case forms::SystemColor::ButtonFace:
        return palette.color(QPalette::Active, QPalette::Button);
    }
    return palette.color(QPalette::Active, QPalette::Window);
}

Qt::WindowFlags windowFlagsFor(const forms::Form::Settings& settings) {
    Qt::WindowFlags flags = settings.showInTaskbar ? Qt::Window : Qt::Tool;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (settings.closeBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (settings.minimizeBox) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (settings.maximizeBox) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (settings.stayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

QString qtText(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

std::string modelText(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return result.toStdString();
}

} // namespace lw::qt
