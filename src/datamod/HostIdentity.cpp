#include "datamod/HostIdentity.h"

#include <algorithm>

namespace {

bool isLoopback(const QString& address) {
    return address.startsWith(QLatin1String("127."));
}

// Every document of a posting records the address; the name service is
// asked again once the last answer is this old.
constexpr qint64 addressKeptMilliseconds = 1000;

} // namespace

namespace datamod {

void HostIdentity::setLookup(std::unique_ptr<HostLookup> lookup) {
    lookup_ = std::move(lookup);
    localAddressAge_.invalidate();
}

QString HostIdentity::localIP() const {
    if (!localAddressAge_.isValid() || localAddressAge_.hasExpired(addressKeptMilliseconds)) {
        localAddress_ = lookUpLocalIP();
        localAddressAge_.start();
    }
    return localAddress_;
}

QString HostIdentity::lookUpLocalIP() const {
    const std::optional<QString> name = lookup_->hostName();
    if (!name)
        return {};
    const std::optional<QStringList> addresses = lookup_->addressesOf(*name);
    if (!addresses || addresses->isEmpty())
        return {};
    // The last address that the name service lists. Linux hosts commonly
    // list only a loopback address (127.0.1.1) for their own name, which
    // names no workstation: then the first address of a real interface.
    QString listed = addresses->last();
    if (!std::all_of(addresses->begin(), addresses->end(), isLoopback))
        return listed;
    for (const QString& address : lookup_->interfaceAddresses()) {
        if (!isLoopback(address))
            return address;
    }
    return listed;
}

// The account the program runs as, as the system's user database names it:
// the person who logged in at the workstation, whether the program was
// started from the desktop or from a terminal. USER and LOGNAME, which any
// caller may set to any name, only where the user database has no entry for
// the account (a bare user number in a container, say).
QString HostIdentity::loginName() const {
    if (const std::optional<QString> name = lookup_->accountName())
        return *name;
    for (const char* variable : {"USER", "LOGNAME"}) {
        if (QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    }
    return {};
}

} // namespace datamod
