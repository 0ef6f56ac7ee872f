#pragma once

#include "datamod/HostLookup.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

namespace datamod {

/// Host identity: the address that audit columns record for this
/// workstation, and the login name of the person at it, as a HostLookup
/// finds them (the system's own unless replaced).
class HostIdentity final {
public:
    /// This host's IPv4 address in dotted-decimal form; empty when none is
    /// found. Never raises. An answer is kept for a second.
    QString localIP() const;
    /// The workstation's login name: the name of the account that the
    /// program runs as in the system's user database, else $USER, else
    /// $LOGNAME; empty when none names it.
    QString loginName() const;
    /// Replaces the name service and user database that localIP and
    /// loginName ask.
    void setLookup(std::unique_ptr<HostLookup> lookup);

private:
    QString lookUpLocalIP() const;

    std::unique_ptr<HostLookup> lookup_ = std::make_unique<SystemHostLookup>();
    mutable QString localAddress_;
    mutable QElapsedTimer localAddressAge_;
};

} // namespace datamod
