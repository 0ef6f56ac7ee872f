// The host's address for audit columns, through the real name service and
// through scripted answers.

#include "ScriptedMessageBoxes.h"
#include "datamod/TSimpleDataMod.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedMessageBoxes;

namespace {

class ScriptedLookup final : public HostLookup {
public:
    std::optional<QString> name;
    std::optional<QStringList> listed;
    QStringList interfaces;

    mutable int asked = 0;

    std::optional<QString> hostName() const override {
        ++asked;
        return name;
    }
    std::optional<QStringList> addressesOf(const QString& asked) const override {
        return asked == name ? listed : std::nullopt;
    }
    QStringList interfaceAddresses() const override { return interfaces; }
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

TEST_F(HostIdentity, WuidIsTheCompanyMailAddress) {
    EXPECT_EQ(dataModule.wuid(), QString());
    dataModule.SysParams.corp_email = QStringLiteral("service@example.com.tw");
    EXPECT_EQ(dataModule.wuid(), QStringLiteral("service@example.com.tw"));
}

} // namespace
