#include "ui/ProgramLanguage.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The texts of Qt's file dialog that Qt's own Traditional-Chinese
// translations lack: the kinds of entries its list shows.
class FileDialogTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("資料夾")}, {"Drive", QStringLiteral("磁碟機")},
            {"File", QStringLiteral("檔案")},     {"%1 File", QStringLiteral("%1 檔案")},
            {"Shortcut", QStringLiteral("捷徑")}, {"Unknown", QStringLiteral("未知")},
        };
        return texts.value(sourceText);
    }
};

} // namespace

namespace ui {

void setUpApplication(QApplication& application) {
    QGuiApplication::setApplicationDisplayName(programName());
    // Latin letters and digits from DejaVu Serif, whose "l", "1" and "I"
    // differ, as they do not in the Ming; it has no Chinese, which Qt takes
    // from the next family that has it: the suite's Ming typeface, then Ming
    // typefaces of this system. Set for the application, it reaches every
    // window, box and report.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("新細明體"),
                      QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")});
    font.setPixelSize(15);
    QApplication::setFont(font);
    // The clerk reads Traditional Chinese whatever the desktop's language:
    // Qt's texts, the kinds of entries its file dialog lists, and the months
    // and days of the calendar.
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new FileDialogTexts(&application));
}

} // namespace ui
