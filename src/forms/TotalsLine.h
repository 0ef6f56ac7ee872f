#pragma once

#include <QWidget>

class QLabel;
struct OpeningTotals;

/// The line under the customer list: how many customers it holds, what their
/// qualifying opening amounts add up to, how many documents a posting
/// would write, and which amounts get none and why (負數, 零, 空白). Figures
/// are right-aligned in their fields, like the grid's amounts, and written
/// the way the grid writes them: every digit, never cut. A line too narrow
/// for every field leaves out the least important first (the counts of
/// receipts and of bills, the left-out amounts but for how many customers
/// and why, the count of customers, the amounts' captions, then the
/// left-out customers); its tool tip keeps the whole line.
class TotalsLine : public QWidget {
    Q_OBJECT

public:
    explicit TotalsLine(QWidget* parent = nullptr);

    void setTotals(const OpeningTotals& totals);
    /// Blank figures, while no list is loaded.
    void clear();
    /// The whole line as one text: captions and figures in order.
    QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* addField(const QString& caption);
    void showFigures(const QStringList& figures, const QString& leftOutBriefly);
    void fitFields();
    bool fits() const;

    QList<QLabel*> captions_;
    QList<QLabel*> figures_; ///< one per caption, in the same order
    QLabel* leftOutCaption_ = nullptr;
    QLabel* leftOut_ = nullptr; ///< the last figure: the amounts that get no document
    QString leftOutWhole_;
    QString leftOutBriefly_;
};
