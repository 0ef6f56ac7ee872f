#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// How the host's identity is found: the operating system's name service,
/// network interfaces and user database. Tests put their own answers in its
/// place.
class HostLookup {
public:
    virtual ~HostLookup() = default;

    /// This host's name; nothing when it cannot be read.
    virtual std::optional<QString> hostName() const = 0;
    /// The IPv4 addresses of a name in dotted-decimal form, in the order the
    /// name service lists them; nothing when the name has no entry.
    virtual std::optional<QStringList> addressesOf(const QString& name) const = 0;
    /// The IPv4 addresses of the host's network interfaces, in their order.
    virtual QStringList interfaceAddresses() const = 0;
    /// The name of the account that the program runs as (its real user) in
    /// the system's user database; nothing when the database has no entry
    /// for it.
    virtual std::optional<QString> accountName() const = 0;
};

/// The system's own name service and user database (gethostname,
/// getaddrinfo, getifaddrs, getpwuid_r).
class SystemHostLookup final : public HostLookup {
public:
    std::optional<QString> hostName() const override;
    std::optional<QStringList> addressesOf(const QString& name) const override;
    QStringList interfaceAddresses() const override;
    std::optional<QString> accountName() const override;
};
