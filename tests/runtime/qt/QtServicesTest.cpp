/*
 * Tests the Qt-side services: number settings taken from a QLocale, the modal message box, and the
 * launcher that opens web addresses. Each test either reads results back from Qt objects or
 * replaces what the desktop would do. A timer clicks the message box from inside its modal loop,
 * UrlSink takes the place of the URL handler for a scheme, and small shell scripts take the place
 * of the opener program. The launcher tests check that http addresses are handed on unchanged,
 * that file, ftp, mailto and malformed addresses are refused, and that an opener's exit status,
 * crash or failure to start is reported later through onLateFailure.
 */
#include "runtime/ValueFormat.h"
#include "runtime/qt/LocaleNumberSettings.h"
#include "runtime/qt/QtMessageBox.h"
#include "runtime/qt/QtProgramLauncher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace lw::qt {
namespace {

TEST(NumberSettingsFromLocale, TakesSeparatorsAndDesignators) {
    struct Case {
        const char* locale;
        NumberSettings expected;
    };
    const Case cases[] = {
        {"en_US", {",", ".", "AM", "PM"}},
        {"de_DE", {".", ",", "AM", "PM"}},
        // A multi-byte group separator: U+202F, the narrow no-break space.
        {"fr_FR", {"\u202f", ",", "AM", "PM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const NumberSettings got = numberSettingsFromLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(got.groupSeparator, c.expected.groupSeparator);
        EXPECT_EQ(got.decimalSeparator, c.expected.decimalSeparator);
        EXPECT_EQ(got.amDesignator, c.expected.amDesignator);
        EXPECT_EQ(got.pmDesignator, c.expected.pmDesignator);
        // What the desktop's separator makes of the widest figures still reads apart.
        const std::string text = formatTotalAndIncrease(1'000'000'000'000'000, 1'250'000'000, got);
        const std::string gap(static_cast<std::size_t>(totalIncreaseGap(got)), ' ');
        // The first run of gap spaces ends the total; the second part keeps those spaces, so
        // parseInt64 is expected to accept them in front of the number.
        const std::size_t at = text.find(gap);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(parseInt64(text.substr(0, at), got), 1'000'000'000'000'000);
        EXPECT_EQ(parseInt64(text.substr(at), got), 1'250'000'000);
    }
}

TEST(QtMessageBox, ShowsModallyWithIconTitleAndPromptUntilClosed) {
    struct Case {
        int style;
        QMessageBox::Icon icon;
    };
    // Style 0 must give no icon and style 16 the critical icon.
    for (const Case& c : {Case{0, QMessageBox::NoIcon}, Case{16, QMessageBox::Critical}}) {
        SCOPED_TRACE(c.style);
        QString title;
        QString text;
        // Starts as Question, an icon neither case expects, so a box that was never seen fails the
        // check.
        QMessageBox::Icon icon = QMessageBox::Question;
        int buttons = 0;
        // show blocks in its modal loop; this timer fires inside that loop and does nothing until
        // the box is the active modal widget.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            // Clicking OK ends the modal loop and lets show return.
            box->button(QMessageBox::Ok)->click();
        });
        closer.start();
        // The CR LF pairs must reach the box as plain newlines.
        QtMessageBox{}.show("First line\r\n\r\nThird line", c.style, "A title");
        closer.stop();
        EXPECT_EQ(title, QStringLiteral("A title"));
        EXPECT_EQ(text, QStringLiteral("First line\n\nThird line"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, 1);
    }
}

// Stands in for the desktop's browser.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST(QtProgramLauncher, HandsWebAddressesToTheDesktopUnchanged) {
    UrlSink sink;
    // Routes http addresses to sink.open instead of the desktop; the handler is removed again
    // before any assertion can return early.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    const std::string page = "http://127.0.0.1:9/line_warden.aspx?refid=lw202";
    QtProgramLauncher{}.openUrl(page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(sink.urls.size(), 1);
    // The port, path and query string come through unchanged.
    EXPECT_EQ(sink.urls.front().toString().toStdString(), page);
}

TEST(QtProgramLauncher, RefusesWhatIsNoWebAddressAndReportsAFailedLaunch) {
    UrlSink sink;
    // Handlers exist for these schemes, so a refused address shows both as an exception and as no
    // address reaching sink.
    for (const char* scheme : {"file", "ftp", "mailto"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    }
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "mailto:someone@127.0.0.1",
                            "not an address", "http://", "/usr/bin/xterm"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(QtProgramLauncher{}.openUrl(url), LaunchError);
    }
    for (const char* scheme : {"file", "ftp", "mailto"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    EXPECT_TRUE(sink.urls.empty());

    // The display-less platform has nothing that opens pages: the launch fails.
    EXPECT_THROW(QtProgramLauncher{}.openUrl("http://127.0.0.1:9/"), LaunchError);
}

// The desktop's opener gets the page as its one argument and is not waited for; its exit status,
// read later from the event loop, tells whether the page opened.
TEST(QtProgramLauncher, OpenerThatEndsWithAnErrorIsALateFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        const char* script; // nullptr: no such program
        std::optional<std::string> failure;
    };
    const Case cases[] = {
        {"opens", "exit 0", std::nullopt},
        {"no-browser", "exit 3", "the opener ended with status 3"},
        {"crashes", "kill -SEGV $$", "the opener crashed"},
        {"missing", nullptr, "the opener could not be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own script and its own .url file in the temporary directory.
        const QString opener = dir.filePath(QString::fromLatin1(c.name));
        const QString seen = opener + QStringLiteral(".url");
        if (c.script != nullptr) {
            QFile file(opener);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The script writes its first argument to the .url file, sleeps 0.2 s, then runs the
            // case's last line; the sleep keeps its end after openUrl has returned. The missing
            // case writes no script, so the opener cannot start.
            file.write(QStringLiteral("#!/bin/sh\nprintf %s \"$1\" > '%1'\nsleep 0.2\n%2\n")
                           .arg(seen, QString::fromLatin1(c.script))
                           .toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        std::optional<std::string> failure;
        bool ended = false;
        // The given program replaces the desktop's opener.
        QtProgramLauncher launcher(opener);
        launcher.onLateFailure([&](const std::string& why) {
            failure = why;
            ended = true;
        });
        const std::string page = "http://127.0.0.1:9/line_warden.aspx?refid=lw202";
        launcher.openUrl(page);
        // openUrl returns before the script can end, so no failure may be known yet.
        EXPECT_FALSE(failure) << "reported before the opener could have ended";

        QDeadlineTimer deadline(5000);
        // A failing case waits for onLateFailure; the opens case gets no callback, so it stops
        // once the .url file exists and more than a second has passed, leaving time for a wrong
        // late failure to show.
        while (!deadline.hasExpired() && !ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (c.script != nullptr && !c.failure) {
                ended = QFile::exists(seen) && deadline.remainingTime() < 4000;
            }
        }
        if (c.failure) {
            ASSERT_TRUE(failure);
            // rfind at position 0 checks that the message starts with the expected text, allowing
            // more detail after it.
            EXPECT_EQ(failure->rfind(*c.failure, 0), 0U) << *failure;
        } else {
            EXPECT_FALSE(failure);
        }
        if (c.script != nullptr) {
            QFile url(seen);
            ASSERT_TRUE(url.open(QIODevice::ReadOnly));
            EXPECT_EQ(url.readAll().toStdString(), page);
        }
    }
}

} // namespace
} // namespace lw::qt

#include "QtServicesTest.moc"
