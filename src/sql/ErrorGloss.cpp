#include "sql/ErrorGloss.h"

#include <algorithm>
#include <functional>

namespace sql::fb {

namespace {

using Text = std::function<QString(const QStringList& arguments)>;

Text plain(const QString& text) {
    return [text](const QStringList&) { return text; };
}

// A name as the server quotes it ("CUSTSALE_MASTER"."TAX_FLAG"), as a clerk
// reads it.
QString unquoted(QString name) {
    return name.remove(u'"');
}

// A validation error names the column and the value it refused; a missing
// value is the server's marker, not a value.
QString invalidValue(const QStringList& arguments) {
    const QString column = unquoted(arguments.value(0));
    if (arguments.value(1) == QLatin1String("*** null ***"))
        return QStringLiteral("缺少必填的資料：欄位 %1 不可空白。").arg(column);
    return QStringLiteral("欄位 %1 的值 %2 不符合資料庫對此欄位的規定。")
        .arg(column, arguments.value(1));
}

QString truncationText(const QString& column, const QString& limit, const QString& actual) {
    const QString field =
        column.isEmpty() ? QStringLiteral("欄位") : QStringLiteral("欄位 %1 ").arg(column);
    return QStringLiteral("資料太長：%1最多可存 %2 個字，這筆資料有 %3 個字。")
        .arg(field, limit, actual);
}

struct Gloss {
    std::vector<ISC_STATUS> codes;
    Text text; ///< empty: the error speaks for itself
};

// The file named in an I/O error, and why the system refused it: the
// operating system's error number follows the error that names the file.
QString ioFailure(const QStringList& arguments) {
    const QString file = arguments.value(1);
    if (arguments.value(0) != QLatin1String("open"))
        return QStringLiteral("讀寫資料庫檔案 %1 時發生錯誤，請管理者檢查這個檔案與它所在的磁碟。")
            .arg(file);
    return QStringLiteral("資料庫檔案 %1 無法開啟：檔案不存在或路徑有誤，或開啟它的程式沒有讀寫它的"
                          "權限；請管理者檢查連線設定的 Database 一行與這個檔案。")
        .arg(file);
}

// Firebird 4's refusal of a DDL statement to an account without the right
// for it ("No permission for CREATE TABLE operation"): a Firebird 3 client
// has no text for the code and shows "unknown ISC error 335545264".
constexpr ISC_STATUS noDdlPermission = 335545264;

// Most particular first: the first entry whose code the status holds says
// what the error means. Where Firebird gives the column, the constraint or
// the lengths, the gloss names them too.
const std::vector<Gloss>& glosses() {
    static const std::vector<Gloss> table = {
        // A trigger's exception is its writer's word to the clerk.
        {{isc_except}, plain(QString())},
        {{isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout},
         plain(QStringLiteral("另一個工作站或視窗正在修改同一筆資料，請待其完成後再試。"))},
        {{isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
          isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_bad_db_handle},
         plain(QStringLiteral("與資料庫伺服器的連線中斷或無法建立，請檢查網路與資料庫伺服器。"))},
        {{isc_trunc_limits},
         [](const QStringList& lengths) {
             return truncationText(QString(), lengths.value(0), lengths.value(1));
         }},
        {{isc_string_truncation}, plain(QStringLiteral("資料太長，超過欄位可存的長度。"))},
        {{isc_numeric_out_of_range}, plain(QStringLiteral("數值太大，超過欄位可存的範圍。"))},
        {{isc_not_valid}, invalidValue},
        {{isc_unique_key_violation, isc_no_dup},
         plain(QStringLiteral("資料重複：已有相同代號或編號的資料。"))},
        {{isc_foreign_key_target_doesnt_exist},
         plain(QStringLiteral("所參照的資料不存在：這筆資料的代號在它參照的資料表中找不到。"))},
        {{isc_foreign_key_references_present},
         plain(QStringLiteral("仍有其他資料參照這筆資料，不能刪除或更改它的代號。"))},
        {{noDdlPermission},
         plain(QStringLiteral("這個帳號沒有建立或更改資料表的權限（No permission for this "
                              "operation），請管理者以有權限的帳號執行。"))},
        {{isc_login},
         plain(QStringLiteral("資料庫伺服器不接受這個帳號與密碼：帳號不存在或密碼錯誤，請管理者更正"
                              "連線設定的 user_name 與 password 兩行。"))},
        {{isc_io_error}, ioFailure},
        // The embedded engine keeps its lock files in a folder of its own
        // (/tmp/firebird unless FIREBIRD_LOCK names another), which the
        // database's text names; an account that may not write there opens
        // no database file without a server.
        {{isc_sys_request},
         plain(QStringLiteral("作業系統拒絕了 Firebird 的要求：在沒有伺服器、直接開啟資料庫檔案時，"
                              "這表示這個帳號不能寫入上面所列 Firebird 的鎖定檔資料夾；請以 "
                              "opening-balance 指令啟動本程式（它會選一個這個帳號可寫入的資料夾），"
                              "或由管理者以 FIREBIRD_LOCK 指定一個。"))},
        {{isc_check_constraint},
         [](const QStringList& names) {
             return QStringLiteral("資料不符合資料表 %1 的檢查條件 %2。")
                 .arg(names.value(1), names.value(0));
         }},
    };
    return table;
}

} // namespace

QString truncationGloss(const QString& column, const QString& limit, const QString& actual) {
    return QStringLiteral("說明：") + truncationText(column, limit, actual);
}

QString refusalGloss(const std::vector<StatusError>& errors) {
    for (const Gloss& gloss : glosses()) {
        const auto error = std::find_if(errors.begin(), errors.end(), [&gloss](const auto& e) {
            return std::find(gloss.codes.begin(), gloss.codes.end(), e.code) != gloss.codes.end();
        });
        if (error == errors.end())
            continue;
        const QString text = gloss.text(error->arguments);
        return text.isEmpty() ? QString() : QStringLiteral("說明：") + text;
    }
    return {};
}

} // namespace sql::fb
