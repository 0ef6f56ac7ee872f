#include "opening/OpeningDocuments.h"

#include "datamod/DocumentNumber.h"
#include "datamod/TSimpleDataMod.h"

namespace opening {

QString flag() {
    return QStringLiteral("0");
}

QString numberCondition() {
    return QStringLiteral("MASTERBILLID LIKE '%1%'").arg(flag());
}

QString numberConditionOnRow() {
    return QStringLiteral("LEFT(MASTERBILLID, %1) = '%2'").arg(flag().size()).arg(flag());
}

QString documentNumber(QDate date, std::int64_t counter) {
    return ::documentNumber(flag(), numberDateDigits(date), counter);
}

QString numberPrefix(QDate date) {
    return flag() + numberDateDigits(date);
}

QString placeholderProductId() {
    return QStringLiteral("X99X");
}

QString dateFormat() {
    return QStringLiteral("yyyy/MM/dd");
}

QString dateText(QDate date) {
    return date.toString(dateFormat());
}

QString stampText(const QDateTime& stamp) {
    return stamp.toString(dateFormat() + QStringLiteral(" HH:mm:ss"));
}

QString lineKeyText(const QDateTime& stamp) {
    return stamp.toString(QStringLiteral("yyMMdd-HHmmss zzz"));
}

const Headings& headings() {
    static const Headings texts{.kind = QStringLiteral("類別"),
                                .number = QStringLiteral("單據編號"),
                                .customer = QStringLiteral("客戶代號"),
                                .name = QStringLiteral("客戶名稱"),
                                .opening = QStringLiteral("期初金額"),
                                .reason = QStringLiteral("原因")};
    return texts;
}

QString billKind() {
    return QStringLiteral("銷貨單");
}

QString receiptKind() {
    return QStringLiteral("預收單");
}

QString kindName(DocumentKind kind) {
    return kind == DocumentKind::Bill ? billKind() : receiptKind();
}

QString receivableCaption() {
    return QStringLiteral("期初未收");
}

QString advanceCaption() {
    return QStringLiteral("期初預收");
}

std::vector<std::pair<QString, QString>> runBy(const TSimpleDataMod& dataModule) {
    return {
        {QStringLiteral("使用者"), dataModule.loginName()},
        {QStringLiteral("登入帳號"),
         dataModule.SQLConnection1.params().value(QStringLiteral("user_name")).value_or(QString())},
        {QStringLiteral("主機"), dataModule.LocalIP()}};
}

} // namespace opening
