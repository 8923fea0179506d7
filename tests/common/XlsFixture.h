#pragma once
// Workbooks written for reader tests: a small legacy-format workbook (.xls, BIFF8 in a
// compound file: text cells through the shared string table, number cells as doubles), and
// .xlsx packages put together part by part, hostile ones included.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace norix::test {

struct XlsSheet {
    QString name;
    // rows of cells; a QString is a text cell, a double a number cell, an invalid QVariant none
    QList<QList<QVariant>> rows;
    // the size the sheet's dimension record claims; 0: the size of rows
    quint32 claimedRows = 0;
    quint16 claimedCols = 0;
};

// miniStream: a workbook stream under 4096 bytes is kept in the compound file's mini stream
// (as writers do) instead of being padded past it.
QByteArray BuildXlsWorkbook(const QList<XlsSheet> &sheets, bool miniStream = false);
bool WriteXlsWorkbook(const QString &file, const QList<XlsSheet> &sheets, bool miniStream = false);

// One member of a zip package, deflated. Its content is head, then chunk `repeat` times,
// then tail; the repeats are never held in memory, so a small package can unpack to
// gigabytes.
struct ZipPart {
    QString name;
    QByteArray head;
    QByteArray chunk;
    qint64 repeat = 0;
    QByteArray tail;
    qint64 claimedSize = -1; // the unpacked size the headers claim; -1: the true size
};

QByteArray BuildZip(const QList<ZipPart> &parts);
bool WriteZip(const QString &file, const QList<ZipPart> &parts);

// The parts of an .xlsx workbook with one sheet "Sheet1": its <sheetData> element is
// `sheetData`; a shared-string part holding `sharedStrings` (the <si> items) is there only
// when that is not null. The sheet's part, "xl/worksheets/sheet1.xml", is parts[4].
QList<ZipPart> XlsxParts(const QByteArray &sheetData, const QByteArray &sharedStrings = QByteArray());

} // namespace norix::test
