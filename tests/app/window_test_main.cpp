// Test main of the window suite: one QApplication for every test, drawing offscreen, with
// the desktop's runtime folder in a temporary home. Run as root (as in CI), the map's
// browser needs its sandbox switched off, as a root user would switch it off knowingly.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "map/map_scheme.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QTemporaryDir home;
    const QByteArray runtime = (home.path() + "/runtime").toUtf8();
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    quorva::PrepareMapEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
