/*
 * Tests IniSettings on a real file in a temporary directory. Each change must reach the disk at
 * once. A store that cannot be parsed or read must be moved aside to a ".bad" file and reported
 * once, and a store that cannot be written must keep its values in memory and report that once.
 * Store gives every test a fresh path and collects in said each message the settings object passes
 * to its callback. The last test checks that keyPart and fromKeyPart round-trip names with
 * slashes, backslashes, spaces, colons, percent signs and non-ASCII bytes.
 */
#include "runtime/qt/IniSettings.h"

#include "runtime/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lw::qt {
namespace {

struct Store {
    QTemporaryDir dir;
    // Declared after dir so that dir.path() is valid when this initialiser runs; the linewarden
    // subdirectory does not exist until something creates it.
    QString path = dir.path() + "/linewarden/linewarden.conf";
    std::vector<std::string> said;

    IniSettings open() {
        // The callback captures this, so an IniSettings must not outlive the Store that opened it.
        return IniSettings(path, [this](const std::string& m) { said.push_back(m); });
    }
    void writeFile(const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE inside a void helper returns only from writeFile, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST(IniSettings, WritesEachChangeAtOnceAndReadsItBackInTheNextRun) {
    Store store;
    {
        IniSettings settings = store.open();
        settings.setValue("adapters/hw%3A02-00-00-00-00-01/left", "8505");
        settings.setValue("adapters/hw%3A02-00-00-00-00-01/hidden", "true");
        settings.setValue("adapters/name%3Aeth0/compact", "false");
        // Written before the object goes, as a crash would leave it.
        QSettings onDisk(store.path, QSettings::IniFormat);
        EXPECT_EQ(onDisk.value("adapters/hw%3A02-00-00-00-00-01/left").toString(), "8505");
        // Removing a group drops every key under it, so the next run sees compact gone and only
        // the hw group left under adapters.
        settings.remove("adapters/name%3Aeth0");
    }
    IniSettings again = store.open();
    EXPECT_EQ(again.value("adapters/hw%3A02-00-00-00-00-01/hidden"), "true");
    EXPECT_EQ(again.value("adapters/name%3Aeth0/compact"), std::nullopt);
    EXPECT_EQ(again.childGroups("adapters"), std::vector<std::string>{"hw%3A02-00-00-00-00-01"});
    EXPECT_TRUE(store.said.empty());
}

TEST(IniSettings, ABadStoreStartsFromDefaultsIsSetAsideAndIsSaidOnce) {
    struct Case {
        const char* name;
        void (*make)(Store&);
    };
    const Case cases[] = {
        {"cannot be parsed",
         [](Store& s) {
             // Control bytes, a line without an equals sign and an unclosed section header; the
             // whole file must be rejected, so adapters/left is not read even though it comes
             // before the garbage.
             s.writeFile("[adapters]\nleft=1\n\x01\x02 garbage without equals\n[open");
         }},
        // A directory where the file should be: unreadable as a file, for root too.
        {"cannot be read", [](Store& s) { QDir().mkpath(s.path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        c.make(store);
        IniSettings settings = store.open();
        EXPECT_EQ(settings.value("adapters/left"), std::nullopt);
        // Exactly one message, naming both the cause and the .bad file.
        ASSERT_EQ(store.said.size(), 1U);
        EXPECT_NE(store.said[0].find(c.name), std::string::npos) << store.said[0];
        EXPECT_NE(store.said[0].find(".bad"), std::string::npos) << store.said[0];
        EXPECT_TRUE(QFileInfo::exists(store.path + ".bad"));
        // Works on, writes a fresh store, and says nothing more.
        settings.setValue("adapters/x/hidden", "true");
        settings.setValue("adapters/x/left", "1");
        EXPECT_EQ(store.said.size(), 1U);
        // A second IniSettings on the same path reads the fresh file, which shows the writes went
        // to the original path and not to the .bad copy.
        EXPECT_EQ(store.open().value("adapters/x/hidden"), "true");
    }
}

TEST(IniSettings, AStoreThatCannotBeWrittenKeepsValuesForThisRunAndSaysSoOnce) {
    Store store;
    // A file where the folder should be: no one, root included, can create the store.
    QDir().mkpath(store.dir.path());
    {
        // A plain file named like the folder IniSettings would create, so making the store's
        // directory fails.
        QFile blocker(store.dir.path() + "/linewarden");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    IniSettings settings = store.open();
    // Opening says nothing; the failure is reported at the first write, and only once over two
    // writes.
    EXPECT_TRUE(store.said.empty());
    settings.setValue("adapters/x/hidden", "true");
    settings.setValue("adapters/y/hidden", "true");
    EXPECT_EQ(settings.value("adapters/x/hidden"), "true");
    ASSERT_EQ(store.said.size(), 1U);
    EXPECT_NE(store.said[0].find("will not be kept"), std::string::npos) << store.said[0];
}

TEST(SettingsKeyPart, EscapesWhatWouldSplitOrMangleAKeyAndReadsBack) {
    const std::string texts[] = {"eth0",     "hw-02:00:5e:10:00:01",    "Ethernet 2",
                                 "a/b\\c%d", "Wi-Fi \xc3\xa9t\xc3\xa9", ""};
    for (const std::string& text : texts) {
        const std::string part = keyPart(text);
        // The escaped part must hold none of the characters that would split or mangle a key, and
        // even the empty string must read back.
        EXPECT_EQ(part.find_first_of("/\\ :"), std::string::npos) << part;
        EXPECT_EQ(fromKeyPart(part), text);
    }
}

} // namespace
} // namespace lw::qt
