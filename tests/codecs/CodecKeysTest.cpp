// The codec panel's descriptors: one for every control that holds a setting, the panel's table made from them,
// and a snapshot read through them.
#include <gtest/gtest.h>

#include "CodecKeyList.h"
#include "codecs/CodecDefaults.h"

namespace {

TEST(CodecKeys, EveryControlWithAValueIsMadeFromItsDescriptor)
{
    QStringList tableControls;
    for (const CodecDefaults::Control& c : CodecDefaults::controls())
        if (c.hasValue())
            tableControls << c.name;
    QStringList listed;
    for (const AnyCodecKey& key : everyCodecKey())
        listed << QString::fromLatin1(controlOf(key));
    // Both lists come from controls(), in its order. They are equal only if each control with a
    // value carries a descriptor of the same name and no control without a value carries one.
    EXPECT_EQ(listed, tableControls);

    for (const AnyCodecKey& key : everyCodecKey()) {
        SCOPED_TRACE(controlOf(key));
        const CodecDefaults::Control* c = CodecDefaults::find(QString::fromLatin1(controlOf(key)));
        ASSERT_NE(c, nullptr);
        if (auto* k = std::get_if<const CodecMenuKey*>(&key)) {
            EXPECT_EQ(c->kind, CodecControlKind::PopupMenu);
            EXPECT_EQ(c->page, (*k)->page);
            EXPECT_EQ(c->defaultIndex, (*k)->initial);
            // Checked first, as at() below needs a valid index.
            ASSERT_LT((*k)->initial, c->items.size());
            EXPECT_EQ(CodecKeys::items(**k), c->items);
            EXPECT_EQ(CodecKeys::initialText(**k), c->items.at((*k)->initial));
        } else {
            const CodecButtonKey& b = *std::get<const CodecButtonKey*>(key);
            EXPECT_EQ(c->kind, b.kind);
            // The descriptor itself may name no other kind, since a button key holds just a
            // checked state.
            EXPECT_TRUE(b.kind == CodecControlKind::CheckBox || b.kind == CodecControlKind::RadioButton);
            EXPECT_EQ(c->page, b.page);
            EXPECT_EQ(c->defaultChecked, b.initial);
        }
    }
}

// What the command builders read when a snapshot lacks a control is what the panel holds at a first start.
TEST(CodecKeys, AMissingControlReadsAsTheFirstStart)
{
    // A snapshot with no controls at all, so each read below has to fall back to the descriptor.
    // For audioMP3BitRate that gives index 2 and "128kbit/s", the same as the first start.
    const CodecSettings none;
    const CodecSettings first = CodecDefaults::defaults();
    for (const AnyCodecKey& key : everyCodecKey()) {
        SCOPED_TRACE(controlOf(key));
        const QString control = QString::fromLatin1(controlOf(key));
        ASSERT_TRUE(first.has(control));
        if (auto* k = std::get_if<const CodecMenuKey*>(&key)) {
            EXPECT_EQ(CodecKeys::read(none, **k), first.index(control));
            EXPECT_EQ(CodecKeys::readText(none, **k), first.text(control));
            // The other way in: here the control is present, and its stored value must equal the
            // descriptor's initial one.
            EXPECT_EQ(CodecKeys::read(first, **k), (*k)->initial);
            EXPECT_EQ(CodecKeys::readText(first, **k), CodecKeys::initialText(**k));
        } else {
            const CodecButtonKey& b = *std::get<const CodecButtonKey*>(key);
            EXPECT_EQ(CodecKeys::read(none, b), first.checked(control));
            EXPECT_EQ(CodecKeys::read(first, b), b.initial);
        }
    }
}

// Index and text fall back separately. An absent control or index -1 gives the initial 2 and
// "128kbit/s". Index 4 with an empty text takes the text from the item list, "192kbit/s". Index 9
// lies past the seven items: read() still returns 9, while readText() has no item to take and
// returns the initial text.
TEST(CodecKeys, ASelectedItemIsReadByItsTextElseByItsIndex)
{
    const CodecMenuKey& rate = CodecKeys::audioMP3BitRate; // "64kbit/s" … "320kbit/s", first "128kbit/s"
    const struct {
        const char* name;
        bool present;
        int index;
        const char* text;
        int expectedIndex;
        const char* expectedText;
    } cases[] = {
        {"missing", false, 0, "", 2, "128kbit/s"},
        {"index and text", true, 6, "320kbit/s", 6, "320kbit/s"},
        {"index without text", true, 4, "", 4, "192kbit/s"},
        {"no selection", true, -1, "", 2, "128kbit/s"},
        {"index past the items", true, 9, "", 9, "128kbit/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new snapshot for each case, so that the "missing" case, which sets nothing, finds no
        // value left by another.
        CodecSettings s;
        if (c.present)
            s.setIndex(CodecKeys::control(rate), c.index, QString::fromUtf8(c.text));
        EXPECT_EQ(CodecKeys::read(s, rate), c.expectedIndex);
        EXPECT_EQ(CodecKeys::readText(s, rate), QString::fromUtf8(c.expectedText));
    }
}

} // namespace
