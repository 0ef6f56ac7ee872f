#pragma once

#include <QString>

/// The least that a posting of `customers` customers can cost on the
/// database `connection` (host/port:path) names: exactly the rows the posting
/// writes, every statement prepared once, and nothing but the commits it must
/// make (per customer the counter's transaction, the bill's transaction and
/// the receipt's commit). Returns the seconds it took.
double postingFloor(const QString& connection, const QString& user, const QString& password,
                    int customers);
