#include "datamod/ConnectionSettings.h"

#include "datamod/HostLookup.h"
#include "datamod/SettingsFile.h"
#include "ui/ErrorDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const settingsFileName = "dbconfig.txt";
const char* const installationFileName = "opening-balance.ini";

// As many links as the system itself follows before it gives up on a path.
constexpr int mostLinks = 40;

// True when the system refuses this account the reading of a file, as
// opening it finds out (the account's file-system identity decides).
bool deniedReading(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return false;
    }
    return errno == EACCES;
}

// A file's mode as the administrator writes it for chmod: 0640.
QString octalMode(QFileDevice::Permissions permissions) {
    const auto digit = [permissions](QFileDevice::Permission read, QFileDevice::Permission write,
                                     QFileDevice::Permission execute) {
        return QString::number((permissions.testFlag(read) ? 4 : 0) +
                               (permissions.testFlag(write) ? 2 : 0) +
                               (permissions.testFlag(execute) ? 1 : 0));
    };
    return u'0' + digit(QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner) +
           digit(QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup) +
           digit(QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther);
}

// Who may read a file that this account may not, as its owner, group and
// mode say, and how the administrator lets the account read it: a file
// that its group may read is read by the account once it is in that group.
QString readersOf(const QFileInfo& file) {
    const QString account = SystemHostLookup().accountName().value_or(qEnvironmentVariable("USER"));
    const QFileDevice::Permissions mode = file.permissions();
    QStringList readers = {QStringLiteral("root")};
    if (mode.testFlag(QFileDevice::ReadOwner) && file.owner() != QLatin1String("root"))
        readers.append(file.owner());
    if (mode.testFlag(QFileDevice::ReadGroup))
        readers.append(QStringLiteral("群組 %1 的成員").arg(file.group()));
    const QString owners = QStringLiteral("帳號 %1 不能讀取這個檔案：它屬於 %2、群組 %3，權限 %4，"
                                          "只有 %5 可以讀取")
                               .arg(account, file.owner(), file.group(), octalMode(mode),
                                    readers.join(QStringLiteral("、")));
    if (mode.testFlag(QFileDevice::ReadGroup))
        return owners + QStringLiteral("；請管理者把帳號 %1 加入群組 %2（sudo adduser %1 %2），"
                                       "帳號重新登入後再開啟本程式")
                            .arg(account, file.group());
    return owners + QStringLiteral("；請管理者讓群組 %1 可讀取它（sudo chmod g+r %2）並把帳號 %3 "
                                   "加入這個群組，帳號重新登入後再開啟本程式")
                        .arg(file.group(), file.absoluteFilePath(), account);
}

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
    if (!unreadable_.isEmpty())
        return QStringLiteral("%1 無法讀取。%2（詳見 man opening-balance 的 FILES 一節）。")
            .arg(unreadable_, readers_);
    return QStringLiteral("請管理者在 %1 寫入連線設定：Database= 一行指出資料庫，user_name= 與 "
                          "password= 兩行指出登入帳號（詳見 man opening-balance 的 FILES 一節）。")
        .arg(filePath());
}

// A settings file that cannot be used is shown by the default error display,
// and the parameter list keeps only its built-in lines: the settings are
// unusable, and the program connects nowhere rather than on half the
// settings. A failed connect names the
// database it tried, where its settings came from and what the
// administrator must write there.
void ConnectionSettings::load() {
    const QString path = filePath();
    connection_.close();
    usable_ = true;
    unreadable_.clear();
    QString source;
    try {
        if (QFileInfo(path).isFile()) {
            connection_.params().setLines(readLines(path));
            source = QStringLiteral("連線設定檔：%1").arg(path);
        } else {
            setDefaults();
            source = QStringLiteral("連線設定檔：找不到 %1，使用內建的預設連線設定").arg(path);
        }
    } catch (const SettingsFileError& error) {
        source = QStringLiteral("連線設定檔：%1 無法使用").arg(path);
        usable_ = false;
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
QString ConnectionSettings::defaultPassword() {
    const QString path = programFolder_ + QLatin1String(installationFileName);
    if (!QFileInfo(path).isFile())
        return QString();
    return sectionValue(readLines(path), QStringLiteral("database"),
                        QStringLiteral("default_password"))
        .value_or(QString());
}

// The settings hold passwords, so the package lets only root and a group
// read them: an account outside it meets a file it may not open, and the
// box says whose file it is and who may read it.
QStringList ConnectionSettings::readLines(const QString& path) {
    try {
        return readSettingsFile(path);
    } catch (const SettingsFileError& error) {
        if (!deniedReading(path))
            throw;
        QFileInfo file(path);
        file.setFile(file.canonicalFilePath());
        unreadable_ = QDir::toNativeSeparators(file.absoluteFilePath());
        readers_ = readersOf(file);
        throw SettingsFileError(error.message() + QStringLiteral("\n說明：") + readers_ +
                                QStringLiteral("。"));
    }
}

} // namespace datamod
