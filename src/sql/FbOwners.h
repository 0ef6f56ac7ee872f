#pragma once

// Owners of fbclient's interfaces. They need only the interfaces' names, so
// a class of the SQL layer can hold its handles in its own header without
// showing fbclient's header to everyone who includes that one.

#include <memory>

namespace Firebird {
class IAttachment;
class IStatement;
class ITransaction;
} // namespace Firebird

namespace sql::fb {

template <class T> struct Releaser {
    void operator()(T* object) const noexcept { object->release(); }
};
/// Owner of a reference-counted fbclient interface.
template <class T> using Ref = std::unique_ptr<T, Releaser<T>>;

// Attachments, transactions and statements end with a call of their own
// (detach, rollback, free) that releases the interface when it succeeds.
// When their owner goes it makes that call and ignores a failure: there is
// no one left to tell, and a failed call leaves the interface to be
// released all the same.
struct Detach {
    void operator()(Firebird::IAttachment* attachment) const noexcept;
};
struct RollBack {
    void operator()(Firebird::ITransaction* transaction) const noexcept;
};
struct Free {
    void operator()(Firebird::IStatement* statement) const noexcept;
};

/// An attachment, detached when its owner goes.
using Attachment = std::unique_ptr<Firebird::IAttachment, Detach>;
/// A transaction, rolled back when its owner goes. A commit() that succeeds
/// has released the interface: give it up then with givenUp().
using Transaction = std::unique_ptr<Firebird::ITransaction, RollBack>;
/// A prepared statement, freed when its owner goes.
using Statement = std::unique_ptr<Firebird::IStatement, Free>;

/// Gives up an interface that a call of its own (commit, close) has
/// released: its owner must not release it again.
template <class T, class Deleter> void givenUp(std::unique_ptr<T, Deleter>& owner) {
    static_cast<void>(owner.release());
}

} // namespace sql::fb
