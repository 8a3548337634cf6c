/*
 * Runs the start-up steps in order and queues opened documents for parsing; the constructor
 * publishes the object that App() returns.
 */
#include "app/ui/Quavero.h"

#include <QApplication>

#include "app/Launch.h"
#include "app/globalProperties.h"
#include "platform/Dialogs.h"
#include "platform/Notifications.h"
#include "app/globalFunctions.h"
#include "intake/Intake.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"

namespace {
// Null until a Quavero is constructed; constructing another replaces it.
Quavero* g_app = nullptr;
}

Quavero::Quavero(QObject* parent) : QObject(parent) { g_app = this; }

Quavero* Quavero::App() { return g_app; }

bool Quavero::Event_Open()
{
    // Support files need no hiding here: the tools live in the program's own Resources folder.
    if (!Launch::systemVersionAccepted()) {
        // Leaving here skips every later step, so a rejected system sees no update check and gets
        // no desktop entry.
        Dialogs::instance().message(QString::fromLatin1(Launch::kTooOldMessage));
        return false;
    }
    globalProperties::IsOSLion = Launch::isOSLion();
    if (!globalProperties::IsOSLion)
        MainWindow::instance()->ListboxCanvas()->useStandardScrollBar();
    m_notifications = Notifications::available();
    globalFunctions::CheckUpdate(false);
    Launch::installDesktopEntry(QCoreApplication::applicationFilePath());
    return true;
}

void Quavero::Event_OpenDocument(const QString& item)
{
    // The parse call takes no argument, so the path must be in the list first.
    globalProperties::bestanden.append(item);
    globalFunctions::parseDroppedFiles();
}
