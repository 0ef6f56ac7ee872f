// Host identity: the address that audit columns record for this workstation.

#include "datamod/TSimpleDataMod.h"

#include <algorithm>

namespace {

bool isLoopback(const QString& address) {
    return address.startsWith(QLatin1String("127."));
}

} // namespace

void TSimpleDataMod::setHostLookup(std::unique_ptr<HostLookup> lookup) {
    hostLookup_ = std::move(lookup);
}

QString TSimpleDataMod::LocalIP() const {
    const std::optional<QString> name = hostLookup_->hostName();
    if (!name)
        return {};
    const std::optional<QStringList> addresses = hostLookup_->addressesOf(*name);
    if (!addresses || addresses->isEmpty())
        return {};
    // The last address that the name service lists. Linux hosts commonly
    // list only a loopback address (127.0.1.1) for their own name, which
    // names no workstation: then the first address of a real interface.
    const QString listed = addresses->last();
    if (!std::all_of(addresses->begin(), addresses->end(), isLoopback))
        return listed;
    for (const QString& address : hostLookup_->interfaceAddresses()) {
        if (!isLoopback(address))
            return address;
    }
    return listed;
}

QString TSimpleDataMod::wuid() const {
    return SysParams.corp_email;
}
