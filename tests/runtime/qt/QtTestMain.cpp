#include <QApplication>
#include <gtest/gtest.h>

// Window tests need one QApplication for the whole run, and no display: offscreen unless told
// otherwise, also when CTest only lists the tests.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Windows and timers of unloaded forms are destroyed by the event loop; let it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
