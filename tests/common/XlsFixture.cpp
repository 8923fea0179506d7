/*
 * Builds spreadsheet files byte by byte for tests, in both the old binary format and the zipped
 * XML one, including files that claim sizes they do not have. For the binary format, cells become
 * records, the records one stream, and the stream the body of a compound file with its allocation
 * tables and directory. For the other, XlsxParts supplies the XML parts and BuildZip packs them,
 * repeating a compressed chunk where a part asks for it. Offsets are worked out from the sizes of
 * what was written before, so the order in which pieces are appended is part of the format.
 */
#include "XlsFixture.h"
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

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

// The bits go through an integer because the byte order is set there; memcpy takes them over
// without a conversion of the value.
void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char x[8];
    qToLittleEndian(bits, x);
    b.append(x, 8);
}

// A record is its type, the length of its data in 16 bits, then the data. Nothing here splits long
// data into continuation records, so callers must keep each record's data short enough for one.
void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    put16(out, type);
    put16(out, quint16(data.size()));
    out.append(data);
}

// Writes UTF-16 code units without a length or an end mark. A character outside the basic plane
// takes two units, which agrees with QString::size(), the count callers write in front.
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
    // The length counts characters, not bytes; the 1 after it says that they are stored as 16-bit
    // units.
    d.append(char(name.size()));
    d.append(char(1));
    d.append(utf16(name));
    return d;
}

} // namespace

QByteArray BuildXlsWorkbook(const QList<XlsSheet> &sheets, bool miniStream)
{
    // Shared strings.
    QStringList sst;
    QHash<QString, int> sstIndex;
    int textCells = 0;
    for (const XlsSheet &s : sheets)
        for (const auto &row : s.rows)
            for (const QVariant &v : row)
                if (v.typeId() == QMetaType::QString) {
                    // Counts each text cell, while the table keeps each text once, and the file
                    // records both numbers. Cells "a", "b", "a" give textCells 3, two strings in
                    // the table, and the indexes 0, 1, 0.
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
        // A claimed count other than zero replaces the real one, so a sheet can announce more rows
        // or columns than it holds; zero means the real count.
        put32(dim, s.claimedRows ? s.claimedRows : quint32(s.rows.size()));
        put16(dim, 0);
        put16(dim, s.claimedCols ? s.claimedCols : quint16(cols));
        put16(dim, 0);
        record(b, 0x0200, dim);
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                QByteArray d;
                put16(d, quint16(r));
                put16(d, quint16(c));
                // The index of the cell format: globals writes 15 style formats, numbered 0 to 14,
                // and then the one cell format. Changing the number of styles there changes this
                // index.
                put16(d, 15);
                if (v.typeId() == QMetaType::QString) {
                    // A text cell holds only its index in the shared table, which is complete by
                    // now because the first pass went over all the sheets.
                    put32(d, quint32(sstIndex.value(v.toString())));
                    record(b, 0x00FD, d);
                } else if (v.isValid()) {
                    // Any other valid value is stored as a number, so true becomes 1 and a value
                    // that does not convert becomes 0. An invalid QVariant writes no record and
                    // leaves a gap in the row.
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
            // The name's length has a single byte, so a sheet name must stay within 255 units.
            d.append(char(sheets[i].name.size()));
            d.append(char(1));
            d.append(utf16(sheets[i].name));
            record(g, 0x0085, d);
        }
        QByteArray s;
        put32(s, quint32(textCells));
        put32(s, quint32(sst.size()));
        for (const QString &t : sst) {
            // Here the length takes 16 bits, unlike the single byte of a sheet or font name.
            put16(s, quint16(t.size()));
            s.append(char(1));
            s.append(utf16(t));
        }
        record(g, 0x00FC, s);
        record(g, 0x000A, {});
        return g;
    };
    QList<quint32> offsets(sheets.size(), 0);
    // A first run with zero offsets only measures. Each offset takes four bytes whatever its
    // value, so the second run has the same length. With globals of 1000 bytes and sheets of 200
    // and 300, the offsets become 1000 and 1200.
    quint32 at = quint32(globals(offsets).size());
    for (int i = 0; i < bodies.size(); ++i) {
        offsets[i] = at;
        at += quint32(bodies[i].size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray &b : bodies)
        stream.append(b);
    // A stream under 4096 bytes lives in the mini stream (64-byte sectors inside the root
    // entry's stream); unless asked for that, pad past it.
    const bool mini = miniStream && stream.size() < 4096;
    // Without the padding, a reader would see a size below the cutoff in the header and look for
    // the stream in the mini stream. The zeros come after the last sheet's end record.
    if (!mini && stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Rounds up to whole mini sectors: a stream of 1000 bytes takes (1000 + 63) / 64 = 16 of them,
    // so the body grows to 1024 bytes.
    const int miniSectors = mini ? int((stream.size() + 63) / 64) : 0;
    QByteArray body = stream; // the sectors after the tables: the stream, or the root's mini stream
    body.append(QByteArray((mini ? miniSectors * 64 : stream.size()) - stream.size(), '\0'));

    // Compound file: sector 0 the allocation table, [sector 1 the mini allocation table,]
    // then the body, then the directory.
    const int first = mini ? 2 : 1;
    // Rounds up again, to sectors of 512 bytes. The 1024 bytes of that example fill 2 sectors, and
    // with the two tables in front the directory is sector 2 + 2 = 4.
    const int bodySectors = int((body.size() + 511) / 512);
    const quint32 dirSector = quint32(first + bodySectors);
    QByteArray header;
    header.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    // Sector sizes are given as powers of two: 2^9 = 512 here and 2^6 = 64 for mini sectors on the
    // next line. The roundings above and the paddings below depend on both.
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);                        // directory sectors (version 3)
    put32(header, 1);                        // allocation table sectors
    put32(header, dirSector);                // first directory sector
    put32(header, 0);
    put32(header, 0x1000);                   // mini stream cutoff
    put32(header, mini ? 1 : 0xFFFFFFFE);    // mini allocation table
    put32(header, mini ? 1 : 0);
    put32(header, 0xFFFFFFFE);               // no further table of tables
    put32(header, 0);
    put32(header, 0); // the allocation table is sector 0
    // The header has room for 109 table sectors. One is used and the other 108 are marked free,
    // which brings the header to exactly 512 bytes, so sector 0 starts right after it.
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);

    QByteArray fat;
    // One entry for each sector, in the order of the file: 0xFFFFFFFD marks the table's own
    // sector, 0xFFFFFFFE the end of a chain and 0xFFFFFFFF a free sector. The single table sector
    // holds 128 entries, so beside the table and the directory there is room for a body of 126
    // sectors, or 64512 bytes.
    put32(fat, 0xFFFFFFFD);
    if (mini)
        put32(fat, 0xFFFFFFFE);
    // Each body sector names the next one. With first = 1 and three sectors, entry 1 holds 2,
    // entry 2 holds 3, and entry 3 ends the chain.
    for (int i = 0; i < bodySectors; ++i)
        put32(fat, i == bodySectors - 1 ? 0xFFFFFFFE : quint32(first + i + 1));
    put32(fat, 0xFFFFFFFE); // the directory
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);
    QByteArray miniFat;
    // The same kind of chain, but counted in mini sectors from the start of the mini stream, so it
    // begins at 0. A stream under 4096 bytes needs at most 64 entries, which fit in one sector.
    for (int i = 0; i < miniSectors; ++i)
        put32(miniFat, i == miniSectors - 1 ? 0xFFFFFFFE : quint32(i + 1));
    // Without a mini stream the table stays empty, and appending it to the file adds no sector.
    while (mini && miniFat.size() < 512)
        put32(miniFat, 0xFFFFFFFF);

    auto dirEntry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        // An entry is 128 bytes long, 64 of them for the name, so a name may have at most 31 units
        // and its closing zero.
        QByteArray e;
        QByteArray n = utf16(name);
        if (!name.isEmpty())
            put16(n, 0);
        n.append(QByteArray(64 - n.size(), '\0'));
        e.append(n);
        // The length is in bytes and includes the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
        // An unused entry has 0.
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
    // The root's child is entry 1, the workbook. Its start and size describe the mini stream, and
    // without one they are an end mark and 0.
    dir.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, mini ? quint32(first) : 0xFFFFFFFE, quint32(miniSectors * 64)));
    // In the mini case the start counts mini sectors, hence 0. The size is that of the stream
    // itself, without the padding added to the body.
    dir.append(dirEntry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, mini ? 0 : quint32(first), quint32(stream.size())));
    // Two unused entries fill the directory up to one sector: 4 * 128 = 512.
    dir.append(dirEntry(QString(), 0, 0xFFFFFFFF, 0, 0));
    dir.append(dirEntry(QString(), 0, 0xFFFFFFFF, 0, 0));

    QByteArray file = header;
    file.append(fat);
    file.append(miniFat);
    // The last body sector must be full, or the directory would not begin at dirSector, where the
    // header points.
    body.append(QByteArray(bodySectors * 512 - body.size(), '\0'));
    file.append(body);
    file.append(dir);
    return file;
}

bool WriteXlsWorkbook(const QString &file, const QList<XlsSheet> &sheets, bool miniStream)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = BuildXlsWorkbook(sheets, miniStream);
    // A short write counts as a failure too.
    return f.write(data) == data.size();
}

namespace {

// Raw deflate of one piece, ended by a full flush (so the piece stands alone and its output
// may be repeated) or by the stream's end.
QByteArray deflatePiece(z_stream &z, const QByteArray &in, int flush)
{
    QByteArray out;
    // zlib declares its input pointer without const; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    char buf[65536];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        deflate(&z, flush);
        // Takes only the bytes written in this round. A buffer filled to the end may mean that
        // more output is waiting, so the loop runs until some room is left.
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
    return out;
}

} // namespace

QByteArray BuildZip(const QList<ZipPart> &parts)
{
    QByteArray out;
    QByteArray directory;
    for (const ZipPart &p : parts) {
        z_stream z{};
        // Negative window bits make raw deflate, without zlib's own header and checksum, which is
        // the form a zip entry holds.
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        QByteArray packed = deflatePiece(z, p.head, Z_FULL_FLUSH);
        // The chunk is compressed once and its output appended `repeat` times, so a very large
        // part costs little work. This holds because the head ended with a full flush: the chunk's
        // output cannot refer back to the head.
        const QByteArray chunk = p.repeat > 0 ? deflatePiece(z, p.chunk, Z_FULL_FLUSH) : QByteArray();
        for (qint64 i = 0; i < p.repeat; ++i)
            packed.append(chunk);
        // Needed even for an empty tail, since finishing writes the final block that ends the
        // stream.
        packed.append(deflatePiece(z, p.tail, Z_FINISH));
        deflateEnd(&z);

        auto crcOf = [](const QByteArray &b) { return crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())); };
        uLong crc = crcOf(p.head);
        const uLong chunkCrc = crcOf(p.chunk);
        // Works out the checksum of the unpacked content from the checksums of its pieces, without
        // ever building that content. With no repeats it stays that of the head until the tail is
        // added.
        for (qint64 i = 0; i < p.repeat; ++i)
            crc = crc32_combine(crc, chunkCrc, z_off_t(p.chunk.size()));
        crc = crc32_combine(crc, crcOf(p.tail), z_off_t(p.tail.size()));
        // A head of 10 bytes, a chunk of 1000 repeated 5000 times and a tail of 20 make 5000030.
        const qint64 size = p.head.size() + p.repeat * p.chunk.size() + p.tail.size();
        // A negative claimedSize means the true size; zero or more is written as given, whatever
        // the part unpacks to. The fields have 32 bits and no ZIP64 records are written, so sizes
        // and offsets must stay below 4 GiB.
        const quint32 claimed = quint32(p.claimedSize >= 0 ? p.claimedSize : size);
        const QByteArray name = p.name.toUtf8();

        auto common = [&](QByteArray &h) {
            // These fields stand in the same order in the header before the data and in the
            // directory's entry, so writing both from here keeps them in agreement.
            put16(h, 20);   // version needed
            put16(h, 0x0800); // names in UTF-8
            put16(h, 8);    // deflated
            put16(h, 0);    // time
            put16(h, 0x21); // date
            put32(h, quint32(crc));
            put32(h, quint32(packed.size()));
            put32(h, claimed);
            put16(h, quint16(name.size()));
            put16(h, 0);
        };
        // Taken before anything of this part is written, because the directory must point to the
        // start of its local header.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        common(out);
        out.append(name);
        out.append(packed);

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }
    // Also taken before the append, as the end record gives the position where the directory
    // starts.
    const quint32 dirOffset = quint32(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count appears twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    put16(out, quint16(parts.size()));
    put16(out, quint16(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, dirOffset);
    put16(out, 0);
    return out;
}

bool WriteZip(const QString &file, const QList<ZipPart> &parts)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = BuildZip(parts);
    return f.write(data) == data.size();
}

QList<ZipPart> XlsxParts(const QByteArray &sheetData, const QByteArray &sharedStrings)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // Null and empty differ here: a null array leaves out the shared strings part with its content
    // type and relationship, while an empty one still produces a part with no strings.
    const bool withStrings = !sharedStrings.isNull();
    auto part = [](const QString &name, const QByteArray &content) {
        ZipPart p;
        p.name = name;
        p.head = content;
        return p;
    };
    QList<ZipPart> parts;
    parts << part(QStringLiteral("[Content_Types].xml"),
                  xml + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>" +
                      (withStrings ? QByteArray("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>")
                                   : QByteArray()) +
                      "</Types>");
    parts << part(QStringLiteral("_rels/.rels"),
                  xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>");
    // The sheet's r:id is looked up in workbook.xml.rels, the next part, so rId1 must stay the
    // same in both.
    parts << part(QStringLiteral("xl/workbook.xml"),
                  xml + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>"
                        "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    parts << part(QStringLiteral("xl/_rels/workbook.xml.rels"),
                  xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
                      (withStrings ? "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                                   : QByteArray()) +
                      "</Relationships>");
    // The caller's XML goes in as it is, neither escaped nor wrapped, so it must bring its own
    // sheetData element and can also be malformed on purpose.
    parts << part(QStringLiteral("xl/worksheets/sheet1.xml"),
                  xml + "<worksheet xmlns=\"" + main + "\">" + sheetData + "</worksheet>");
    if (withStrings)
        parts << part(QStringLiteral("xl/sharedStrings.xml"), xml + "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>");
    return parts;
}

} // namespace norix::test
