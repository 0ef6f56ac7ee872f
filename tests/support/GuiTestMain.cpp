// Entry of the window tests: a Qt application (offscreen platform) around
// GoogleTest.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Windows under test never need a display (test listing runs them too).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
