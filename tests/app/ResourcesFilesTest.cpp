// Every picture and toolbar template that the program reaches by resource name is in the
// Resources folder and can be loaded. Pictures that the painters read through a fixed source
// rectangle must be at least that large; templates must draw something, in black only, since
// the toolbar tints them by their shape.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct ResourceFile {
    const char* file;
    QSize atLeast; // the source rectangle a painter takes from the picture; empty when none
};

void PrintTo(const ResourceFile& r, std::ostream* os)
{
    *os << r.file;
}

std::string caseName(const char* file)
{
    std::string name;
    for (const char* c = file; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

QString resourcePath(const char* file)
{
    return QDir(QStringLiteral(QUAVERO_RESOURCES_DIR)).filePath(QString::fromUtf8(file));
}

const ResourceFile kPictures[] = {
    {"button_left.png", {}},
    {"button_right.png", {}},
    {"size_big.png", {}},
    {"size_small.png", {}},
    {"Topbar_color.png", {2, 36}},
    {"emptyaudio.png", {}},
    {"graybar.png", {9, 564}},
    {"dragdroplogo.png", {}},
    {"stop.png", {}},
    {"bottom_action_pushed.png", {}},
    {"bottom_action.png", {}},
    {"alaclogo.png", {150, 75}},
    {"MP3_logo.png", {150, 75}},
    {"ogglogo.png", {150, 75}},
    {"flaclogo.png", {150, 75}},
    {"AAClogo3.png", {150, 75}},
    {"cdicon.png", {}},
    {"noimageavailable.png", {}},
    {"wavlogo.png", {150, 75}},
    {"wmalogo.png", {150, 75}},
    {"NewOndrel.png", {}},
    {"ac3logo.png", {150, 75}},
    {"mp2logo.png", {150, 75}},
    {"GeneralPreferences.png", {}},
    {"finishedmark.png", {}},
    {"GreenDot.png", {}},
    {"BlackDot.png", {}},
    {"detailsCheckOff.png", {}},
    {"detailsCheckOn.png", {}},
    {"AIFFlogo.png", {150, 75}},
    {"play.png", {}},
    {"stop1.png", {}},
    {"OpenButton.png", {}},
    {"metadataicon.png", {}},
    {"bottom_action2.png", {}},
    {"smallprogressbarleftx.png", {}},
    {"smallprogressbarmidx.png", {1, 7}},
    {"smallprogressbarrightx.png", {}},
    {"smallprogressbarx.png", {}},
    {"merglinkon.png", {}},
    {"OpusLogo.png", {150, 75}},
    {"rightclickicon.png", {}},
    {"whiteinfo.png", {}},
    {"wavpacklogo.png", {150, 75}},
    // the application icon of the desktop entry and the windows
    {"quavero.png", {}},
};

const char* const kTemplates[] = {
    "ActionGearTemplate.svg",
    "AddButtonTemplate.svg",
    "MediaPlayButtonTemplate.svg",
    "PresentationGridViewTemplate.svg",
    "DeleteButtonTemplate.svg",
    "PresentationTwoListesTemplate.svg",
    "EditButtonSheetTemplate.svg",
    "Eject.svg",
    "TB_annotLinkTemplate.svg",
    "audio_outline.svg",
};

class ResourcePicture : public ::testing::TestWithParam<ResourceFile> {};

TEST_P(ResourcePicture, ExistsAndLoads)
{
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
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourcePicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return caseName(info.param.file); });

class ResourceTemplate : public ::testing::TestWithParam<const char*> {};

TEST_P(ResourceTemplate, ExistsAndRenders)
{
    const QString path = resourcePath(GetParam());
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << path.toStdString();
    ASSERT_FALSE(renderer.defaultSize().isEmpty());

    QImage image(renderer.defaultSize() * 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    int covered = 0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++covered;
            if (c.red() > 40 || c.green() > 40 || c.blue() > 40)
                ++coloured;
        }
    }
    EXPECT_GT(covered, image.width() * image.height() / 20) << path.toStdString();
    EXPECT_EQ(coloured, 0) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceTemplate, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return caseName(info.param); });

} // namespace
