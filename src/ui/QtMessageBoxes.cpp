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

void QtMessageBoxes::summary(const QString& caption, const QString& text,
                             const QString& informative, const QString& detailed) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(informative);
    box.setDetailedText(detailed);
    box.exec();
}

void QtMessageBoxes::warning(const QString& caption, const QString& text) {
    QMessageBox::warning(QApplication::activeWindow(), caption, text);
}

void QtMessageBoxes::error(const QString& caption, const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

} // namespace ui
