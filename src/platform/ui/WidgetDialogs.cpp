/*
 * Builds dialogs with Qt's widgets and turns what the user did into plain values: a button index,
 * a path or a list of paths. Message and question boxes share prepare for their look, and
 * addButtons ties buttons to indexes. Calls that use exec() keep their dialog on the stack and
 * read it afterwards, while askLater and showAbout return at once and leave a heap box that
 * deletes itself on close. The parent is picked just before each dialog is made, so it reflects
 * the windows open at that moment.
 */
#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {
// Message texts join their lines with carriage returns; a message box wants line feeds.
QString displayText(QString t)
{
    // The pair goes first: were lone carriage returns replaced before it, each "\r\n" would become
    // two line feeds and show an empty line. As it is, "a\r\nb\rc" ends as three lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// A message box over its owner: modal to the whole program, kept above the owner by the window manager.
void prepare(QMessageBox& box, const QString& text, const QString& informative, Dialogs::Icon icon)
{
    box.setWindowTitle(QStringLiteral("Quavero"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(icon == Dialogs::Caution       ? QMessageBox::Warning
                : icon == Dialogs::Information ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
    box.setText(displayText(text));
    box.setInformativeText(displayText(informative));
}
// The question's buttons, in order; the default one and the one Escape presses.
QList<QAbstractButton*> addButtons(QMessageBox& box, const QStringList& buttons, int defaultButton, int escapeButton)
{
    // A button's index in made equals its caption's index in buttons. The callers turn the clicked
    // button back into an answer by it, so no caption may be skipped or reordered here.
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons.at(i), QMessageBox::ActionRole);
        made << b;
        if (i == defaultButton)
            box.setDefaultButton(b);
    }
    // With several buttons, all of ActionRole, Qt infers no Escape button by itself, so it is
    // named here. An index outside the list, such as -1, names none.
    if (escapeButton >= 0 && escapeButton < made.size())
        box.setEscapeButton(made.at(escapeButton));
    return made;
}
} // namespace

QWidget* WidgetDialogs::owner() const
{
    // An open modal dialog comes first, so that a new box stacks above it. m_mainWindow is asked
    // last because the call may create the window; an empty function must not be called and gives
    // a null parent.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainWindow ? m_mainWindow() : nullptr;
}

void WidgetDialogs::showMessage(const QString& text, const QString& informative, Icon icon)
{
    showMessageWithDetails(text, informative, {}, icon);
}

void WidgetDialogs::showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                           Icon icon)
{
    QMessageBox box(owner());
    prepare(box, text, informative, icon);
    box.setDetailedText(displayText(details)); // none: no details button
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int WidgetDialogs::showQuestion(const QString& text, const QString& informative, const QStringList& buttons,
                                int defaultButton, int escapeButton, Icon icon)
{
    QMessageBox box(owner());
    prepare(box, text, informative, icon);
    const QList<QAbstractButton*> made = addButtons(box, buttons, defaultButton, escapeButton);
    box.exec();
    // With the buttons {"Yes", "No"}, a click on "No" gives 1. If the box ends with no button
    // recorded, indexOf gives -1 and the Escape answer stands in.
    const int chosen = made.indexOf(box.clickedButton());
    return chosen >= 0 ? chosen : escapeButton;
}

void WidgetDialogs::askLater(QObject* context, const QString& text, const QString& informative,
                             const QStringList& buttons, int defaultButton, int escapeButton, Icon icon,
                             std::function<void(int answer)> answered)
{
    auto* box = new QMessageBox(owner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    prepare(*box, text, informative, icon);
    const QList<QAbstractButton*> made = addButtons(*box, buttons, defaultButton, escapeButton);
    QPointer<QObject> alive(context);
    // This runs after askLater has returned, so it holds its own copies. The pointers in made stay
    // valid because the box owns the buttons and still exists while it emits finished.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, made, escapeButton, alive, answered = std::move(answered)](int) {
                         const int chosen = made.indexOf(box->clickedButton());
                         if (alive)
                             answered(chosen >= 0 ? chosen : escapeButton);
                     });
    // A question whose context has gone has nobody left to answer to: it is withdrawn, unanswered.
    if (context)
        QObject::connect(context, &QObject::destroyed, box, [box] {
            // Skips a box already closed and only awaiting deletion. A QPointer is cleared before
            // destroyed is emitted, so a finished signal set off by this close() finds alive null
            // and does not call answered.
            if (box->isVisible())
                box->close();
        });
    box->open();
}

QStringList WidgetDialogs::chooseFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(owner(), title, startFolder, filter);
}

QString WidgetDialogs::chooseFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                                    const QString& prompt)
{
    QFileDialog dialog(owner(), title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Both show where Qt draws the dialog itself; a desktop's own dialog keeps its wording.
    if (!acceptCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, acceptCaption);
    if (!prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, prompt);
    // Cancelling gives an empty string, which the caller must read as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetDialogs::chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                                      const QString& startFolder)
{
    QFileDialog dialog(owner(), title, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Shown where Qt draws the dialog itself; a desktop's own dialog has no place for it.
    dialog.setLabelText(QFileDialog::FileName, prompt);
    // Joins folder and name, so "/music" and "a.m4b" preselect "/music/a.m4b". An absolute
    // suggestedName would be used as it is, without startFolder.
    dialog.selectFile(QDir(startFolder).filePath(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void WidgetDialogs::showAbout(const QString& title, const QString& text, const QString& informative,
                              const QImage& picture)
{
    // The main window is preferred to owner() because a child box is destroyed with its parent:
    // tied to a passing dialog, this one would vanish with it.
    auto* box = new QMessageBox(m_mainWindow ? m_mainWindow() : owner());
    box->setObjectName(QStringLiteral("AboutPanel"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    // The picture is fitted into 128 by 128 with its proportions kept: 1024 by 512 becomes 128 by
    // 64.
    if (!picture.isNull())
        box->setIconPixmap(QPixmap::fromImage(picture).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    box->setText(text);
    box->setInformativeText(informative);
    box->setStandardButtons(QMessageBox::Ok);
    box->setModal(false);
    box->show();
}
