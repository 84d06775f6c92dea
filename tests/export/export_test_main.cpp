// Test main of the export suite: a GUI application on the off-screen platform (the overlay's
// fonts), quiet codecs, and the recorder's time zone for the local times.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <ctime>

#include "cardwriter/card_writer.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    QGuiApplication app(argc, argv);
    quorva::cardwriter::QuietCodecLogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
