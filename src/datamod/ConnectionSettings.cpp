#include "datamod/ConnectionSettings.h"

#include "datamod/SettingsFile.h"
#include "ui/ErrorDisplay.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const settingsFileName = "dbconfig.txt";
const char* const installationFileName = "opening-balance.ini";

// As many links as the system itself follows before it gives up on a path.
constexpr int mostLinks = 40;

} // namespace

namespace datamod {

ConnectionSettings::ConnectionSettings(const QString& programFolder, sql::SQLConnection& connection,
                                       ui::MessageBoxes& messageBoxes)
    : programFolder_(QDir(programFolder).absolutePath() + u'/')
    , connection_(connection)
    , messageBoxes_(messageBoxes) {}

// The file that the administrator writes: dbconfig.txt in the program folder
// or, where that is a link (the package installs one into /etc/opt), the
// file that the link leads to, there yet or not.
QString ConnectionSettings::filePath() const {
    QFileInfo file(programFolder_ + QLatin1String(settingsFileName));
    for (int links = 0; file.isSymLink() && links < mostLinks; ++links)
        file.setFile(file.symLinkTarget());
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

QString ConnectionSettings::advice() const {
    return QStringLiteral("請管理者在 %1 寫入連線設定：Database= 一行指出資料庫，user_name= 與 "
                          "password= 兩行指出登入帳號（詳見 man opening-balance 的 FILES 一節）。")
        .arg(filePath());
}

// A settings file that cannot be used is shown by the default error display,
// and the parameter list keeps only its built-in lines, so the first connect
// fails rather than running on half the settings. A failed connect names the
// database it tried, where its settings came from and what the
// administrator must write there.
void ConnectionSettings::load() {
    const QString path = filePath();
    connection_.close();
    QString source;
    try {
        if (QFileInfo(path).isFile()) {
            connection_.params().setLines(readSettingsFile(path));
            source = QStringLiteral("連線設定檔：%1").arg(path);
        } else {
            setDefaults();
            source = QStringLiteral("連線設定檔：找不到 %1，使用內建的預設連線設定").arg(path);
        }
    } catch (const SettingsFileError& error) {
        source = QStringLiteral("連線設定檔：%1 無法使用").arg(path);
        ui::showError(messageBoxes_, error);
    }
    connection_.setOpenFailureNote(source + u'\n' + advice());
}

void ConnectionSettings::setDefaults() {
    const QString password = defaultPassword();
    sql::ConnectionParams& params = connection_.params();
    params.setValue(QStringLiteral("drivername"), QStringLiteral("FIREBIRD"));
    params.setValue(QStringLiteral("blobsize"), QStringLiteral("-1"));
    params.setValue(QStringLiteral("commitretain"), QStringLiteral("False"));
    params.setValue(QStringLiteral("Database"), QStringLiteral("localhost:") + programFolder_ +
                                                    QStringLiteral("data/tesmal.fdb"));
    params.setValue(QStringLiteral("localecode"), QStringLiteral("0000"));
    params.setValue(QStringLiteral("password"), password);
    params.setValue(QStringLiteral("rolename"), QStringLiteral("RoleName"));
    params.setValue(QStringLiteral("sqldialect"), QStringLiteral("3"));
    params.setValue(QStringLiteral("isolationlevel"), QStringLiteral("ReadCommitted"));
    params.setValue(QStringLiteral("user_name"), QStringLiteral("sysdba"));
    params.setValue(QStringLiteral("waitonlocks"), QStringLiteral("True"));
    params.setValue(QStringLiteral("trim char"), QStringLiteral("False"));
    params.setValue(QStringLiteral("servercharset"), QStringLiteral("UTF8"));
}

// The installation's default database password lives in its settings file
// beside the program, never in the code. It is taken exactly as written: a
// password may hold any character that an INI syntax would treat as special.
QString ConnectionSettings::defaultPassword() const {
    const QString path = programFolder_ + QLatin1String(installationFileName);
    if (!QFileInfo(path).isFile())
        return QString();
    return sectionValue(readSettingsFile(path), QStringLiteral("database"),
                        QStringLiteral("default_password"))
        .value_or(QString());
}

} // namespace datamod
