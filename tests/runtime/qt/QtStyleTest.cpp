/*
 * Checks that qtFont keeps a layout font's size and weight and narrows it so its average character
 * is at most 5.01 pixels wide at 96 dpi.
 */
#include "runtime/qt/QtStyle.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace lw::qt {
namespace {

TEST(QtStyleFonts, UiFontIsCondensedToTheLayoutWidth) {
    ASSERT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), 96);
    const QFont ui = qtFont(forms::Font{"MS Sans Serif", 8.25, true});
    EXPECT_DOUBLE_EQ(ui.pointSizeF(), 8.25);
    EXPECT_TRUE(ui.bold());
    EXPECT_LE(QFontMetricsF(ui).averageCharWidth(), 5.01);
}

} // namespace
} // namespace lw::qt
