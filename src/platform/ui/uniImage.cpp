/*
 * Keeps a decoded pixmap together with the file bytes it came from, so a picture that is loaded
 * and stored again is not re-encoded. Loading fills both, setting a pixmap directly empties the
 * bytes, and saving prefers the bytes. The two free functions move pictures between a control and
 * the picture store by way of a cache file.
 */
#include "platform/ui/uniImage.h"
#include "core/uniFunctionPictures.h"
#include "platform/WholeFile.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace norix {

TImage::TImage(QWidget *parent) : QWidget(parent) {}

bool TImage::LoadFromFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    // Decoding goes into a local pixmap first, so data that fails to decode leaves both the shown
    // picture and its bytes untouched.
    QPixmap p;
    if (!p.loadFromData(data))
        return false;
    pixmap = p;
    bytes = data;
    update();
    return true;
}

bool TImage::SaveToFile(const QString &file) const
{
    if (pixmap.isNull())
        return false;
    QByteArray out = bytes;
    // Loaded bytes are written whatever suffix the file name has; only without them does the
    // suffix choose the encoder, "png" being passed as "PNG".
    if (out.isEmpty()) {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        if (!pixmap.save(&buffer, QFileInfo(file).suffix().toUpper().toLatin1().constData()))
            return false;
    }
    return WriteWholeFile(file, out);
}

void TImage::Clear()
{
    pixmap = QPixmap();
    bytes.clear();
    update();
}

void TImage::SetPicture(const QPixmap &p)
{
    pixmap = p;
    // Bytes left from an earlier load would otherwise be what SaveToFile writes in place of this
    // pixmap.
    bytes.clear();
    update();
}

void TImage::SetStandIn(const StandIn &painter)
{
    standIn = painter;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (pixmap.isNull()) {
        if (standIn)
            standIn(p, rect());
        return;
    }
    // A 200×100 picture in a 100×100 control is scaled to 100×50 and drawn at (0, 25).
    const QSize s = pixmap.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawPixmap(target, pixmap);
}

void TImage::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

void LoadStoredImage(const QString &name, TImage *image)
{
    QString file;
    switch (ExtractStoredPicture(name, &file)) {
    case TStoredPictureResult::Written:
        image->LoadFromFile(file); // a file that is no picture leaves the control as it was
        break;
    case TStoredPictureResult::NoPicture:
        image->Clear();
        break;
    case TStoredPictureResult::Failed:
        break;
    }
}

bool StoreImage(const QString &name, TImage *image)
{
    // The picture takes the cache file's place whole, and only a picture written whole is
    // stored; an empty control removes the cache file (the row keeps its content).
    const QString file = StoredPictureCacheFile(name);
    if (!image->IsEmpty()) {
        if (!image->SaveToFile(file))
            return false;
    } else if (QFileInfo::exists(file) && !QFile::remove(file)) {
        return false;
    }
    return StorePictureFromCache(name);
}

} // namespace norix
