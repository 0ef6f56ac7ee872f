#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

/// What a finished posting wrote, customer by customer in posting order:
/// every column of each bill's master row, its line and the receipt, as
/// text (NULL as nothing), and the date the bills are numbered for.
struct PostedRows {
    struct Table {
        QString name;
        QStringList columns;
        std::vector<testing_support::TextRow> rows; ///< one per customer
    };
    QString billDate;
    Table masters;
    Table lines;
    Table receipts;
};

/// The rows of the posting that `db` holds; every customer has a bill and
/// a receipt.
PostedRows postedRows(testing_support::TestDatabase& db);

/// The least that writing `rows` can cost on the database `connection`
/// (host/port:path) names: exactly those rows, every statement prepared
/// once, and nothing but the commits a posting must make (per customer the
/// counter's transaction, the bill's transaction and the receipt's commit).
/// The writing itself, apart from attaching and preparing, is what
/// `measured` is handed to run.
void postingFloor(const QString& connection, const QString& user, const QString& password,
                  const PostedRows& rows,
                  const std::function<void(const std::function<void()>& write)>& measured);
