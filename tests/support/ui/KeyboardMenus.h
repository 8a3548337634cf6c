#pragma once
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace KeyboardMenus {

// Answers the pop-up menu that opens next as a keyboard user does: Down until the entry named entry is the active
// one, then Return; Escape when there is no such entry. Call before the key or click that opens the menu (its
// opening waits for the answer). What the menu showed is kept in shown: its entries, the checked one marked "*".
inline void answerNextMenu(const QString& entry, QStringList* shown = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, entry, shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (shown) {
            shown->clear();
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    *shown << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text();
        }
        const QPointer<QMenu> open(menu);
        for (int i = 0; i < 40 && open && !(open->activeAction() && open->activeAction()->text() == entry); ++i)
            QTest::keyClick(open.data(), Qt::Key_Down);
        if (open)
            QTest::keyClick(open.data(), open->activeAction() && open->activeAction()->text() == entry
                                             ? Qt::Key_Return
                                             : Qt::Key_Escape);
    });
    timer->start();
}

} // namespace KeyboardMenus
