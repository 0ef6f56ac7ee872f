// The read-only table model that shows a dataset in a grid.

#include "ui/DataSetTableModel.h"
#include "dataset/ClientDataSet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using dataset::ClientDataSet;
using sql::FieldKind;

TEST(DataSetTableModel, ShowsFieldsAndRowsReadOnlyWithSettableTitles) {
    ClientDataSet cds;
    cds.setFieldDefs(
        {{QStringLiteral("CORP_ID"), FieldKind::Text, 60, QStringLiteral("客戶代號"), false},
         {QStringLiteral("BEFORE_NOTPAY"), FieldKind::Double, 0, QString(), false}});
    // The model is made before the dataset is opened, so the rows expected later can reach it only
    // by its following the dataset's changes.
    ui::DataSetTableModel model(cds);
    EXPECT_EQ(model.rowCount(), 0);

    cds.createDataSet();
    cds.append();
    cds.setValue(QStringLiteral("CORP_ID"), QStringLiteral("C01"));
    cds.setValue(QStringLiteral("BEFORE_NOTPAY"), 1234.5);
    cds.post();
    // A row with nothing assigned is still a row; its null amount has to show as an empty text and
    // not as 0.
    cds.append();
    cds.post();

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("C01"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QString());
    const auto alignment = [&](int column) {
        return model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(alignment(0), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(alignment(1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("客戶代號"));
    // A field without a title of its own is headed by its name, until setColumnTitle() gives one.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("BEFORE_NOTPAY"));
    model.setColumnTitle(1, QStringLiteral("期初未收"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("期初未收"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    cds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetTableModel, ResetBeginsBeforeTheRowsChangeAndEndsAfter) {
    ClientDataSet cds;
    cds.setFieldDefs({{QStringLiteral("AMT"), FieldKind::Double, 0, QString(), false}});
    ui::DataSetTableModel model(cds);
    std::vector<std::pair<int, int>> rows; // when each reset begins, when it ends
    // The end count starts as -1, so a reset that begins and never finishes would stand out. The
    // second handler fills in the last entry and so needs this one to have run before it.
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset,
                     [&] { rows.emplace_back(model.rowCount(), -1); });
    QObject::connect(&model, &QAbstractItemModel::modelReset,
                     [&] { rows.back().second = model.rowCount(); });

    cds.createDataSet();
    cds.append();
    cds.post();
    cds.disableControls();
    cds.append();
    cds.post();
    cds.append();
    cds.post();
    cds.enableControls();
    cds.close();
    // One pair for each step: creating the empty dataset (0 to 0), the first post (0 to 1), the
    // two posts under disabled controls joined into one reset (1 to 3), and closing (3 to 0). A
    // first number equal to the new count would mean that the reset began too late.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 3}, {3, 0}}));
}
