#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Qt's file list writes the dates its entries were changed in the
// workstation's locale ("18 Dec" under C), and Taiwan's short format in Qt
// 6.4 leaves a letter of its pattern in the text ("2011/2/19 B15:04"): this
// writes them as the program writes its dates, year/month/day, with the time
// of day in 24 hours ("2011/02/19 15:04"), whatever the workstation's locale.
class ProgramLocaleDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        // The file system model's columns: name, size, kind, date changed.
        constexpr int dateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != dateColumn || !files)
            return QIdentityProxyModel::data(index, role);
        return files->lastModified(mapToSource(index)).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    }
};

// The clerk's documents folder, or home where there is none, never the
// folder the program was started from.
QString documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder;
}

} // namespace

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
// from. The dialog is Qt's own, whose list the program can make write dates
// in Chinese; a desktop's own dialog would write them in its locale.
QString QtMessageBoxes::saveFileName(const QString& caption, const QString& suggestedName,
                                     const QString& filter) {
    QString suggested = suggestedName;
    if (QFileInfo(suggestedName).isRelative())
        suggested = QDir(documentsFolder()).filePath(suggestedName);
    QFileDialog dialog(QApplication::activeWindow(), caption, suggested, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setProxyModel(new ProgramLocaleDates(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The same dialog as the save dialog's, opening a file that exists.
QString QtMessageBoxes::openFileName(const QString& caption, const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow(), caption, documentsFolder(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new ProgramLocaleDates(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

std::optional<int> QtMessageBoxes::choose(const QString& caption, const QString& text,
                                          const QStringList& items) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(text);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const auto chosen = items.indexOf(dialog.textValue());
    return chosen < 0 ? std::nullopt : std::optional<int>(static_cast<int>(chosen));
}

} // namespace ui
