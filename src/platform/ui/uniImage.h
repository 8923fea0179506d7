#pragma once
// The picture control of the forms, and the widget side of the stored pictures: loading a
// picture stored in cq_doc_photo into a control, and storing a control's picture there.
#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QPainter;

namespace norix {

// A picture shown scaled to the control, aspect kept. It keeps the bytes of the file it was
// loaded from, so storing it writes the picture in its own format. Without a picture it
// paints its stand-in drawing (when one is set).
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    // Loads a picture file; false (picture unchanged) when the file is not a picture.
    bool LoadFromFile(const QString &file);
    // Writes the picture to a file: the bytes it was loaded from, else the pixmap in the
    // format the file name implies. False when there is no picture or writing fails.
    bool SaveToFile(const QString &file) const;
    void Clear();
    bool IsEmpty() const { return pixmap.isNull(); }
    QPixmap Picture() const { return pixmap; }
    void SetPicture(const QPixmap &p); // no file bytes

    using StandIn = std::function<void(QPainter &, const QRect &)>;
    void SetStandIn(const StandIn &painter);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap pixmap;
    QByteArray bytes;
    StandIn standIn;
};

// Shows the stored picture of the name in the control (cached under gif/ first). A name
// without a stored picture clears the control; on an error the control is left as it is.
// Never throws.
void LoadStoredImage(const QString &name, TImage *image);
// Stores the control's picture under the name (through its cache file). False, nothing
// stored, when the picture cannot be written or stored. Never throws.
bool StoreImage(const QString &name, TImage *image);
// The same pair for the company-logo control; it behaves alike.
inline void LoadStoredPicture(const QString &name, TImage *image) { LoadStoredImage(name, image); }
inline bool StorePicture(const QString &name, TImage *image) { return StoreImage(name, image); }

} // namespace norix
