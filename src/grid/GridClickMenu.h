#pragma once
#include <QString>
#include <QStringList>

struct QueueRow;

// The menu behind a cover cell's menu button: reveal the source, play or stop its preview, and choose the row's
// own output codec.
namespace GridClickMenu {

struct Menu {
    QStringList entries;  // top level, in order; "-" is a separator; the last entry is the submenu's title
    QStringList encodeTo; // the submenu: "Default" and the twelve codec names
    int checked = 0;      // the submenu entry that carries the check mark
};

inline const QString kEncodeTo = QStringLiteral("Encode to");

// The menu for a row; playText is the play entry's current caption.
Menu build(const QueueRow& row, const QString& playText);

enum class Action { None, Reveal, Play, SetCodec };
struct Choice {
    Action action = Action::None;
    QString codecOverride; // for SetCodec: the row's new codec override ("" = the default codec)
};
// What choosing the entry with this text does.
Choice choose(const QString& entryText, const QString& playText);

} // namespace GridClickMenu
