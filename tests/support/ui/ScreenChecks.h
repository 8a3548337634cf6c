#pragma once
// Checks that a window, as a user sees it, lies within the screen and shows its controls and texts whole.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace ScreenChecks {

inline std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

inline QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

inline std::string nameOf(const QWidget* w)
{
    return w->metaObject()->className() + std::string(" ") + w->objectName().toStdString();
}

// The controls of a window that a user presses, chooses or drags, as far as they show.
inline QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->size().isEmpty() || qobject_cast<QScrollBar*>(w))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w)
            || w->objectName() == QLatin1String("ToolbarButtonUtils"))
            controls << w;
    }
    return controls;
}

// The window's frame lies within the screen's available area, and each of its controls does, scrolled into view
// where the window scrolls; a control is also wholly inside its window and inside the area it scrolls in. The window
// has at least `atLeast` controls. The frame is the window's frameGeometry() unless the caller knows it better (a
// window manager's own record of it: Qt may keep a frame it measured while the window manager was still putting the
// window into it).
inline void expectWithinScreen(QWidget* window, const char* what, int atLeast = 4, QRect frame = {})
{
    const QRect area = window->screen()->availableGeometry();
    if (frame.isNull())
        frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << what << ": window " << describe(frame) << " on " << describe(area);
    const QList<QWidget*> controls = controlsOf(window);
    EXPECT_GE(controls.size(), atLeast) << what;
    for (QWidget* c : controls) {
        QScrollArea* scroll = nullptr;
        for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* s = qobject_cast<QScrollArea*>(p))
                scroll = s;
        if (scroll) {
            scroll->ensureWidgetVisible(c, 0, 0);
            QApplication::processEvents();
        }
        const QRect r = onScreen(c);
        const std::string name = nameOf(c);
        EXPECT_TRUE(area.contains(r)) << what << ": " << name << " at " << describe(r) << " on " << describe(area);
        EXPECT_TRUE(onScreen(window).contains(r)) << what << ": " << name << " at " << describe(r);
        if (scroll) {
            EXPECT_TRUE(onScreen(scroll->viewport()).contains(r)) << what << ": " << name << " at " << describe(r);
        }
        for (QWidget* p = c->parentWidget(); p && p != window && !qobject_cast<QScrollArea*>(p);
             p = p->parentWidget()) {
            if (p->objectName() == QLatin1String("CodecPanel")) {
                EXPECT_TRUE(onScreen(p).contains(r)) << what << ": " << name << " cut by the codec panel";
            }
        }
    }
}

// The window's own parts (menu bar, toolbar, content) lie within it: none is wider or taller than the window.
inline void expectPartsWithinWindow(QWidget* window, const char* what)
{
    for (QWidget* part : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part->isWindow() || !part->isVisible() || part->size().isEmpty())
            continue;
        EXPECT_TRUE(window->rect().contains(part->geometry()))
            << what << ": " << nameOf(part) << " at " << describe(part->geometry()) << " in a window of "
            << describe(window->rect());
    }
}

// Where the style draws a button's caption: inside a push button's bevel, beside a radio button's or check box's
// indicator. Empty for other buttons.
inline QRect captionArea(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    if (qobject_cast<const QPushButton*>(button))
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    if (qobject_cast<const QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    if (qobject_cast<const QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    return {};
}

// Each label, button, field and pop-up menu of the window that shows has the room its text needs at the window's
// font: no caption cut short, no field lower than its text.
inline void expectTextsWhole(QWidget* window, const char* what)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const std::string name = nameOf(w);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << what << ": " << name << " \"" << label->text().toStdString() << "\"";
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << what << ": " << name << " \"" << label->text().toStdString() << "\"";
                EXPECT_GE(label->height(), label->sizeHint().height())
                    << what << ": " << name << " \"" << label->text().toStdString() << "\"";
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            const QRect area = captionArea(button);
            if (area.isNull()) {
                EXPECT_GE(button->width(), button->minimumSizeHint().width())
                    << what << ": " << name << " \"" << button->text().toStdString() << "\"";
                EXPECT_GE(button->height(), button->minimumSizeHint().height())
                    << what << ": " << name << " \"" << button->text().toStdString() << "\"";
                continue;
            }
            // The caption as drawn (a mnemonic mark takes no room) fits where the style draws it.
            QString caption = button->text();
            caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
            caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            EXPECT_GE(area.width(), button->fontMetrics().horizontalAdvance(caption))
                << what << ": " << name << " \"" << button->text().toStdString() << "\"";
            EXPECT_GE(area.height(), button->fontMetrics().height())
                << what << ": " << name << " \"" << button->text().toStdString() << "\"";
            EXPECT_TRUE(button->rect().contains(area)) << what << ": " << name;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The chosen item's text is drawn in the field part of the menu's button.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.rect = combo->rect();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            EXPECT_GE(field.height(), combo->fontMetrics().height()) << what << ": " << name;
        } else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parent())) {
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << what << ": " << name;
        }
    }
}

} // namespace ScreenChecks
