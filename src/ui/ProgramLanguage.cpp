#include "ui/ProgramLanguage.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

void setUpApplication(QApplication& application) {
    QGuiApplication::setApplicationDisplayName(programName());
    // The suite's Ming typeface first, then Ming typefaces of this system.
    // Set for the application, it reaches every window, box and report.
    QFont font;
    font.setFamilies(
        {QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")});
    font.setPixelSize(15);
    QApplication::setFont(font);
    // The clerk reads Traditional Chinese whatever the desktop's language.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace ui
