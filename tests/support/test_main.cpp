// Shared entry point of every test program: one application object on the offscreen platform (a QApplication
// for the widget tests, a QGuiApplication for the logic tests), and a private home, config and data folder so no
// test touches the user's own files.
#ifdef QUAVERO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "platform/IoSignalScope.h"
#include "platform/ToolPaths.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Tests write and remove files in the home and its folders: without a private one they must not run at all.
    QTemporaryDir home(QDir::tempPath() + "/quavero-test-home-XXXXXX");
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a private home folder for the tests: %s\n", qPrintable(home.errorString()));
        return 2;
    }
    const QString h = home.path();
    QDir().mkpath(h + "/config");
    QDir().mkpath(h + "/data");
    QDir().mkpath(h + "/cache");
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (h + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (h + "/cache").toUtf8());
    QDir().mkpath(h + "/runtime");
    QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toUtf8());
    // The session bus stays away from the tests, unless a run gives them a private one of its own (the screen
    // reader's bus, tests/support/with-screen-reader.sh).
    if (qEnvironmentVariableIsEmpty("QUAVERO_TEST_PRIVATE_BUS"))
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    // The offscreen platform's one screen is a desktop's, 1920 x 1080, unless the run names a screen of its own
    // (QT_QPA_PLATFORM=offscreen:configfile=...).
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = h + "/screen.json";
        QFile screen(config);
        if (!screen.open(QIODevice::WriteOnly)
            || screen.write(R"({"screens":[{"name":"desktop","x":0,"y":0,"width":1920,"height":1080,)"
                            R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                   < 0) {
            std::fprintf(stderr, "cannot write the test screen's description: %s\n", qPrintable(screen.errorString()));
            return 2;
        }
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    }

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    ToolPaths::setResourcesFolder(QStringLiteral(QUAVERO_RESOURCES_DIR));
    // A question or message asked for inside the handler of a process, socket or network-reply signal fails the
    // test that asked (the program logs it as an error).
    IoSignalScope::setReporter([](const QString& kind, const QString& text, const char* signal) {
        ADD_FAILURE() << kind.toStdString() << " \"" << text.toStdString() << "\" asked inside " << signal;
    });
    return RUN_ALL_TESTS();
}
