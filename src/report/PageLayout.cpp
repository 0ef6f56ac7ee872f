/*
 * Lays out report sections in two phases, because the page footer prints a total that is known
 * only at the end. Adding a section turns its title, rows and notes into measured lines and places
 * them on pages held in memory, moving one shared cursor, top_, down the current page. Drawing
 * then replays those lines without measuring the body again, so every section must be added before
 * the pages are drawn.
 */
#include "report/PageLayout.h"

#include "sql/NumberText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

using Cell = RunReport::Cell;
using Column = RunReport::Column;
using Section = RunReport::Section;

bool isNumber(const Cell& cell) {
    // Whatever is not a string counts as a number and is aligned right.
    return !std::holds_alternative<QString>(cell);
}

QString textOf(const Cell& cell) {
    if (const auto* number = std::get_if<double>(&cell))
        return sql::formatAmount(*number);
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

} // namespace

PageLayout::PageLayout(QPdfWriter& writer, const QString& title, const QString& head)
    : writer_(writer)
    , title_(title)
    , head_(head)
    , plain_(reportFont(9))
    , bold_(reportFont(9, true))
    , sectionTitle_(reportFont(10.5, true))
    , headTitle_(reportFont(12, true)) {
    // The area is in pixels at the writer's resolution, so page size, margins and resolution must
    // be set before this object is built.
    const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
    width_ = area.width();
    height_ = area.height();
    // The other measures derive from the plain line height: a line of 40 gives a padding of 8, a
    // body that starts 40 below the head's title and one that ends 80 above the bottom, clear of
    // the page number.
    const qreal line = QFontMetricsF(plain_, &writer).height();
    padding_ = line / 5;
    bodyTop_ = QFontMetricsF(headTitle_, &writer).height() + line;
    bodyBottom_ = height_ - 2 * line;
    newPage();
}

// The constructor calls this too, so pages_.back() exists before the first line is placed.
void PageLayout::newPage() {
    pages_.emplace_back();
    top_ = bodyTop_;
}

const QFont& PageLayout::fontOf(Look look) const {
    switch (look) {
    case Look::Title:
        return sectionTitle_;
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
    // Each edge adds the column's part of the width: shares 1 and 3 on a width of 800 give the
    // edges 0, 200 and 800. Without columns only the edge 0 remains and nothing is divided.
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
        // The huge height leaves the text free to grow downwards; only the width, less the padding
        // on both sides, limits it.
        const QRectF room(0, 0, edges[i + 1] - edges[i] - 2 * padding_, 1e9);
        const int alignment =
            static_cast<int>(numbers[i] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        int flags = alignment | Qt::TextWordWrap;
        QRectF needed = metrics.boundingRect(room, flags, texts[i]);
        if (needed.width() > room.width()) {
            flags = alignment | Qt::TextWrapAnywhere;
            needed = metrics.boundingRect(room, flags, texts[i]);
        }
        // The tallest cell sets the height of the whole row. The flags are kept for each cell so
        // that drawing wraps the text just as it was measured here.
        line.height = std::max(line.height, needed.height());
        line.flags.push_back(flags);
    }
    line.height += 2 * padding_;
    return line;
}

void PageLayout::place(Line line) {
    // A line taller than the body would not fit on a fresh page either, so at the top of a page it
    // is placed regardless instead of leaving an empty page behind.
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
        // The last totalRows rows are totals: of 5 rows with 2 totals, rows 3 and 4. Adding
        // instead of subtracting keeps the unsigned size from wrapping when totalRows exceeds the
        // row count.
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
    // Title, heading and first row are tested as one block, so that a title is not left alone at
    // the foot of a page.
    if (!fits(title.height + (headed ? heading.height : 0) + firstRow) && top_ > bodyTop_)
        newPage();
    place(title);
    if (headed)
        place(heading);
    for (Line& row : rows) {
        // The break is made here, ahead of place(), which would start the new page without
        // repeating the heading.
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
        // The writer starts with its first page open, so 3 pages need only 2 calls.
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
    painter.drawText(head, Qt::AlignLeft | Qt::AlignBottom, title_);
    painter.setFont(plain_);
    painter.drawText(head, Qt::AlignRight | Qt::AlignBottom, head_);
    // The rule lies a quarter line below the head, within the full line left free above the body.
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
        // The order matters: the fill comes first, or it would cover the border and the text.
        if (line.look == Look::Heading)
            painter.fillRect(cell, QColor(225, 225, 225));
        if (ruled)
            painter.drawRect(cell);
        // Taking the padding off each side gives the same text width that measured() wrapped to.
        painter.drawText(cell.adjusted(padding_, padding_, -padding_, -padding_), line.flags[i],
                         line.texts[i]);
    }
}
