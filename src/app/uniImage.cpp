#include "app/uniImage.h"
#include "core/uniFunctionPictures.h"
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>

namespace norix {

TImage::TImage(QWidget *parent) : QWidget(parent) {}

bool TImage::LoadFromFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    QPixmap p;
    if (!p.loadFromData(data))
        return false;
    // Reached only after decoding succeeded, so an unreadable file leaves the old picture and its
    // bytes in place.
    pixmap = p;
    bytes = data;
    update();
    return true;
}

bool TImage::SaveToFile(const QString &file) const
{
    if (pixmap.isNull())
        return false;
    if (bytes.isEmpty())
        return pixmap.save(file, QFileInfo(file).suffix().toUpper().toLatin1().constData());
    // QSaveFile replaces the target only on commit, so a short write leaves an existing file
    // untouched.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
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
    // A 400x400 picture in a 200x115 widget is drawn as 115x115 starting at x 42, y 0.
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

void StoreImage(const QString &name, TImage *image)
{
    const QString file = StoredPictureCacheFile(name);
    if (QFileInfo::exists(file) && !QFile::remove(file))
        return;
    image->SaveToFile(file);
    StorePictureFromCache(name);
}

} // namespace norix
