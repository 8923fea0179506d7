#include "XlsFixture.h"
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace norix::test {

namespace {

void put16(QByteArray &b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char x[8];
    qToLittleEndian(bits, x);
    b.append(x, 8);
}

void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    put16(out, type);
    put16(out, quint16(data.size()));
    out.append(data);
}

QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 6);
    return d;
}

QByteArray xf(bool styleXf)
{
    QByteArray d;
    put16(d, 0);                        // font
    put16(d, 0);                        // number format: General
    put16(d, styleXf ? 0xFFF5 : 0x0001); // style / cell, parent 0
    put16(d, 0x0020);
    put32(d, 0);
    put32(d, 0);
    put32(d, 0);
    put16(d, 0x20C0);
    return d;
}

QByteArray font()
{
    QByteArray d;
    put16(d, 200); // height in twips
    put16(d, 0);
    put16(d, 0x7FFF);
    put16(d, 400);
    put16(d, 0);
    d.append(char(0));
    d.append(char(0));
    d.append(char(0));
    d.append(char(0));
    const QString name = QStringLiteral("Arial");
    d.append(char(name.size()));
    d.append(char(1));
    d.append(utf16(name));
    return d;
}

} // namespace

QByteArray BuildXlsWorkbook(const QList<XlsSheet> &sheets)
{
    // Shared strings.
    QStringList sst;
    QHash<QString, int> sstIndex;
    int textCells = 0;
    for (const XlsSheet &s : sheets)
        for (const auto &row : s.rows)
            for (const QVariant &v : row)
                if (v.typeId() == QMetaType::QString) {
                    ++textCells;
                    if (!sstIndex.contains(v.toString())) {
                        sstIndex.insert(v.toString(), int(sst.size()));
                        sst << v.toString();
                    }
                }

    // Sheet substreams.
    QList<QByteArray> bodies;
    for (const XlsSheet &s : sheets) {
        QByteArray b;
        record(b, 0x0809, bof(0x0010));
        int cols = 0;
        for (const auto &row : s.rows)
            cols = std::max(cols, int(row.size()));
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(s.rows.size()));
        put16(dim, 0);
        put16(dim, quint16(cols));
        put16(dim, 0);
        record(b, 0x0200, dim);
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                QByteArray d;
                put16(d, quint16(r));
                put16(d, quint16(c));
                put16(d, 15);
                if (v.typeId() == QMetaType::QString) {
                    put32(d, quint32(sstIndex.value(v.toString())));
                    record(b, 0x00FD, d);
                } else if (v.isValid()) {
                    putDouble(d, v.toDouble());
                    record(b, 0x0203, d);
                }
            }
        }
        record(b, 0x000A, {});
        bodies << b;
    }

    // Workbook globals; the sheet offsets are known once the globals' size is.
    auto globals = [&](const QList<quint32> &offsets) {
        QByteArray g;
        record(g, 0x0809, bof(0x0005));
        QByteArray cp;
        put16(cp, 1200);
        record(g, 0x0042, cp);
        for (int i = 0; i < 5; ++i)
            record(g, 0x0031, font());
        for (int i = 0; i < 15; ++i)
            record(g, 0x00E0, xf(true));
        record(g, 0x00E0, xf(false));
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray d;
            put32(d, offsets.value(i));
            d.append(char(0));
            d.append(char(0));
            d.append(char(sheets[i].name.size()));
            d.append(char(1));
            d.append(utf16(sheets[i].name));
            record(g, 0x0085, d);
        }
        QByteArray s;
        put32(s, quint32(textCells));
        put32(s, quint32(sst.size()));
        for (const QString &t : sst) {
            put16(s, quint16(t.size()));
            s.append(char(1));
            s.append(utf16(t));
        }
        record(g, 0x00FC, s);
        record(g, 0x000A, {});
        return g;
    };
    QList<quint32> offsets(sheets.size(), 0);
    quint32 at = quint32(globals(offsets).size());
    for (int i = 0; i < bodies.size(); ++i) {
        offsets[i] = at;
        at += quint32(bodies[i].size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray &b : bodies)
        stream.append(b);
    // Streams under 4096 bytes would live in the mini stream; pad past it.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));

    // Compound file: sector 0 the allocation table, then the stream, then the directory.
    const int streamSectors = int((stream.size() + 511) / 512);
    const quint32 dirSector = quint32(1 + streamSectors);
    QByteArray header;
    header.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);          // directory sectors (version 3)
    put32(header, 1);          // allocation table sectors
    put32(header, dirSector);  // first directory sector
    put32(header, 0);
    put32(header, 0x1000);     // mini stream cutoff
    put32(header, 0xFFFFFFFE); // no mini allocation table
    put32(header, 0);
    put32(header, 0xFFFFFFFE); // no further table of tables
    put32(header, 0);
    put32(header, 0); // the allocation table is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    for (int i = 1; i <= streamSectors; ++i)
        put32(fat, i == streamSectors ? 0xFFFFFFFE : quint32(i + 1));
    put32(fat, 0xFFFFFFFE); // the directory
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);

    auto dirEntry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n = utf16(name);
        if (!name.isEmpty())
            put16(n, 0);
        n.append(QByteArray(64 - n.size(), '\0'));
        e.append(n);
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16, '\0'));
        put32(e, 0);
        e.append(QByteArray(16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir;
    dir.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0));
    dir.append(dirEntry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, quint32(stream.size())));
    dir.append(dirEntry(QString(), 0, 0xFFFFFFFF, 0, 0));
    dir.append(dirEntry(QString(), 0, 0xFFFFFFFF, 0, 0));

    QByteArray file = header;
    file.append(fat);
    QByteArray padded = stream;
    padded.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    file.append(padded);
    file.append(dir);
    return file;
}

bool WriteXlsWorkbook(const QString &file, const QList<XlsSheet> &sheets)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = BuildXlsWorkbook(sheets);
    return f.write(data) == data.size();
}

} // namespace norix::test
