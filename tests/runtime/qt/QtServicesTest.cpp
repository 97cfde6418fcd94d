#include "runtime/qt/LocaleNumberSettings.h"
#include "runtime/qt/QtMessageBox.h"
#include "runtime/qt/QtProgramLauncher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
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
    }
}

TEST(QtMessageBox, ShowsModallyWithIconTitleAndPromptUntilClosed) {
    struct Case {
        int style;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{0, QMessageBox::NoIcon}, Case{16, QMessageBox::Critical}}) {
        SCOPED_TRACE(c.style);
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Question;
        int buttons = 0;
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
            box->button(QMessageBox::Ok)->click();
        });
        closer.start();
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
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    const std::string page = "http://127.0.0.1:9/line_warden.aspx?refid=lw202";
    QtProgramLauncher{}.openUrl(page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(sink.urls.front().toString().toStdString(), page);
}

TEST(QtProgramLauncher, RefusesWhatIsNoWebAddressAndReportsAFailedLaunch) {
    UrlSink sink;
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

} // namespace
} // namespace lw::qt

#include "QtServicesTest.moc"
