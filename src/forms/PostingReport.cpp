#include "forms/PostingReport.h"

#include "datamod/TSimpleDataMod.h"
#include "forms/CsvFile.h"
#include "forms/OpeningDocuments.h"
#include "forms/OpeningTotals.h"
#include "forms/PostingContext.h"
#include "forms/PostingSummary.h"
#include "sql/NumberText.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramLanguage.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace {

using Cell = PostingReport::Cell;
using Column = PostingReport::Column;
using Document = PostingSummary::Document;
using Section = PostingReport::Section;

const QString reportTitle = QStringLiteral("客戶期初帳款開帳報表");

// Documents and their amounts on one line of the reconciliation: sales bills
// with the receivables they were written for, receipts with the advances.
struct Tally {
    qint64 bills = 0;
    double receivable = 0;
    qint64 receipts = 0;
    double advance = 0;
};

Tally tallyOf(const OpeningTotals& totals) {
    return {totals.bills, totals.receivable, totals.receipts, totals.advance};
}

Tally operator-(const Tally& from, const Tally& taken) {
    return {from.bills - taken.bills, from.receivable - taken.receivable,
            from.receipts - taken.receipts, from.advance - taken.advance};
}

// Sums of binary fractions differ in their last bits: a difference within a
// few dozen units in the last place of the list's own total is no money.
double settled(double difference, double total) {
    return std::abs(difference) <= std::abs(total) * 1e-14 ? 0.0 : difference;
}

Tally settled(const Tally& difference, const Tally& listed) {
    return {difference.bills, settled(difference.receivable, listed.receivable),
            difference.receipts, settled(difference.advance, listed.advance)};
}

bool isZero(const Tally& tally) {
    return tally.bills == 0 && tally.receivable == 0 && tally.receipts == 0 && tally.advance == 0;
}

std::vector<Cell> tallyRow(const QString& item, const Tally& tally) {
    return {item, tally.bills, tally.receivable, tally.receipts, tally.advance};
}

QString kindName(Document::Kind kind) {
    return kind == Document::Kind::Bill ? opening::billKind() : opening::receiptKind();
}

bool isNumber(const Cell& cell) {
    return !std::holds_alternative<QString>(cell);
}

QString textOf(const Cell& cell) {
    if (const auto* number = std::get_if<double>(&cell))
        return sql::formatGeneral(*number);
    if (const auto* count = std::get_if<qint64>(&cell))
        return QString::number(*count);
    return std::get<QString>(cell);
}

// The program's typeface, at the sizes of a printed page.
QFont reportFont(qreal points, bool bold = false) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Lays the sections out on the pages of a PDF writer, between the running
// head and the page number, and draws the pages once their count is known.
// A table's heading comes again atop every page that the table goes on to,
// a row is never split, and a section's title stays with its first row.
class PageLayout {
public:
    PageLayout(QPdfWriter& writer, const QString& head);

    void add(const Section& section);
    void draw();

private:
    enum class Look { Plain, Title, Heading, Cell, Total };
    // A row of cells placed on a page.
    struct Line {
        qreal top;
        qreal height;
        Look look;
        std::vector<qreal> edges; // of the cells, left to right
        QStringList texts;
        std::vector<int> flags;
    };

    const QFont& fontOf(Look look) const;
    Line measured(Look look, const std::vector<qreal>& edges, const QStringList& texts,
                  const std::vector<bool>& numbers) const;
    std::vector<qreal> edgesOf(const std::vector<Column>& columns) const;
    void place(Line line);
    bool fits(qreal height) const { return top_ + height <= bodyBottom_; }
    void newPage();
    void drawHead(QPainter& painter, int page, int count) const;
    void drawLine(QPainter& painter, const Line& line) const;

    QPdfWriter& writer_;
    QString head_;
    QFont plain_ = reportFont(9);
    QFont bold_ = reportFont(9, true);
    QFont title_ = reportFont(10.5, true);
    QFont headTitle_ = reportFont(12, true);
    qreal width_;
    qreal height_;
    qreal padding_;
    qreal bodyTop_;
    qreal bodyBottom_;
    qreal top_;
    std::vector<std::vector<Line>> pages_;
};

PageLayout::PageLayout(QPdfWriter& writer, const QString& head)
    : writer_(writer)
    , head_(head) {
    const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
    width_ = area.width();
    height_ = area.height();
    const qreal line = QFontMetricsF(plain_, &writer).height();
    padding_ = line / 5;
    bodyTop_ = QFontMetricsF(headTitle_, &writer).height() + line;
    bodyBottom_ = height_ - 2 * line;
    newPage();
}

void PageLayout::newPage() {
    pages_.emplace_back();
    top_ = bodyTop_;
}

const QFont& PageLayout::fontOf(Look look) const {
    switch (look) {
    case Look::Title:
        return title_;
    case Look::Heading:
    case Look::Total:
        return bold_;
    default:
        return plain_;
    }
}

std::vector<qreal> PageLayout::edgesOf(const std::vector<Column>& columns) const {
    int shares = 0;
    for (const Column& column : columns)
        shares += column.share;
    std::vector<qreal> edges = {0};
    for (const Column& column : columns)
        edges.push_back(edges.back() + width_ * column.share / shares);
    return edges;
}

// A text wraps at words, or anywhere where a word is wider than its cell.
PageLayout::Line PageLayout::measured(Look look, const std::vector<qreal>& edges,
                                      const QStringList& texts,
                                      const std::vector<bool>& numbers) const {
    const QFontMetricsF metrics(fontOf(look), &writer_);
    Line line{0, metrics.height(), look, edges, texts, {}};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QRectF room(0, 0, edges[i + 1] - edges[i] - 2 * padding_, 1e9);
        const int alignment = (numbers[i] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        int flags = alignment | Qt::TextWordWrap;
        QRectF needed = metrics.boundingRect(room, flags, texts[i]);
        if (needed.width() > room.width()) {
            flags = alignment | Qt::TextWrapAnywhere;
            needed = metrics.boundingRect(room, flags, texts[i]);
        }
        line.height = std::max(line.height, needed.height());
        line.flags.push_back(flags);
    }
    line.height += 2 * padding_;
    return line;
}

void PageLayout::place(Line line) {
    if (!fits(line.height) && top_ > bodyTop_)
        newPage();
    line.top = top_;
    top_ += line.height;
    pages_.back().push_back(std::move(line));
}

void PageLayout::add(const Section& section) {
    const std::vector<qreal> whole = {0, width_};
    top_ += QFontMetricsF(plain_, &writer_).height() / 2;
    const Line title = measured(Look::Title, whole, {section.title}, {false});
    std::vector<Line> rows;
    const std::vector<qreal> edges = edgesOf(section.columns);
    for (std::size_t row = 0; row < section.rows.size(); ++row) {
        QStringList texts;
        std::vector<bool> numbers;
        for (const Cell& cell : section.rows[row]) {
            texts.append(textOf(cell));
            numbers.push_back(isNumber(cell));
        }
        const bool total = row + section.totalRows >= section.rows.size();
        const Look look = !section.ruled ? Look::Plain : total ? Look::Total : Look::Cell;
        rows.push_back(measured(look, edges, texts, numbers));
    }
    QStringList headings;
    for (const Column& column : section.columns)
        headings.append(column.heading);
    const Line heading =
        measured(Look::Heading, edges, headings, std::vector<bool>(headings.size(), false));
    const bool headed = section.ruled && !rows.empty();
    const qreal firstRow = rows.empty() ? 0 : rows.front().height;
    if (!fits(title.height + (headed ? heading.height : 0) + firstRow) && top_ > bodyTop_)
        newPage();
    place(title);
    if (headed)
        place(heading);
    for (Line& row : rows) {
        if (headed && !fits(row.height)) {
            newPage();
            place(heading);
        }
        place(std::move(row));
    }
    for (const QString& note : section.notes)
        place(measured(Look::Plain, whole, {note}, {false}));
}

void PageLayout::draw() {
    QPainter painter(&writer_);
    const int count = static_cast<int>(pages_.size());
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            writer_.newPage();
        drawHead(painter, page + 1, count);
        for (const Line& line : pages_[page])
            drawLine(painter, line);
    }
}

void PageLayout::drawHead(QPainter& painter, int page, int count) const {
    const qreal line = QFontMetricsF(plain_, &writer_).height();
    const QRectF head(0, 0, width_, QFontMetricsF(headTitle_, &writer_).height());
    painter.setFont(headTitle_);
    painter.drawText(head, Qt::AlignLeft | Qt::AlignBottom, reportTitle);
    painter.setFont(plain_);
    painter.drawText(head, Qt::AlignRight | Qt::AlignBottom, head_);
    painter.drawLine(QLineF(0, head.bottom() + line / 4, width_, head.bottom() + line / 4));
    painter.drawText(QRectF(0, height_ - line, width_, line), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("第 %1 / %2 頁").arg(page).arg(count));
}

void PageLayout::drawLine(QPainter& painter, const Line& line) const {
    painter.setFont(fontOf(line.look));
    const bool ruled =
        line.look == Look::Heading || line.look == Look::Cell || line.look == Look::Total;
    for (qsizetype i = 0; i < line.texts.size(); ++i) {
        const QRectF cell(line.edges[i], line.top, line.edges[i + 1] - line.edges[i], line.height);
        if (line.look == Look::Heading)
            painter.fillRect(cell, QColor(225, 225, 225));
        if (ruled)
            painter.drawRect(cell);
        painter.drawText(cell.adjusted(padding_, padding_, -padding_, -padding_), line.flags[i],
                         line.texts[i]);
    }
}

bool saveFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
              QString& error) {
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        write(file);
        if (file.commit())
            return true;
    }
    error = QDir::toNativeSeparators(fileName) + QStringLiteral("：") + file.errorString();
    return false;
}

QString csvFileName(const QString& pdfFileName) {
    const QFileInfo pdf(pdfFileName);
    return pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral(".csv"));
}

const QString saveCaption = QStringLiteral("儲存報表");

// The save dialog asks before it replaces the file that the clerk picked;
// the files that the report names itself are asked about here, one by one.
bool mayReplace(ui::MessageBoxes& boxes, const QStringList& fileNames) {
    return std::all_of(fileNames.begin(), fileNames.end(), [&boxes](const QString& fileName) {
        return !QFileInfo::exists(fileName) ||
               boxes.question(saveCaption, QStringLiteral("%1 已經存在。\n要取代它嗎？")
                                               .arg(QDir::toNativeSeparators(fileName)));
    });
}

} // namespace

PostingReport::PostingReport(const PostingContext& context, const PostingSummary& summary,
                             const QDateTime& started, int done)
    : baseDate_(opening::dateText(context.baseDate))
    , head_(
          QStringLiteral("期初基準日期 %1　開帳 %2").arg(baseDate_, opening::stampText(started))) {
    addRun(context, started, done);
    addDocuments(summary);
    addUnwritten(summary);
    addReconciliation(context, summary, done);
}

// Where, by whom and when, as the data module knows it.
void PostingReport::addRun(const PostingContext& context, const QDateTime& started, int done) {
    const TSimpleDataMod& dataModule = context.dataModule;
    const sql::ConnectionParams& params = dataModule.SQLConnection1.params();
    const int customers = context.customers.recordCount();
    const QString result = done < customers ? QStringLiteral("已取消：已處理 %1 / %2 位客戶")
                                            : QStringLiteral("完成：已處理 %1 / %2 位客戶");
    Section run{.title = QStringLiteral("開帳資料"),
                .columns = {{QString(), 18}, {QString(), 82}},
                .ruled = false};
    run.rows = {
        {QStringLiteral("期初基準日期"), baseDate_},
        {QStringLiteral("資料庫"), params.value(QStringLiteral("Database")).value_or(QString())},
    };
    for (const auto& [caption, value] : opening::runBy(dataModule))
        run.rows.push_back({caption, value});
    run.rows.push_back({QStringLiteral("開帳開始"), opening::stampText(started)});
    run.rows.push_back(
        {QStringLiteral("開帳結束"), opening::stampText(QDateTime::currentDateTime())});
    run.rows.push_back({QStringLiteral("結果"), result.arg(done).arg(customers)});
    sections_.push_back(std::move(run));
}

void PostingReport::addDocuments(const PostingSummary& summary) {
    const opening::Headings& headings = opening::headings();
    Section documents{.title = QStringLiteral("已開立的單據"),
                      .columns = {{headings.kind, 8},
                                  {headings.number, 16},
                                  {headings.customer, 13},
                                  {headings.name, 23},
                                  {headings.opening, 10},
                                  {QStringLiteral("未稅金額"), 10},
                                  {QStringLiteral("稅額"), 9},
                                  {QStringLiteral("合計"), 11}}};
    struct Totals {
        qint64 count = 0;
        AmountSum opening, net, tax, total;
    };
    Totals bills;
    Totals receipts;
    for (const Document& document : summary.written) {
        documents.rows.push_back({kindName(document.kind), document.number, document.customer,
                                  document.name, document.opening, document.net, document.tax,
                                  document.total});
        Totals& totals = document.kind == Document::Kind::Bill ? bills : receipts;
        ++totals.count;
        totals.opening.add(document.opening);
        totals.net.add(document.net);
        totals.tax.add(document.tax);
        totals.total.add(document.total);
    }
    if (documents.rows.empty()) {
        documents.notes.append(QStringLiteral("無。"));
    } else {
        for (const auto& [kind, totals] : {std::pair{Document::Kind::Bill, &bills},
                                           std::pair{Document::Kind::Receipt, &receipts}}) {
            documents.rows.push_back(
                {QStringLiteral("合計"),
                 QStringLiteral("%1 %2 張").arg(kindName(kind)).arg(totals->count), QString(),
                 QString(), totals->opening.value(), totals->net.value(), totals->tax.value(),
                 totals->total.value()});
        }
        documents.totalRows = 2;
    }
    sections_.push_back(std::move(documents));
}

void PostingReport::addUnwritten(const PostingSummary& summary) {
    const opening::Headings& headings = opening::headings();
    Section unwritten{.title = QStringLiteral("未開立的單據"),
                      .columns = {{headings.kind, 8},
                                  {headings.number, 16},
                                  {headings.customer, 13},
                                  {headings.name, 18},
                                  {headings.opening, 11},
                                  {headings.reason, 34}}};
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        unwritten.rows.push_back({kindName(Document::Kind::Bill), bill.number, bill.customer,
                                  bill.name, bill.receivable, bill.reason});
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        unwritten.rows.push_back({kindName(Document::Kind::Receipt), QString(), receipt.customer,
                                  receipt.name, receipt.advance,
                                  QStringLiteral("客戶已有期初預收單")});
    if (unwritten.rows.empty())
        unwritten.notes.append(QStringLiteral("無。"));
    if (!summary.refused.empty())
        unwritten.notes.append(QStringLiteral("無法存檔的銷貨單已取得的單據編號不再使用。"));
    sections_.push_back(std::move(unwritten));
}

// The list's documents as the totals line under the window counts them,
// against those written; what differs is explained by the bills refused, the
// advances that had a receipt already and, for a cancelled run, the
// customers not reached. What none of them explains is shown, not hidden.
void PostingReport::addReconciliation(const PostingContext& context, const PostingSummary& summary,
                                      int done) {
    const Tally listed = tallyOf(openingTotals(context.customers));
    Tally written;
    AmountSum receivable;
    AmountSum advance;
    for (const Document& document : summary.written) {
        if (document.kind == Document::Kind::Bill) {
            ++written.bills;
            receivable.add(document.opening);
        } else {
            ++written.receipts;
            advance.add(document.opening);
        }
    }
    written.receivable = receivable.value();
    written.advance = advance.value();
    Tally refused;
    AmountSum refusedReceivable;
    for (const PostingSummary::RefusedBill& bill : summary.refused)
        refusedReceivable.add(bill.receivable);
    refused.bills = static_cast<qint64>(summary.refused.size());
    refused.receivable = refusedReceivable.value();
    Tally earlier;
    AmountSum earlierAdvance;
    for (const PostingSummary::EarlierReceipt& receipt : summary.earlierReceipts)
        earlierAdvance.add(receipt.advance);
    earlier.receipts = static_cast<qint64>(summary.earlierReceipts.size());
    earlier.advance = earlierAdvance.value();

    const Tally difference = listed - written;
    Tally unexplained = difference - refused - earlier;
    Section reconciliation{.title = QStringLiteral("對帳"),
                           .columns = {{QStringLiteral("項目"), 36},
                                       {QStringLiteral("銷貨單張數"), 14},
                                       {QStringLiteral("期初未收"), 18},
                                       {QStringLiteral("預收單張數"), 14},
                                       {QStringLiteral("期初預收"), 18}}};
    reconciliation.rows = {
        tallyRow(QStringLiteral("開帳清單應開立"), listed),
        tallyRow(QStringLiteral("已開立"), written),
        tallyRow(QStringLiteral("差額（應開立減已開立）"), settled(difference, listed)),
        tallyRow(QStringLiteral("其中：無法存檔的銷貨單"), refused),
        tallyRow(QStringLiteral("其中：客戶已有期初預收單"), earlier),
    };
    const int customers = context.customers.recordCount();
    if (done < customers) {
        const Tally notReached = tallyOf(openingTotals(context.customers, done));
        unexplained = unexplained - notReached;
        reconciliation.rows.push_back(tallyRow(
            QStringLiteral("其中：取消時未處理的 %1 位客戶").arg(customers - done), notReached));
        reconciliation.notes.append(
            QStringLiteral("開帳已取消：已處理 %1 / %2 位客戶，其餘 %3 位客戶未開立單據。")
                .arg(done)
                .arg(customers)
                .arg(customers - done));
    }
    unexplained = settled(unexplained, listed);
    reconciliation.rows.push_back(tallyRow(QStringLiteral("未說明的差額"), unexplained));
    reconciliation.totalRows = 1;
    reconciliation.notes.append(isZero(unexplained)
                                    ? QStringLiteral("差額均已說明。")
                                    : QStringLiteral("未說明的差額不為零：請核對開帳清單與"
                                                     "已開立的單據。"));
    sections_.push_back(std::move(reconciliation));
}

QString PostingReport::suggestedFileName() const {
    QString date = baseDate_;
    date.remove(u'/');
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("期初開帳報表-%1.pdf").arg(date));
}

void PostingReport::offer(ui::MessageBoxes& boxes, const QString& caption, const QString& text,
                          const QString& informative, const QString& detailed) const {
    while (boxes.summary(caption, text, informative, detailed, QStringLiteral("儲存報表…"))) {
        QString pdf = boxes.saveFileName(saveCaption, suggestedFileName(),
                                         QStringLiteral("PDF 檔案 (*.pdf)"));
        if (pdf.isEmpty())
            continue;
        QStringList unasked;
        if (!pdf.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
            pdf += QStringLiteral(".pdf");
            unasked.append(pdf);
        }
        unasked.append(csvFileName(pdf));
        if (!mayReplace(boxes, unasked))
            continue;
        QString error;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool saved = save(pdf, error);
        QGuiApplication::restoreOverrideCursor();
        if (saved) {
            boxes.information(caption, QStringLiteral("報表已儲存：\n%1\n%2")
                                           .arg(QDir::toNativeSeparators(pdf),
                                                QDir::toNativeSeparators(csvFileName(pdf))));
            return;
        }
        boxes.warning(QStringLiteral("Warning"), QStringLiteral("報表無法儲存：\n") + error);
    }
}

bool PostingReport::save(const QString& pdfFileName, QString& error) const {
    const auto writePdf = [this](QIODevice& file) {
        QPdfWriter writer(&file);
        print(writer);
    };
    const auto writeCsv = [this](QIODevice& file) { file.write(csv().bytes()); };
    return saveFile(pdfFileName, writePdf, error) &&
           saveFile(csvFileName(pdfFileName), writeCsv, error);
}

CsvFile PostingReport::csv() const {
    CsvFile file;
    file.row().text(reportTitle);
    for (const Section& section : sections_) {
        file.row();
        file.row().text(section.title);
        if (section.ruled && !section.rows.empty()) {
            file.row();
            for (const Column& column : section.columns)
                file.text(column.heading);
        }
        for (const std::vector<Cell>& row : section.rows) {
            file.row();
            for (const Cell& cell : row)
                std::visit(
                    [&file](const auto& value) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                            file.text(value);
                        else
                            file.number(value);
                    },
                    cell);
        }
        for (const QString& note : section.notes)
            file.row().text(note);
    }
    return file;
}

void PostingReport::print(QPdfWriter& writer) const {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(reportTitle);
    writer.setCreator(ui::programName());
    PageLayout pages(writer, head_);
    for (const Section& section : sections_)
        pages.add(section);
    pages.draw();
}
