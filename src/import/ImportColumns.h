#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace importing {

/// What a column of the file holds for the import.
enum class ColumnRole { Customer, Receivable, Advance };
inline constexpr std::array<ColumnRole, 3> columnRoles{ColumnRole::Customer, ColumnRole::Receivable,
                                                       ColumnRole::Advance};

/// The caption of a role: 客戶代號, and the list's captions 期初未收 and
/// 期初預收.
QString roleCaption(ColumnRole role);

/// Which of the file's columns (from 0) holds each role: those that its
/// headings name are recognised, the others the accountant assigns. An
/// amount's column may be left out: the import then keeps that amount of
/// each customer as it is (0 for a customer it adds).
class ImportColumns final {
public:
    /// The columns whose headings are the usual ones of such exports
    /// (客戶代號 / 客戶編號 / 客戶, 期初未收 / 應收帳款 / 應收餘額, 期初預收 /
    /// 預收款 / 預收餘額), blanks aside; the first of each role.
    static ImportColumns recognise(const QStringList& headings);

    /// The column of `role`; -1 for none.
    int of(ColumnRole role) const { return columns_[static_cast<std::size_t>(role)]; }
    void assign(ColumnRole role, int column) { columns_[static_cast<std::size_t>(role)] = column; }

    /// What is missing for an import, as a sentence: the customer's column,
    /// or every amount's; empty when nothing is. A file whose headings leave
    /// one missing is refused with it.
    QString missing() const;

private:
    std::array<int, columnRoles.size()> columns_{-1, -1, -1};
};

} // namespace importing
