#include "forms/TotalsLine.h"

#include "opening/OpeningDocuments.h"
#include "opening/OpeningTotals.h"
#include "sql/NumberText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <functional>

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
    leftOut_ = addField(QStringLiteral("不開立"));
    leftOutCaption_ = captions_.back();
}

// A figure takes the width its text needs while the line has room; a line
// too narrow for every figure shrinks them rather than widen the window, and
// keeps the whole line in its tool tip. No figure stretches: a stretching
// label would be sized by its share, not its text, and cut short.
QLabel* TotalsLine::addField(const QString& caption) {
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
    return figure;
}

void TotalsLine::setTotals(const OpeningTotals& totals) {
    showFigures({QString::number(totals.customers), sql::formatAmount(totals.receivable),
                 sql::formatAmount(totals.advance), QString::number(totals.bills),
                 QString::number(totals.receipts), totals.leftOut()},
                totals.leftOutBriefly());
}

void TotalsLine::clear() {
    showFigures(QStringList(captions_.size(), QString()), QString());
}

void TotalsLine::showFigures(const QStringList& figures, const QString& leftOutBriefly) {
    for (qsizetype i = 0; i < figures_.size(); ++i)
        figures_[i]->setText(figures[i]);
    leftOutWhole_ = figures.back();
    leftOutBriefly_ = leftOutBriefly;
    setToolTip(text());
    fitFields();
}

void TotalsLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitFields();
}

// Every field, then without the least important ones until the rest fit.
// The amounts that get no document shrink to how many customers and why
// before they go, and go last.
void TotalsLine::fitFields() {
    for (qsizetype i = 0; i < captions_.size(); ++i) {
        captions_[i]->show();
        figures_[i]->show();
    }
    leftOut_->setText(leftOutWhole_);
    const bool anyLeftOut = !leftOutWhole_.isEmpty();
    leftOutCaption_->setVisible(anyLeftOut);
    leftOut_->setVisible(anyLeftOut);
    // The fields' order: customers, receivable, advance, bills, receipts,
    // left out.
    const std::initializer_list<std::function<void()>> leaveOut = {
        [this] {
            captions_[4]->hide();
            figures_[4]->hide();
        },
        [this] {
            captions_[3]->hide();
            figures_[3]->hide();
        },
        [this] { leftOut_->setText(leftOutBriefly_); },
        [this] {
            captions_[0]->hide();
            figures_[0]->hide();
        },
        [this] { captions_[2]->hide(); },
        [this] { captions_[1]->hide(); },
        [this] {
            leftOutCaption_->hide();
            leftOut_->hide();
        }};
    for (const std::function<void()>& step : leaveOut) {
        if (fits())
            return;
        step();
    }
}

bool TotalsLine::fits() const {
    layout()->invalidate();
    return layout()->sizeHint().width() <= width();
}

QString TotalsLine::text() const {
    QStringList parts;
    for (qsizetype i = 0; i < captions_.size(); ++i) {
        const QString figure = figures_[i] == leftOut_ ? leftOutWhole_ : figures_[i]->text();
        // Nothing left out: the line says nothing of it.
        if (figures_[i] == leftOut_ && figure.isEmpty())
            continue;
        parts << captions_[i]->text() + u' ' + figure;
    }
    return parts.join(QStringLiteral("　"));
}
