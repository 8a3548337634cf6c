// A conversion whose tags make names longer than the file system takes: the real transcoder writes the output
// under names shortened to fit.
#include "RunTestSupport.h"

#include "convert/OutputNaming.h"

namespace {

class LongNameRun : public RunFixture {};

TEST_F(LongNameRun, TagsLongerThanTheFileSystemTakesStillGiveAnOutput)
{
    pref.setChecked(QStringLiteral("PrefChangeFIleName"), true);
    const QString longText(200, QChar(0xDC)); // "Ü" 200 times: 400 bytes
    const QString source = tone(QStringLiteral("song.wav"), 1.0);
    const int row =
        addRow(source, QStringLiteral("MP3"), 1.0, {{colArtist, longText}, {colAlbum, longText}, {colTitle, longText}});

    ASSERT_TRUE(convert());

    const QueueRow& r = model().row(row);
    EXPECT_EQ(r[colConverted], QStringLiteral("1")) << dialogs.log.value(0).text.toStdString();
    const QString out = r[colOutputPath];
    ASSERT_TRUE(out.startsWith(output + QLatin1Char('/'))) << out.toStdString();
    const int limit = OutputNaming::nameLimit(output);
    for (const QString& part : out.mid(output.size() + 1).split(QLatin1Char('/')))
        EXPECT_LE(part.toUtf8().size(), limit);
    EXPECT_TRUE(out.endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("codec_name")), QStringLiteral("mp3"));
    // The tags inside keep their full length.
    EXPECT_TRUE(probeReport(out).contains(QStringLiteral("TAG:title=") + longText));
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
}

} // namespace
