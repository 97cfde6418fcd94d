#include "runtime/qt/QtStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace lw::qt {

namespace {

// The windows were laid out for a narrow UI font: at 8.25 pt and 96 DPI (11 px) its average
// character is 5 px wide. Desktop fonts at the same size run wider and would wrap or clip fixed-
// size captions, so they are condensed until their average width is no wider, to at most 70 %.
void condenseToLayoutWidth(QFont& font) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    const double emPixels = font.pointSizeF() * dpi / 72.0;
    const double target = emPixels * 5.0 / 11.0;
    for (int stretch = 100; stretch >= 70; stretch -= 2) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).averageCharWidth() <= target + 0.01) {
            return;
        }
    }
}

} // namespace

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
    // A widget takes whatever its font leaves open from its parent's: say the stretch outright, or
    // a monospace label would inherit the condensing of the UI font around it.
    result.setStretch(QFont::Unstretched);
    if (font.family == "MS Sans Serif" && result.pointSizeF() > 0) {
        condenseToLayoutWidth(result);
    }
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
