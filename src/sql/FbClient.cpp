#include "sql/FbClient.h"
#include "sql/ClientLibrary.h"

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

DatabaseError toDatabaseError(const Firebird::IStatus* status, const CharacterSet* charSet) {
    auto* mutableStatus = const_cast<Firebird::IStatus*>(status);
    std::vector<char> text(4096);
    util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), mutableStatus);
    const ISC_STATUS* errors = mutableStatus->getErrors();
    char sqlState[6] = {};
    fb_sqlstate(sqlState, errors);
    const long gdsCode = errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
    return DatabaseError(errorText(QByteArray(text.data()), charSet), isc_sqlcode(errors),
                         QString::fromLatin1(sqlState), gdsCode);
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
