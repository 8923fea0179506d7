#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "platform/ui/uniImage.h"
#include "core/uniFunction.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

using namespace norix;

namespace {
QByteArray pngBytes(QColor color, QSize size = QSize(20, 10))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A picture that does not shrink much when compressed.
QImage noise(int seed)
{
    QImage img(80, 80, QImage::Format_RGB32);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < img.height(); ++y)
        for (int c = 0; c < img.width(); ++c) {
            x = x * 1664525u + 1013904223u;
            img.setPixel(c, y, x >> 8);
        }
    return img;
}

QByteArray storedBytes(const QString &name)
{
    QSqlQuery q = Data().Exec("select FContent from cq_doc_photo where FName=?", {name});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

int photoRows() { return QueryFirstValue("select count(*) from cq_doc_photo").toInt(); }
} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        Data().Exec("delete from cq_doc_photo");
        QDir().mkpath(env->folder() + "gif");
    }
    void cleanup() { env.reset(); }

    void companyLogo()
    {
        const QString cache = env->folder() + "gif/COMLOGO.gif";
        // Nothing stored: the cache file is left alone.
        writeFile(cache, "old");
        ExtractCompanyLogo();
        QCOMPARE(readFile(cache), QByteArray("old"));
        // A row without content: still left alone.
        Data().Exec("insert into cq_doc_photo (FName) values ('COMLOGO.gif')");
        ExtractCompanyLogo();
        QCOMPARE(readFile(cache), QByteArray("old"));
        // Stored: written over the old file.
        Data().Exec("update cq_doc_photo set FContent=?", {QByteArray("GIF89a")});
        ExtractCompanyLogo();
        QCOMPARE(readFile(cache), QByteArray("GIF89a"));
    }

    void loadIntoControl()
    {
        TImage image;
        const QByteArray red = pngBytes(Qt::red);
        Data().Exec("insert into cq_doc_photo (FName, FContent) values ('11.PNG', ?), ('12.PNG', NULL)", {red});

        // Found whatever the letter case of the name; cached under the asked name.
        LoadStoredImage("11.png", &image);
        QVERIFY(!image.IsEmpty());
        QCOMPARE(image.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(readFile(env->folder() + "gif/11.png"), red);

        // A row with null content clears the control and leaves the cache file untouched.
        writeFile(env->folder() + "gif/12.PNG", "keep");
        LoadStoredImage("12.PNG", &image);
        QVERIFY(image.IsEmpty());
        QCOMPARE(readFile(env->folder() + "gif/12.PNG"), QByteArray("keep"));

        // A cache file that cannot be replaced (here a folder of that name) stops the
        // routine: the control keeps its picture.
        LoadStoredImage("11.PNG", &image);
        QVERIFY(!image.IsEmpty());
        QDir().mkpath(env->folder() + "gif/13.PNG");
        Data().Exec("insert into cq_doc_photo (FName, FContent) values ('13.PNG', ?)", {pngBytes(Qt::blue)});
        LoadStoredImage("13.PNG", &image);
        QCOMPARE(image.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));

        // A database error is swallowed too.
        Data().Exec("drop table cq_doc_photo");
        LoadStoredImage("11.PNG", &image);
        QVERIFY(!image.IsEmpty());
    }

    void storeFromControl()
    {
        TImage image;
        const QString file = env->folder() + "pick.png";
        const QByteArray green = pngBytes(Qt::green);
        writeFile(file, green);
        QVERIFY(image.LoadFromFile(file));

        // A new name: one row, in its own letter case, with the file's bytes as they were.
        StoreImage("mainlogo.PNG", &image);
        QCOMPARE(photoRows(), 1);
        QCOMPARE(QueryFirstValue("select FName from cq_doc_photo"), QStringLiteral("mainlogo.PNG"));
        QSqlQuery q = Data().Exec("select FContent from cq_doc_photo");
        q.next();
        QCOMPARE(q.value(0).toByteArray(), green);

        // Storing again under another letter case updates that row.
        const QByteArray blue = pngBytes(Qt::blue, QSize(8, 8));
        writeFile(file, blue);
        QVERIFY(image.LoadFromFile(file));
        StoreImage("MAINLOGO.png", &image);
        QCOMPARE(photoRows(), 1);
        q = Data().Exec("select FName, FContent from cq_doc_photo");
        q.next();
        QCOMPARE(q.value(0).toString(), QStringLiteral("mainlogo.PNG"));
        QCOMPARE(q.value(1).toByteArray(), blue);

        // An empty control stores a row without content.
        TImage empty;
        StoreImage("10.PNG", &empty);
        QCOMPARE(photoRows(), 2);
        q = Data().Exec("select FContent from cq_doc_photo where FName='10.PNG'");
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());

        // A file that is not a picture is refused by the control.
        writeFile(file, "not a picture");
        QVERIFY(!image.LoadFromFile(file));
        QVERIFY(!image.IsEmpty());
    }

    // On a full disk nothing half-written is cached or stored: the cache file and the stored
    // picture stay as they were and the store reports the failure.
    void failedWritesChangeNothing()
    {
        QByteArray first;
        {
            QBuffer buf(&first);
            buf.open(QIODevice::WriteOnly);
            QVERIFY(noise(1).save(&buf, "PNG"));
        }
        QVERIFY(first.size() > 4000);
        Data().Exec("insert into cq_doc_photo (FName, FContent) values ('p.PNG', ?)", {first});
        const QString cache = env->folder() + "gif/p.PNG";
        writeFile(cache, "old cache");
        const QString picked = env->folder() + "picked.png";
        QVERIFY(noise(2).save(picked, "PNG"));
        TImage fromFile;
        QVERIFY(fromFile.LoadFromFile(picked));
        TImage drawn;
        drawn.SetPicture(QPixmap::fromImage(noise(3)));
        {
            test::FileSizeLimit full(1000);
            QCOMPARE(ExtractStoredPicture("p.PNG"), TStoredPictureResult::Failed);
            QCOMPARE(readFile(cache), QByteArray("old cache"));
            QVERIFY(!StoreImage("p.PNG", &fromFile));
            QVERIFY(!StoreImage("p.PNG", &drawn));
            QVERIFY(!drawn.SaveToFile(env->folder() + "drawn.png"));
        }
        QCOMPARE(storedBytes("p.PNG"), first);
        QVERIFY(!QFile::exists(env->folder() + "drawn.png"));
        QCOMPARE(QDir(env->folder() + "gif").entryList(QDir::Files | QDir::Hidden), QStringList{"p.PNG"});
        QCOMPARE(readFile(cache), QByteArray("old cache"));
        // With room again both store.
        QVERIFY(StoreImage("p.PNG", &drawn));
        QVERIFY(QImage::fromData(storedBytes("p.PNG")) == noise(3));
    }

private:
    std::unique_ptr<test::TestEnv> env;
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
