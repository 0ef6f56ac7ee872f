#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

bool QtMessageBoxes::question(const QString& caption, const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), caption, text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageBoxes::information(const QString& caption, const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), caption, text);
}

void QtMessageBoxes::warning(const QString& caption, const QString& text) {
    QMessageBox::warning(QApplication::activeWindow(), caption, text);
}

void QtMessageBoxes::error(const QString& caption, const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

} // namespace ui
