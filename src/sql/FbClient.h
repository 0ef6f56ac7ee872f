#pragma once

// Small owners and helpers over fbclient's C++ interface, shared by the
// connection and its statements. Not part of the SQL layer's public surface.

#include "sql/CharacterSet.h"
#include "sql/DatabaseError.h"
#include "sql/FbOwners.h"

#include <firebird/Interface.h>
#include <memory>
#include <utility>

namespace sql::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

/// An IStatus owned for one call sequence, in one of fbclient's wrappers.
template <class Wrapper> class OwnedStatus : public Wrapper {
public:
    OwnedStatus()
        : Wrapper(master()->getStatus()) {}
    ~OwnedStatus() override { this->status->dispose(); }
    OwnedStatus(const OwnedStatus&) = delete;
    OwnedStatus& operator=(const OwnedStatus&) = delete;
};

/// A status whose errors are thrown (as Firebird::FbException).
using Status = OwnedStatus<Firebird::ThrowStatusWrapper>;
/// A status for clean-up calls whose failure no one can act on: it keeps an
/// error (hasData()) instead of throwing it.
using QuietStatus = OwnedStatus<Firebird::CheckStatusWrapper>;

struct XpbDisposer {
    void operator()(Firebird::IXpbBuilder* builder) const noexcept { builder->dispose(); }
};
using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, XpbDisposer>;

XpbBuilder makeXpbBuilder(unsigned kind);

/// The server's version as it names itself, e.g. "LI-V4.0.5.3140 Firebird
/// 4.0" (isc_info_firebird_version's first text; the network layers' follow).
QString serverVersion(Firebird::IAttachment* attachment);
/// On a server of release 4 or later, binds the types that this client
/// cannot describe to their text forms (see NewerTypes.h) for the session;
/// nothing on an older one.
void bindNewerTypes(Firebird::IAttachment* attachment, const QString& serverVersion,
                    unsigned dialect);

/// The server's error as a DatabaseError, its text read in the connection's
/// character set (UTF-8 where there is no connection yet).
DatabaseError toDatabaseError(const Firebird::IStatus* status,
                              const CharacterSet* charSet = nullptr);

/// The refusal of a text of `actual` characters for the parameter `column`,
/// which holds `limit`: found before it is sent, in the words and with the
/// SQLSTATE of the server's own truncation error, glossed with the column.
/// The server, given such a text in a character set of several bytes a
/// character, may cut it inside a character and answer "Malformed string".
DatabaseError truncationRefusal(const QString& column, qint64 limit, qint64 actual,
                                const CharacterSet& charSet);

/// Runs a call of fbclient, turning its exception into a DatabaseError.
template <class F> decltype(auto) call(F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (const Firebird::FbException& error) {
        throw toDatabaseError(error.getStatus());
    }
}

/// Runs a call of fbclient on a connection whose texts travel in `charSet`,
/// turning its exception into a DatabaseError.
template <class F> decltype(auto) call(const CharacterSet& charSet, F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (const Firebird::FbException& error) {
        throw toDatabaseError(error.getStatus(), &charSet);
    }
}

} // namespace sql::fb
