#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "codecs/CodecKeys.h"

// The codec panel's twelve pages as data: every control with its name, kind, caption or items and default, in
// the order it appears on its page (top to bottom), with the labels and rules between them. Each control that
// holds a setting is made from its descriptor in CodecKeys.h (name, kind, page, initial value); this table adds
// what the panel shows. The panel builds its widgets from this table, the defaults snapshot comes from it, and the
// settings file and the command builders rely on the item texts given here. It is the one list of the panel's
// controls: whoever needs every descriptor takes it from here (Control::menuKey, Control::buttonKey).
namespace CodecDefaults {

using Kind = CodecControlKind;

struct Control {
    QString name;
    Kind kind = Kind::PopupMenu;
    int page = 0;
    QString caption;       // check box / radio button
    QStringList items;     // pop-up menu
    int defaultIndex = -1; // pop-up menu
    bool defaultChecked = false;
    QString labelName; // the label that names this control at its left ("Label38"); empty: none
    QString labelText; // its text ("Bitrate Mode:")
    QString toolTip;
    bool keepsDefaultTextSize = false; // the control keeps the platform's default text size
    // The descriptor it is made from (a pop-up menu's or a button's; neither for a separator).
    const CodecMenuKey* menuKey = nullptr;
    const CodecButtonKey* buttonKey = nullptr;

    bool hasValue() const { return kind != Kind::Separator; }
    QString defaultText() const
    {
        return defaultIndex >= 0 && defaultIndex < items.size() ? items[defaultIndex] : QString();
    }
};

struct Page {
    int index = 0;            // codecPageIndex; its codec is globalFunctions::codecNameForPage(index)
    QString backgroundCanvas; // "Canvas2"
    QString logoCanvas;       // "Canvas5"
    int logoWidth = 75;
    int logoHeight = 38;
    int labelPointSize = 10;
};

inline constexpr int pageCount = 12;
inline constexpr int textPointSize = 10;

// The twelve pages in the order of codecPageIndex.
const QList<Page>& pages();
// Every control of every page, page by page, each page top to bottom (separators included).
const QList<Control>& controls();
// The controls of one page.
QList<Control> controlsOfPage(int page);
// One control by name; nullptr when there is none.
const Control* find(const QString& name);

// The panel as it starts: page 0 and every control at its default.
CodecSettings defaults();

} // namespace CodecDefaults
