#pragma once

#include "PostingFloor.h"

#include <QString>

/// The system parameters that the posting's amounts follow: the currency's
/// decimals and the tax rate of bills that add it.
struct ReferenceAmounts {
    int decimals = 0;
    double taxRate = 0;
};

/// The server's own limit for a posting's documents: a DBA's script for
/// isql-fb that writes the base date's counter row and then every bill's
/// master row, every line and every receipt by one INSERT … SELECT each over
/// CUSTOMER joined to CUSTOMER_ACCOUNTS, numbered by ROW_NUMBER() OVER
/// (ORDER BY CORP_ID), its totals and stamps computed in the select, all in
/// one transaction. Nothing that writes these rows can cost the server less.
///
/// It is generated for the benchmark's customers and the rows the posting
/// wrote: a column that holds one value in every row takes it as a literal,
/// and each column whose value differs from customer to customer has its
/// expression (the numbers, the customer's columns, the amounts and
/// totals, the stamp); the times of change are the posting's first.
QString referenceScript(const PostedRows& rows, const ReferenceAmounts& amounts);

/// The columns whose values the reference writes as the posting's first
/// row has them, as the times differ from customer to customer; and the
/// stamp, which names its transaction. sameDocuments() leaves them aside.
bool timeOrStamp(const QString& column);

/// Whether `written` holds the posting's documents, column by column, but
/// for the times and the stamps; tells the first difference on stderr.
bool sameDocuments(const PostedRows& posted, const PostedRows& written);

/// Seconds that isql-fb takes for `script` on `connection` (host/port:path),
/// less the seconds it takes to attach and end without it: the script's own
/// time on the server, its round trips and its commit included. Throws when
/// isql-fb fails.
double referenceSeconds(const QString& connection, const QString& user, const QString& password,
                        const QString& script);
