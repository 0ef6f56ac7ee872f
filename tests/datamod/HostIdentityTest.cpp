// The host's address for audit columns and the workstation's login name,
// through the real name service and user database and through scripted
// answers.

#include "ScriptedMessageBoxes.h"
#include "datamod/TSimpleDataMod.h"

#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedMessageBoxes;

namespace {

class ScriptedLookup final : public HostLookup {
public:
    std::optional<QString> name;
    std::optional<QStringList> listed;
    QStringList interfaces;
    std::optional<QString> account;

    mutable int asked = 0;

    std::optional<QString> hostName() const override {
        ++asked;
        return name;
    }
    std::optional<QStringList> addressesOf(const QString& asked) const override {
        return asked == name ? listed : std::nullopt;
    }
    QStringList interfaceAddresses() const override { return interfaces; }
    std::optional<QString> accountName() const override { return account; }
};

/// An environment variable set (or, empty, removed) for the length of a
/// scope, and given back as it was however the scope ends.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name_(name)
        , previous_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        if (*value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_)
            qputenv(name_, *previous_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

class HostIdentity : public ::testing::Test {
protected:
    QString localIpWith(std::optional<QString> name, std::optional<QStringList> listed,
                        QStringList interfaces = {}) {
        auto lookup = std::make_unique<ScriptedLookup>();
        lookup->name = std::move(name);
        lookup->listed = std::move(listed);
        lookup->interfaces = std::move(interfaces);
        dataModule.setHostLookup(std::move(lookup));
        return dataModule.LocalIP();
    }

    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
    TSimpleDataMod dataModule{folder.path(), boxes};
};

TEST_F(HostIdentity, TheLastListedAddressOrNothing) {
    const QString host = QStringLiteral("shop-pc");
    EXPECT_EQ(localIpWith(host, QStringList{"192.168.1.20"}), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(localIpWith(host, QStringList{"192.168.1.20", "10.0.0.5"}),
              QStringLiteral("10.0.0.5"));
    EXPECT_EQ(localIpWith(host, std::nullopt), QString());
    EXPECT_EQ(localIpWith(std::nullopt, std::nullopt), QString());
    EXPECT_EQ(localIpWith(host, QStringList{}), QString());
}

TEST_F(HostIdentity, OnlyLoopbackListedFallsBackToTheFirstRealInterface) {
    const QString host = QStringLiteral("shop-pc");
    EXPECT_EQ(localIpWith(host, QStringList{"127.0.1.1"}, {"127.0.0.1", "172.17.0.4", "10.1.1.1"}),
              QStringLiteral("172.17.0.4"));
    EXPECT_EQ(localIpWith(host, QStringList{"127.0.1.1"}, {"127.0.0.1"}),
              QStringLiteral("127.0.1.1"));
}

// A posting records the address on every document; the name service, which
// may be slow, is not asked for each.
TEST_F(HostIdentity, AnAnswerIsKeptForASecond) {
    auto lookup = std::make_unique<ScriptedLookup>();
    ScriptedLookup& service = *lookup;
    service.name = QStringLiteral("shop-pc");
    service.listed = QStringList{"192.168.1.20"};
    dataModule.setHostLookup(std::move(lookup));
    EXPECT_EQ(dataModule.LocalIP(), QStringLiteral("192.168.1.20"));
    service.listed = QStringList{"10.0.0.5"};
    EXPECT_EQ(dataModule.LocalIP(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(service.asked, 1);
}

TEST_F(HostIdentity, ThisMachineHasADottedDecimalAddress) {
    const QString address = dataModule.LocalIP();
    ASSERT_FALSE(address.isEmpty());
    EXPECT_LE(address.size(), 15);
    const QHostAddress parsed(address);
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
    EXPECT_FALSE(parsed.isLoopback()) << address.toStdString();
}

// The login name is the account's, as the user database names it: USER and
// LOGNAME, which anyone may set, count only for an account it does not know.
TEST_F(HostIdentity, LoginNameIsTheAccountsThenUserThenLogname) {
    const struct {
        const char* account; ///< in the user database; empty for no entry
        const char* user;    ///< $USER; empty for unset
        const char* logname; ///< $LOGNAME; empty for unset
        const char* loginName;
    } cases[] = {
        {"ann", "boss", "carl", "ann"},
        {"", "boss", "carl", "boss"},
        {"", "", "carl", "carl"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.user + "/" + c.logname);
        const ScopedVariable user("USER", c.user);
        const ScopedVariable logname("LOGNAME", c.logname);
        auto lookup = std::make_unique<ScriptedLookup>();
        if (*c.account)
            lookup->account = QString::fromUtf8(c.account);
        dataModule.setHostLookup(std::move(lookup));
        EXPECT_EQ(dataModule.loginName(), QString::fromUtf8(c.loginName));
    }
}

TEST_F(HostIdentity, ThisMachinesLoginNameIsTheProcesssUserWhateverUserSays) {
    const ScopedVariable user("USER", "somebody-else");
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished());
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(account.isEmpty());
    EXPECT_EQ(dataModule.loginName(), account);
}

TEST_F(HostIdentity, WuidIsTheCompanyMailAddress) {
    EXPECT_EQ(dataModule.wuid(), QString());
    dataModule.SysParams.corp_email = QStringLiteral("service@example.com.tw");
    EXPECT_EQ(dataModule.wuid(), QStringLiteral("service@example.com.tw"));
}

} // namespace
