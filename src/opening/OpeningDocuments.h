#pragma once

#include "opening/DocumentKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class TSimpleDataMod;

/// What marks a document as written by the opening posting, and how its
/// texts look. Every step of the posting takes these from here.
namespace opening {

/// Opens the number of every opening document and fills its FLAG_ID.
QString flag();
/// The condition that picks the opening documents of a bill or receipt
/// table: their numbers begin with the flag.
QString numberCondition();
/// The same condition, judged on each row that the statement's other
/// conditions found: the server does not read the numbers' index for it.
/// Beside a customer's own few documents, a range of that index over every
/// opening number would make each customer of a run cost more than the one
/// before it.
QString numberConditionOnRow();
/// The number of an opening document of the base date `date`: the flag, the
/// date's eight digits and the counter (a bill's from the date's counter, a
/// receipt's the customer's position in the list).
QString documentNumber(QDate date, std::int64_t counter);
/// What every opening document number of the base date `date` begins with.
QString numberPrefix(QDate date);
/// The placeholder product that the one line of every opening bill sells.
QString placeholderProductId();

/// How the documents and the base date's picker write a date.
QString dateFormat();
/// A date as the documents hold it: "2011/02/19".
QString dateText(QDate date);
/// A time of change or creation as the documents hold it:
/// "2011/02/19 14:05:09".
QString stampText(const QDateTime& stamp);
/// A bill line's key time: "110219-140509 042".
QString lineKeyText(const QDateTime& stamp);

/// The headings of the columns that lists of opening documents share: the
/// check's findings and the run's report name them alike.
struct Headings {
    QString kind;     ///< 類別: bill or receipt (billKind, receiptKind)
    QString number;   ///< 單據編號
    QString customer; ///< 客戶代號
    QString name;     ///< 客戶名稱
    QString opening;  ///< 期初金額
    QString reason;   ///< 原因: why a document was not written
};
const Headings& headings();
/// The kinds of opening documents as the lists name them; a sales bill's
/// FLAG holds billKind() too.
QString billKind();
QString receiptKind();
QString kindName(DocumentKind kind);
/// The captions of a customer's opening receivable (BEFORE_NOTPAY) and
/// advance (BEFORE_ADVPAY) wherever they are shown.
QString receivableCaption();
QString advanceCaption();

/// Who ran a posting or a check and where, as the run's report and the
/// check's findings name them, each after its caption: the workstation's
/// login name (使用者), the database account (登入帳號) and the host's
/// address (主機).
std::vector<std::pair<QString, QString>> runBy(const TSimpleDataMod& dataModule);

} // namespace opening
