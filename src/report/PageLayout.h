#pragma once

#include "opening/outcome/RunReport.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPdfWriter;

/// Lays the sections out on the pages of a PDF writer, between the running
/// head and the page number, and draws the pages once their count is known.
/// A table's heading comes again atop every page that the table goes on to,
/// a row is never split, and a section's title stays with its first row.
class PageLayout {
public:
    PageLayout(QPdfWriter& writer, const QString& title, const QString& head);

    void add(const RunReport::Section& section);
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
    std::vector<qreal> edgesOf(const std::vector<RunReport::Column>& columns) const;
    void place(Line line);
    bool fits(qreal height) const { return top_ + height <= bodyBottom_; }
    void newPage();
    void drawHead(QPainter& painter, int page, int count) const;
    void drawLine(QPainter& painter, const Line& line) const;

    QPdfWriter& writer_;
    QString title_;
    QString head_;
    QFont plain_;
    QFont bold_;
    QFont sectionTitle_;
    QFont headTitle_;
    qreal width_;
    qreal height_;
    qreal padding_;
    qreal bodyTop_;
    qreal bodyBottom_;
    qreal top_;
    std::vector<std::vector<Line>> pages_;
};
