// Every picture and toolbar template that the program reaches by resource name is in the
// Resources folder, can be loaded, and is what its accessor hands out. Pictures that the painters
// read through a fixed source rectangle must be at least that large; templates must draw
// something, in black only, since the toolbar tints them by their shape.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "app/Resources.h"

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct PictureFile {
    const char* file;
    QSize atLeast;        // the source rectangle a painter takes from the picture; empty when none
    QImage (*accessor)(); // nullptr for a file that has no accessor
};

struct TemplateFile {
    const char* file;
    QByteArray (*accessor)();
};

// GoogleTest finds this overload through the parameter's namespace and prints the file name when a
// case fails; without it a failure would show the struct's raw bytes.
void PrintTo(const PictureFile& r, std::ostream* os) { *os << r.file; }

void PrintTo(const TemplateFile& r, std::ostream* os) { *os << r.file; }

// GoogleTest accepts only letters, digits and underscores in a case name, so "button_left.png"
// becomes "button_left_png". Names must also stay unique within a suite: "a-b.png" and "a_b.png"
// could not share a table.
std::string caseName(const char* file)
{
    std::string name;
    // The cast matters for bytes above 127: a plain char may be negative there, and std::isalnum
    // is undefined for negative values other than EOF.
    for (const char* c = file; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Only joins the name to the folder fixed at compile time; whether the file is there is for the
// tests to check.
QString resourcePath(const char* file)
{
    return QDir(QStringLiteral(QUAVERO_RESOURCES_DIR)).filePath(QString::fromUtf8(file));
}

// An accessor's name does not always match its file: stop.png belongs to stop1 and stop1.png to
// stop2, while finishedmark.png belongs to finishedmark1 and GreenDot.png to finishedmark. A {}
// size is a default QSize, -1 by -1, which counts as empty and turns the size check off.
const PictureFile kPictures[] = {
    {"button_left.png", {}, &Resources::button_left},
    {"button_right.png", {}, &Resources::button_right},
    {"size_big.png", {}, &Resources::size_big},
    {"size_small.png", {}, &Resources::size_small},
    {"Topbar_color.png", {2, 36}, &Resources::Topbar_color},
    {"emptyaudio.png", {}, &Resources::emptyaudio},
    {"graybar.png", {9, 564}, &Resources::graybar},
    {"dragdroplogo.png", {}, &Resources::dragdroplogo},
    {"stop.png", {}, &Resources::stop1},
    {"bottom_action_pushed.png", {}, &Resources::bottom_action_pushed},
    {"bottom_action.png", {}, &Resources::bottom_action},
    {"alaclogo.png", {150, 75}, &Resources::alaclogo},
    {"MP3_logo.png", {150, 75}, &Resources::MP3_logo},
    {"ogglogo.png", {150, 75}, &Resources::ogglogo},
    {"flaclogo.png", {150, 75}, &Resources::flaclogo},
    {"AAClogo3.png", {150, 75}, &Resources::AAClogo3},
    {"cdicon.png", {}, &Resources::cdicon},
    {"noimageavailable.png", {}, &Resources::noimageavailable},
    {"wavlogo.png", {150, 75}, &Resources::wavlogo},
    {"wmalogo.png", {150, 75}, &Resources::wmalogo},
    {"NewOndrel.png", {}, &Resources::NewOndrel},
    {"ac3logo.png", {150, 75}, &Resources::ac3logo},
    {"mp2logo.png", {150, 75}, &Resources::mp2logo},
    {"GeneralPreferences.png", {}, &Resources::GeneralPreferences},
    {"finishedmark.png", {}, &Resources::finishedmark1},
    {"GreenDot.png", {}, &Resources::finishedmark},
    {"BlackDot.png", {}, &Resources::BlackDot},
    {"detailsCheckOff.png", {}, &Resources::detailsCheckOff},
    {"detailsCheckOn.png", {}, &Resources::detailsCheckOn},
    {"AIFFlogo.png", {150, 75}, &Resources::AIFFlogo},
    {"play.png", {}, &Resources::play},
    {"stop1.png", {}, &Resources::stop2},
    {"OpenButton.png", {}, &Resources::OpenButton},
    {"metadataicon.png", {}, &Resources::metadataicon},
    {"bottom_action2.png", {}, &Resources::bottom_action2},
    {"smallprogressbarleftx.png", {}, &Resources::smallprogressbarleftx},
    {"smallprogressbarmidx.png", {1, 7}, &Resources::smallprogressbarmidx},
    {"smallprogressbarrightx.png", {}, &Resources::smallprogressbarrightx},
    {"smallprogressbarx.png", {}, &Resources::smallprogressbarx},
    {"merglinkon.png", {}, &Resources::merglinkon},
    {"OpusLogo.png", {150, 75}, &Resources::OpusLogo},
    {"rightclickicon.png", {}, &Resources::rightclickicon},
    {"whiteinfo.png", {}, &Resources::whiteinfo},
    {"wavpacklogo.png", {150, 75}, &Resources::wavpacklogo},
    // the application icon of the desktop entry and the windows
    {"quavero.png", {}, nullptr},
};

const TemplateFile kTemplates[] = {
    {"ActionGearTemplate.svg", &Resources::ActionGearTemplate},
    {"AddButtonTemplate.svg", &Resources::AddButtonTemplate},
    {"MediaPlayButtonTemplate.svg", &Resources::MediaPlayButtonTemplate},
    {"PresentationGridViewTemplate.svg", &Resources::PresentationGridViewTemplate},
    {"DeleteButtonTemplate.svg", &Resources::DeleteButtonTemplate},
    {"PresentationTwoListesTemplate.svg", &Resources::PresentationTwoListesTemplate},
    {"EditButtonSheetTemplate.svg", &Resources::EditButtonSheetTemplate},
    {"Eject.svg", &Resources::Eject},
    {"TB_annotLinkTemplate.svg", &Resources::TB_annotLinkTemplate},
    {"audio_outline.svg", &Resources::audio_outline},
};

class ResourcePicture : public ::testing::TestWithParam<PictureFile> {};

TEST_P(ResourcePicture, ExistsAndLoads)
{
    // Accessors keep what they have loaded, so the cache is emptied to make this case read the
    // file itself rather than something a previous test in the same process left there.
    Resources::resetForTests();
    const QString path = resourcePath(GetParam().file);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QImage image;
    ASSERT_TRUE(image.load(path)) << path.toStdString();
    EXPECT_FALSE(image.isNull());
    const QSize atLeast = GetParam().atLeast;
    if (!atLeast.isEmpty()) {
        EXPECT_GE(image.width(), atLeast.width()) << path.toStdString();
        EXPECT_GE(image.height(), atLeast.height()) << path.toStdString();
    }
    if (GetParam().accessor) {
        // QImage compares size, format and pixels here, not identity, so an accessor wired to a
        // different picture fails even when both have the same size.
        EXPECT_EQ(GetParam().accessor(), image) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourcePicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return caseName(info.param.file); });

class ResourceTemplate : public ::testing::TestWithParam<TemplateFile> {};

TEST_P(ResourceTemplate, ExistsAndRenders)
{
    Resources::resetForTests();
    const QString path = resourcePath(GetParam().file);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The bytes come from the accessor, so one that finds no file gives an invalid renderer even
    // though the file at path exists.
    QSvgRenderer renderer(GetParam().accessor());
    ASSERT_TRUE(renderer.isValid()) << path.toStdString();
    ASSERT_FALSE(renderer.defaultSize().isEmpty());

    // Drawing at four times the default size makes thin strokes several pixels wide, so a smaller
    // share of their pixels are half-transparent edges, which the count below skips.
    QImage image(renderer.defaultSize() * 4, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, and leftovers would be counted as drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    int covered = 0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels less than half opaque, such as the smoothed edges of a shape, count neither
            // as drawn nor as coloured.
            if (c.alpha() < 128)
                continue;
            ++covered;
            // Each channel may reach 40 and still pass as black: (40, 40, 40) does, (41, 0, 0)
            // counts as coloured.
            if (c.red() > 40 || c.green() > 40 || c.blue() > 40)
                ++coloured;
        }
    }
    // Catches a valid but blank SVG. With a default size of 16 by 16 the canvas is 64 by 64, 4096
    // / 20 is 204 in whole numbers, and at least 205 pixels must be drawn.
    EXPECT_GT(covered, image.width() * image.height() / 20) << path.toStdString();
    EXPECT_EQ(coloured, 0) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceTemplate, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return caseName(info.param.file); });

} // namespace

namespace {

struct DoublePicture {
    const char* file; // the plain picture; the double one is NAME@2x.png beside it
    // The same expression, such as &Resources::play, fills both this field and the next; the
    // field's type picks the overload without arguments here and the one taking a screen scale
    // there.
    QImage (*plain)();
    QImage (*atScale)(qreal);
};

void PrintTo(const DoublePicture& r, std::ostream* os) { *os << r.file; }

const DoublePicture kDoubles[] = {
    {"BlackDot.png", &Resources::BlackDot, &Resources::BlackDot},
    {"GreenDot.png", &Resources::finishedmark, &Resources::finishedmark},
    {"OpenButton.png", &Resources::OpenButton, &Resources::OpenButton},
    {"bottom_action2.png", &Resources::bottom_action2, &Resources::bottom_action2},
    {"detailsCheckOff.png", &Resources::detailsCheckOff, &Resources::detailsCheckOff},
    {"detailsCheckOn.png", &Resources::detailsCheckOn, &Resources::detailsCheckOn},
    {"finishedmark.png", &Resources::finishedmark1, &Resources::finishedmark1},
    {"play.png", &Resources::play, &Resources::play},
    {"rightclickicon.png", &Resources::rightclickicon, &Resources::rightclickicon},
    {"smallprogressbarleftx.png", &Resources::smallprogressbarleftx, &Resources::smallprogressbarleftx},
    {"smallprogressbarmidx.png", &Resources::smallprogressbarmidx, &Resources::smallprogressbarmidx},
    {"smallprogressbarrightx.png", &Resources::smallprogressbarrightx, &Resources::smallprogressbarrightx},
    {"smallprogressbarx.png", &Resources::smallprogressbarx, &Resources::smallprogressbarx},
    {"stop1.png", &Resources::stop2, &Resources::stop2},
    {"whiteinfo.png", &Resources::whiteinfo, &Resources::whiteinfo},
};

} // namespace

class ResourceDoublePicture : public ::testing::TestWithParam<DoublePicture> {};

// The pictures of the list's rows and the grid's cells come at twice their size too; a screen at twice the scale
// gets those, drawn at the plain picture's size, and any other screen the plain ones.
TEST_P(ResourceDoublePicture, ComesAtTwiceTheSizeForScreensAtTwiceTheScale)
{
    Resources::resetForTests();
    QString file = QString::fromUtf8(GetParam().file);
    file.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    const QString path = resourcePath(file.toUtf8().constData());
    QImage sharp;
    ASSERT_TRUE(sharp.load(path)) << path.toStdString();
    const QImage plain = GetParam().plain();
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(sharp.size(), plain.size() * 2) << path.toStdString();

    EXPECT_EQ(GetParam().atScale(1.0), plain);
    const QImage picked = GetParam().atScale(2.0);
    // The ratio tells a painter how many pixels make one unit: 24 by 20 pixels at 2.0 cover 12 by
    // 10 units. That is why size() is compared with the file and the device-independent size with
    // the plain picture.
    EXPECT_EQ(picked.devicePixelRatio(), 2.0);
    EXPECT_EQ(picked.size(), sharp.size());
    EXPECT_EQ(picked.deviceIndependentSize(), QSizeF(plain.size()));
    // Equality of images includes their format, so both are brought to one format and only the
    // pixels decide.
    EXPECT_EQ(picked.convertToFormat(QImage::Format_ARGB32), sharp.convertToFormat(QImage::Format_ARGB32));
    // A scale between one and two also takes the double picture, and its ratio stays 2.0 rather
    // than becoming 1.5, so it still measures the plain picture's size in units.
    EXPECT_EQ(GetParam().atScale(1.5).devicePixelRatio(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceDoublePicture, ::testing::ValuesIn(kDoubles),
                         [](const auto& info) { return caseName(info.param.file); });
