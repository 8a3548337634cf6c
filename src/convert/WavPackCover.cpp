/*
 * Loads a picture, brings it into JPEG or PNG form, then checks the audio file and stores the
 * picture in its APE tag. The picture is dealt with completely before the audio file is opened,
 * and file.save() is the only write, so a failure before it leaves the audio file untouched.
 */
#include "convert/WavPackCover.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <apeitem.h>
#include <apetag.h>
#include <tbytevector.h>
#include <tfile.h>
#include <wavpackfile.h>

namespace {

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool writeWavPackCover(const QString& wavPackPath, const QString& picturePath, QString* error)
{
    QFile pictureFile(picturePath);
    if (!pictureFile.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("The cover picture \"%1\" cannot be read.").arg(picturePath));
    QByteArray picture = pictureFile.readAll();
    pictureFile.close();

    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    // The reader sees only bytes, so the content decides: a PNG named "x.jpg" is stored as
    // "cover.png".
    const QByteArray format = QImageReader(&buffer).format();
    buffer.close();
    QString name;
    if (format == "jpeg") {
        name = QStringLiteral("cover.jpg");
    } else if (format == "png") {
        name = QStringLiteral("cover.png");
    } else {
        const QImage image = QImage::fromData(picture);
        if (image.isNull())
            return fail(error, QStringLiteral("\"%1\" is not a picture.").arg(picturePath));
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "JPEG", 100))
            return fail(error, QStringLiteral("The cover picture \"%1\" cannot be converted.").arg(picturePath));
        // Bytes and name change together, so the stored name always fits the data.
        picture = jpeg;
        name = QStringLiteral("cover.jpg");
    }

    if (!QFileInfo(wavPackPath).isFile())
        return fail(error, QStringLiteral("\"%1\" does not exist.").arg(wavPackPath));
    // The tag library takes almost any file for WavPack and would append a tag to it.
    QFile head(wavPackPath);
    if (!head.open(QIODevice::ReadOnly) || head.read(4) != "wvpk")
        return fail(error, QStringLiteral("\"%1\" is not a WavPack file.").arg(wavPackPath));
    head.close();
    // The library takes the path as bytes in the system's file name encoding. The false below
    // skips reading the audio properties, which are not needed here.
    const QByteArray encodedPath = QFile::encodeName(wavPackPath);
    TagLib::WavPack::File file(encodedPath.constData(), false);
    if (!file.isValid())
        return fail(error, QStringLiteral("\"%1\" is not a WavPack file.").arg(wavPackPath));
    // The library falls back to opening read-only when it may not write, so a valid file can still
    // be one that save() cannot change.
    if (file.readOnly())
        return fail(error, QStringLiteral("\"%1\" cannot be written.").arg(wavPackPath));

    // The item's value: the picture's file name, a zero byte, the picture.
    TagLib::ByteVector value(name.toLatin1().constData(), static_cast<unsigned int>(name.size()));
    // With "cover.jpg" the name fills bytes 0 to 8, the zero is byte 9 and the picture starts at
    // byte 10.
    value.append(char(0));
    value.append(TagLib::ByteVector(picture.constData(), static_cast<unsigned int>(picture.size())));

    // true creates the tag when there is none, so the pointer is usable; the file owns it.
    // setItem() replaces an item of the same key, so a second run does not add a second cover.
    TagLib::APE::Tag* tag = file.APETag(true);
    tag->setItem("Cover Art (Front)", TagLib::APE::Item("Cover Art (Front)", value, true));
    if (!file.save())
        return fail(error, QStringLiteral("The cover could not be written into \"%1\".").arg(wavPackPath));
    return true;
}
