#include "sql/FbClient.h"
#include "sql/ClientLibrary.h"
#include "sql/ErrorGloss.h"
#include "sql/NewerTypes.h"

#include <QString>
#include <vector>

namespace sql::fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

XpbBuilder makeXpbBuilder(unsigned kind) {
    return call([&] {
        Status status;
        return XpbBuilder(util()->getXpbBuilder(&status, kind, nullptr, 0));
    });
}

QString serverVersion(Firebird::IAttachment* attachment) {
    Status status;
    const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char info[256] = {};
    attachment->getInfo(&status, sizeof items, items, sizeof info, info);
    // The tag, the length (2 bytes), the count of texts, then each text
    // after its length byte.
    constexpr std::size_t first = 5;
    if (info[0] != isc_info_firebird_version || info[3] == 0 || info[4] + first > sizeof info)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(info) + first, info[4]);
}

void bindNewerTypes(Firebird::IAttachment* attachment, const QString& serverVersion,
                    unsigned dialect) {
    if (majorVersion(serverVersion) < 4)
        return;
    Status status;
    // A read-only transaction will do: the statements change the session.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                 isc_tpb_rec_version};
    Transaction transaction(attachment->startTransaction(&status, sizeof tpb, tpb));
    for (const char* binding : newerTypeBindings())
        attachment->execute(&status, transaction.get(), 0, binding, dialect, nullptr, nullptr,
                            nullptr, nullptr);
    transaction->commit(&status);
    givenUp(transaction); // commit() released it
}

namespace {

// The server puts names and values into its messages in the connection's
// character set. Text that is not valid there (a file name of the server's
// own, say) is still shown, read as UTF-8.
QString errorText(const QByteArray& bytes, const CharacterSet* charSet) {
    if (charSet) {
        try {
            return charSet->decode(bytes);
        } catch (const DatabaseError&) {
        }
    }
    return QString::fromUtf8(bytes);
}

// Ends an interface by its own call (detach, rollback, free), which releases
// it when it succeeds; when it fails the interface is still ours.
template <class T, class End> void endQuietly(T* object, End end) noexcept {
    QuietStatus status;
    end(object, &status);
    if (status.hasData())
        object->release();
}

} // namespace

void Detach::operator()(Firebird::IAttachment* attachment) const noexcept {
    endQuietly(attachment, [](Firebird::IAttachment* a, QuietStatus* s) { a->detach(s); });
}

void RollBack::operator()(Firebird::ITransaction* transaction) const noexcept {
    endQuietly(transaction, [](Firebird::ITransaction* t, QuietStatus* s) { t->rollback(s); });
}

void Free::operator()(Firebird::IStatement* statement) const noexcept {
    endQuietly(statement, [](Firebird::IStatement* st, QuietStatus* s) { st->free(s); });
}

namespace {

// The errors of a status vector with their arguments; texts (names, values)
// are in the connection's character set like the message.
std::vector<StatusError> statusErrors(const ISC_STATUS* vector, const CharacterSet* charSet) {
    std::vector<StatusError> errors;
    const auto argument = [&errors, charSet](const QByteArray& bytes) {
        if (!errors.empty())
            errors.back().arguments.append(errorText(bytes, charSet));
    };
    for (const ISC_STATUS* item = vector; *item != isc_arg_end;) {
        switch (*item++) {
        case isc_arg_gds:
            errors.push_back({*item++, {}});
            break;
        case isc_arg_cstring: {
            const auto length = static_cast<qsizetype>(*item++);
            argument(QByteArray(reinterpret_cast<const char*>(*item++), length));
            break;
        }
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            argument(QByteArray(reinterpret_cast<const char*>(*item++)));
            break;
        case isc_arg_number:
            argument(QByteArray::number(static_cast<qlonglong>(*item++)));
            break;
        default: // an operating system's error number
            ++item;
        }
    }
    return errors;
}

} // namespace

DatabaseError truncationRefusal(const QString& column, qint64 limit, qint64 actual,
                                const CharacterSet& charSet) {
    const ISC_STATUS errors[] = {isc_arg_gds,    isc_arith_except,
                                 isc_arg_gds,    isc_string_truncation,
                                 isc_arg_gds,    isc_trunc_limits,
                                 isc_arg_number, static_cast<ISC_STATUS>(limit),
                                 isc_arg_number, static_cast<ISC_STATUS>(actual),
                                 isc_arg_end};
    QuietStatus status;
    status.setErrors(errors);
    std::vector<char> text(4096);
    util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), &status);
    char sqlState[6] = {};
    fb_sqlstate(sqlState, errors);
    return DatabaseError(
        errorText(QByteArray(text.data()), &charSet) + u'\n' +
            truncationGloss(column, QString::number(limit), QString::number(actual)),
        isc_sqlcode(errors), QString::fromLatin1(sqlState), isc_arith_except);
}

DatabaseError toDatabaseError(const Firebird::IStatus* status, const CharacterSet* charSet) {
    auto* mutableStatus = const_cast<Firebird::IStatus*>(status);
    std::vector<char> text(4096);
    util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), mutableStatus);
    const ISC_STATUS* errors = mutableStatus->getErrors();
    char sqlState[6] = {};
    fb_sqlstate(sqlState, errors);
    const long gdsCode = errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
    QString message = errorText(QByteArray(text.data()), charSet);
    const std::vector<StatusError> all = statusErrors(errors, charSet);
    if (const QString gloss = refusalGloss(all); !gloss.isEmpty())
        message += u'\n' + gloss;
    DatabaseError error(message, isc_sqlcode(errors), QString::fromLatin1(sqlState), gdsCode);
    std::vector<long> codes;
    codes.reserve(all.size());
    for (const StatusError& each : all)
        codes.push_back(static_cast<long>(each.code));
    error.setCodes(std::move(codes));
    return error;
}

} // namespace sql::fb

namespace sql {

void shutdownClientLibrary() {
    // At the end of the program no one is left to hear of a failure.
    fb::QuietStatus status;
    const fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
    provider->shutdown(&status, 3000, fb_shutrsn_app_stopped);
}

} // namespace sql
