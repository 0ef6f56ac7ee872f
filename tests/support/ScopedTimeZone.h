#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>
#include <optional>

namespace testing_support {

/// The process's local time zone (TZ) set to an IANA zone for the length of
/// a scope, and the zone before it given back however the scope ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : previous_(qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            qputenv("TZ", *previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<QByteArray> previous_;
};

} // namespace testing_support
