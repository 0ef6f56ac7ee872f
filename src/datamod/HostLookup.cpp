/*
 * Answers questions about the host through POSIX calls and turns their C results into Qt strings
 * and lists. A failed call gives nothing or, for the interfaces, an empty list, so the caller
 * chooses the fallback.
 */
#include "datamod/HostLookup.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

QString dottedDecimal(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    // The cast holds only for AF_INET addresses: addressesOf asks for that family alone, and
    // interfaceAddresses tests for it.
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

} // namespace

std::optional<QString> SystemHostLookup::hostName() const {
    char name[63] = {};
    if (gethostname(name, sizeof name) != 0)
        return std::nullopt;
    // The length is bounded by the array because POSIX leaves open whether a truncated name ends
    // in a null.
    return QString::fromLocal8Bit(name, static_cast<qsizetype>(strnlen(name, sizeof name)));
}

std::optional<QStringList> SystemHostLookup::addressesOf(const QString& name) const {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address
    addrinfo* found = nullptr;
    if (getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &found) != 0)
        return std::nullopt;
    // Takes ownership only after success, when there is a list to free.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
    QStringList addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        addresses.append(dottedDecimal(entry->ai_addr));
    return addresses;
}

QStringList SystemHostLookup::interfaceAddresses() const {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return {};
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(interfaces, &freeifaddrs);
    QStringList addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the
        // family.
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            addresses.append(dottedDecimal(entry->ifa_addr));
    }
    return addresses;
}

std::optional<QString> SystemHostLookup::accountName() const {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system suggests no size; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry = {};
    passwd* found = nullptr;
    // An account without an entry is no error here: the call returns 0 and leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    // pw_name points into buffer, so the text is copied before buffer goes.
    return QString::fromLocal8Bit(found->pw_name);
}
