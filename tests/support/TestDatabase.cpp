#include "TestDatabase.h"

#include <QFile>
#include <QUuid>
#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace Firebird;

namespace testing_support {

namespace {

IMaster* master() {
    return fb_get_master_interface();
}

QString requireEnvironment(const char* name) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test.sh");
    return QString::fromUtf8(value);
}

std::runtime_error toError(const FbException& error) {
    char text[2048];
    master()->getUtilInterface()->formatStatus(text, sizeof text, error.getStatus());
    return std::runtime_error(text);
}

template <class F> decltype(auto) checked(F&& body) {
    try {
        return body();
    } catch (const FbException& error) {
        throw toError(error);
    }
}

QString readColumn(IMessageMetadata* meta, ThrowStatusWrapper* status, unsigned i,
                   const unsigned char* buffer) {
    const unsigned char* at = buffer + meta->getOffset(status, i);
    switch (meta->getType(status, i) & ~1u) {
    case SQL_VARYING: {
        ISC_USHORT length;
        std::memcpy(&length, at, sizeof length);
        return QString::fromUtf8(reinterpret_cast<const char*>(at) + 2, length);
    }
    case SQL_INT64: {
        ISC_INT64 value;
        std::memcpy(&value, at, sizeof value);
        return QString::number(value);
    }
    case SQL_DOUBLE: {
        double value;
        std::memcpy(&value, at, sizeof value);
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", value);
        return QString::fromLatin1(text);
    }
    }
    return {};
}

} // namespace

TestServer TestServer::fromEnvironment() {
    return {requireEnvironment("FB_TEST_SERVER"), requireEnvironment("FB_TEST_USER"),
            requireEnvironment("FB_TEST_PASSWORD"), requireEnvironment("FB_TEST_DIR")};
}

QString schemaFolder() {
    return QStringLiteral(TEST_SCHEMA_DIR);
}

class TestDatabase::Handle {
public:
    IStatus* rawStatus = master()->getStatus();
    ThrowStatusWrapper status{rawStatus};
    IProvider* provider = master()->getDispatcher();
    IAttachment* attachment = nullptr;

    ~Handle() {
        if (attachment) {
            try {
                attachment->dropDatabase(&status);
            } catch (const FbException& error) {
                ADD_FAILURE() << "could not drop the test database: " << toError(error).what();
                attachment->release();
            }
        }
        provider->release();
        rawStatus->dispose();
    }

    IXpbBuilder* dpb(const TestServer& server) {
        IXpbBuilder* builder =
            master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        builder->insertString(&status, isc_dpb_user_name, server.user.toUtf8().constData());
        builder->insertString(&status, isc_dpb_password, server.password.toUtf8().constData());
        builder->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        builder->insertInt(&status, isc_dpb_sql_dialect, 3);
        return builder;
    }

    ITransaction* begin() { return attachment->startTransaction(&status, 0, nullptr); }
};

TestDatabase::TestDatabase(TestDatabaseOptions options)
    : server_(options.server ? *options.server : TestServer::fromEnvironment())
    , path_(server_.folder + QStringLiteral("/test-") +
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"))
    , handle_(std::make_unique<Handle>()) {
    checked([&] {
        IXpbBuilder* builder = handle_->dpb(server_);
        builder->insertInt(&handle_->status, isc_dpb_page_size, 8192);
        builder->insertString(&handle_->status, isc_dpb_set_db_charset, "UTF8");
        builder->insertInt(&handle_->status, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        const QByteArray name = connectionString().toUtf8();
        handle_->attachment = handle_->provider->createDatabase(
            &handle_->status, name.constData(), builder->getBufferLength(&handle_->status),
            builder->getBuffer(&handle_->status));
        builder->dispose();
    });
    if (!options.empty)
        runScriptFile(schemaFolder() + QStringLiteral("/suite.sql"));
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::connectionString() const {
    return server_.address + u':' + path_;
}

void TestDatabase::reattach() {
    checked([&] {
        if (handle_->attachment)
            std::exchange(handle_->attachment, nullptr)->release();
        IXpbBuilder* builder = handle_->dpb(server_);
        const QByteArray name = connectionString().toUtf8();
        handle_->attachment = handle_->provider->attachDatabase(
            &handle_->status, name.constData(), builder->getBufferLength(&handle_->status),
            builder->getBuffer(&handle_->status));
        builder->dispose();
    });
}

QStringList TestDatabase::connectionLines() const {
    return {QStringLiteral("Database=") + connectionString(),
            QStringLiteral("user_name=") + server_.user,
            QStringLiteral("password=") + server_.password, QStringLiteral("sqldialect=3"),
            QStringLiteral("servercharset=UTF8")};
}

void TestDatabase::runScriptFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    runScript(QString::fromUtf8(file.readAll()));
}

void TestDatabase::runScript(const QString& script) {
    QString statement;
    for (const QString& line : script.split(u'\n')) {
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            statement = statement.trimmed();
            statement.chop(1);
            execute(statement);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        execute(statement);
}

void TestDatabase::execute(const QString& statement) {
    checked([&] {
        ITransaction* transaction = handle_->begin();
        const QByteArray text = statement.toUtf8();
        try {
            handle_->attachment->execute(&handle_->status, transaction, 0, text.constData(), 3,
                                         nullptr, nullptr, nullptr, nullptr);
            transaction->commit(&handle_->status);
        } catch (...) {
            transaction->release();
            throw;
        }
    });
}

std::vector<TextRow> TestDatabase::query(const QString& statement) {
    return checked([&] {
        ThrowStatusWrapper* status = &handle_->status;
        ITransaction* transaction = handle_->begin();
        std::vector<TextRow> rows;
        try {
            const QByteArray text = statement.toUtf8();
            IStatement* prepared = handle_->attachment->prepare(
                status, transaction, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* described = prepared->getOutputMetadata(status);
            const unsigned count = described->getCount(status);
            IMetadataBuilder* builder = described->getBuilder(status);
            for (unsigned i = 0; i < count; ++i) {
                const unsigned type = described->getType(status, i) & ~1u;
                const bool whole = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) &&
                                   described->getScale(status, i) == 0;
                const bool floating = type == SQL_FLOAT || type == SQL_DOUBLE;
                const unsigned slot = whole ? SQL_INT64 : floating ? SQL_DOUBLE : SQL_VARYING;
                builder->setType(status, i, slot);
                builder->setLength(status, i, slot == SQL_VARYING ? 1024 : 8);
                builder->setScale(status, i, 0);
                builder->setSubType(status, i, 0);
                builder->setCharSet(status, i, slot == SQL_VARYING ? 4 : 0);
            }
            IMessageMetadata* meta = builder->getMetadata(status);
            builder->release();
            described->release();
            std::vector<unsigned char> buffer(meta->getMessageLength(status));
            IResultSet* cursor =
                prepared->openCursor(status, transaction, nullptr, nullptr, meta, 0);
            while (cursor->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
                TextRow row;
                for (unsigned i = 0; i < count; ++i) {
                    ISC_SHORT null;
                    std::memcpy(&null, buffer.data() + meta->getNullOffset(status, i), sizeof null);
                    if (null)
                        row.emplace_back();
                    else
                        row.emplace_back(readColumn(meta, status, i, buffer.data()));
                }
                rows.push_back(std::move(row));
            }
            cursor->close(status);
            meta->release();
            prepared->free(status);
            transaction->commit(status);
        } catch (...) {
            transaction->release();
            throw;
        }
        return rows;
    });
}

std::optional<QString> TestDatabase::scalar(const QString& statement) {
    const std::vector<TextRow> rows = query(statement);
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

} // namespace testing_support
