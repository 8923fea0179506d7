#include "TestEnv.h"
#include "app/uniImage.h"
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

private:
    std::unique_ptr<test::TestEnv> env;
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
