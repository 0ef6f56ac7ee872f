#pragma once

#include <QWidget>

class QLabel;
struct OpeningTotals;

/// The line under the customer list: how many customers it holds, what their
/// qualifying opening amounts add up to and how many documents a posting
/// would write. Figures are right-aligned in their fields, like the grid's
/// amounts, and written the way the grid writes them.
class TotalsLine : public QWidget {
    Q_OBJECT

public:
    explicit TotalsLine(QWidget* parent = nullptr);

    void setTotals(const OpeningTotals& totals);
    /// Blank figures, while no list is loaded.
    void clear();
    /// The whole line as one text: captions and figures in order.
    QString text() const;

private:
    void addField(const QString& caption);
    void showFigures(const QStringList& figures);

    QList<QLabel*> captions_;
    QList<QLabel*> figures_; ///< one per caption, in the same order
};
