#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace ui {

bool QtMessageBoxes::question(const QString& caption, const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), caption, text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

MessageBoxes::Answer QtMessageBoxes::questionWithThird(const QString& caption, const QString& text,
                                                       const QString& informative,
                                                       const QString& third) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setInformativeText(informative);
    const QAbstractButton* thirdButton = box.addButton(third, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::No);
    box.exec();
    if (box.clickedButton() == thirdButton)
        return Answer::Third;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void QtMessageBoxes::information(const QString& caption, const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), caption, text);
}

bool QtMessageBoxes::summary(const QString& caption, const QString& text,
                             const QString& informative, const QString& detailed,
                             const QString& action) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(informative);
    box.setDetailedText(detailed);
    const QAbstractButton* actionButton =
        action.isEmpty() ? nullptr : box.addButton(action, QMessageBox::ActionRole);
    box.exec();
    return actionButton && box.clickedButton() == actionButton;
}

void QtMessageBoxes::warning(const QString& caption, const QString& text,
                             const QString& informative) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(informative);
    box.exec();
}

void QtMessageBoxes::error(const QString& caption, const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

// A name without a folder is suggested in the clerk's documents folder, or
// home where there is none, never in the folder the program was started
// from.
QString QtMessageBoxes::saveFileName(const QString& caption, const QString& suggestedName,
                                     const QString& filter) {
    QString suggested = suggestedName;
    if (QFileInfo(suggestedName).isRelative()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        suggested = QDir(folder).filePath(suggestedName);
    }
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

} // namespace ui
