#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
// Message texts join their lines with carriage returns; a message box wants line feeds.
QString displayText(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

void WidgetDialogs::message(const QString& text, const QString& informative)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Quavero"));
    box.setText(displayText(text));
    box.setInformativeText(displayText(informative));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int WidgetDialogs::ask(const QString& text, const QString& informative, const QStringList& buttons,
                       int defaultButton, int escapeButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Quavero"));
    box.setText(displayText(text));
    box.setInformativeText(displayText(informative));
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons.at(i), QMessageBox::ActionRole);
        made << b;
        if (i == defaultButton)
            box.setDefaultButton(b);
    }
    if (escapeButton >= 0 && escapeButton < made.size())
        box.setEscapeButton(made.at(escapeButton));
    box.exec();
    const int chosen = made.indexOf(box.clickedButton());
    return chosen >= 0 ? chosen : escapeButton;
}

void WidgetDialogs::askLater(QObject* context, const QString& text, const QString& informative,
                             const QStringList& buttons, int defaultButton, int escapeButton,
                             std::function<void(int answer)> answered)
{
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Quavero"));
    box->setText(displayText(text));
    box->setInformativeText(displayText(informative));
    auto made = std::make_shared<QList<QAbstractButton*>>();
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box->addButton(buttons.at(i), QMessageBox::ActionRole);
        *made << b;
        if (i == defaultButton)
            box->setDefaultButton(b);
    }
    if (escapeButton >= 0 && escapeButton < made->size())
        box->setEscapeButton(made->at(escapeButton));
    QPointer<QObject> alive(context);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, made, escapeButton, alive, answered = std::move(answered)](int) {
                         const int chosen = made->indexOf(box->clickedButton());
                         if (alive)
                             answered(chosen >= 0 ? chosen : escapeButton);
                     });
    box->open();
}

QStringList WidgetDialogs::openFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, startFolder, filter);
}

QString WidgetDialogs::selectFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
}

QString WidgetDialogs::saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                                const QString& startFolder)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Shown where Qt draws the dialog itself; a desktop's own dialog has no place for it.
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.selectFile(QDir(startFolder).filePath(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
