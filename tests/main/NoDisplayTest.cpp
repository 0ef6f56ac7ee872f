// The real program started where there is no display to open its window
// on: one sentence in Chinese on standard error and exit code 1, rather than
// Qt's English text and an abort.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NoDisplay, OneChineseSentenceOnStandardErrorAndExitCodeOne) {
    struct Case {
        const char* name;
        const char* display; ///< DISPLAY; none when null
    };
    const Case cases[] = {
        {"no DISPLAY", nullptr},
        {"a DISPLAY that nobody serves", ":77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(variable));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(OPENING_BALANCE), {});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(
            QString::fromUtf8(program.readAllStandardError()),
            QStringLiteral("無法開啟視窗：這個工作階段沒有可用的顯示器（DISPLAY 或 "
                           "WAYLAND_DISPLAY 沒有設定或連不上），請在桌面環境中啟動本程式。\n"));
    }
}

} // namespace
