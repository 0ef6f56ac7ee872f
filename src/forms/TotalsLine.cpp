#include "forms/TotalsLine.h"

#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "sql/NumberText.h"

#include <QHBoxLayout>
#include <QLabel>

TotalsLine::TotalsLine(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(4);
    // The line keeps to the right, under the grid's amount columns.
    layout->addStretch(1);
    for (const QString& caption :
         {QStringLiteral("客戶"), opening::receivableCaption(), opening::advanceCaption(),
          opening::billKind(), opening::receiptKind()})
        addField(caption);
}

// A figure takes the width its text needs while the line has room; a line
// too narrow for every figure shrinks them rather than widen the window, and
// keeps the whole line in its tool tip. No figure stretches: a stretching
// label would be sized by its share, not its text, and cut short.
void TotalsLine::addField(const QString& caption) {
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    if (!captions_.isEmpty())
        layout->addSpacing(12);
    auto* captionLabel = new QLabel(caption, this);
    auto* figure = new QLabel(this);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setMinimumWidth(1);
    layout->addWidget(captionLabel);
    layout->addWidget(figure);
    captions_.append(captionLabel);
    figures_.append(figure);
}

void TotalsLine::setTotals(const OpeningTotals& totals) {
    showFigures({QString::number(totals.customers), sql::formatAmount(totals.receivable),
                 sql::formatAmount(totals.advance), QString::number(totals.bills),
                 QString::number(totals.receipts)});
}

void TotalsLine::clear() {
    showFigures(QStringList(captions_.size(), QString()));
}

void TotalsLine::showFigures(const QStringList& figures) {
    for (qsizetype i = 0; i < figures_.size(); ++i)
        figures_[i]->setText(figures[i]);
    setToolTip(text());
    fitFields();
}

void TotalsLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitFields();
}

// Every field, then without the least important ones until the rest fit.
void TotalsLine::fitFields() {
    for (qsizetype i = 0; i < captions_.size(); ++i) {
        captions_[i]->show();
        figures_[i]->show();
    }
    // The fields' order: customers, receivable, advance, bills, receipts.
    const std::initializer_list<QList<QLabel*>> leftOut = {{captions_[4], figures_[4]},
                                                           {captions_[3], figures_[3]},
                                                           {captions_[0], figures_[0]},
                                                           {captions_[2]},
                                                           {captions_[1]}};
    for (const QList<QLabel*>& labels : leftOut) {
        if (fits())
            return;
        for (QLabel* label : labels)
            label->hide();
    }
}

bool TotalsLine::fits() const {
    layout()->invalidate();
    return layout()->sizeHint().width() <= width();
}

QString TotalsLine::text() const {
    QStringList parts;
    for (qsizetype i = 0; i < captions_.size(); ++i)
        parts << captions_[i]->text() + u' ' + figures_[i]->text();
    return parts.join(QStringLiteral("　"));
}
