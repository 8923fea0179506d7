#pragma once
// A small legacy-format workbook (.xls, BIFF8 in a compound file) written for reader tests:
// text cells through the shared string table, number cells as doubles.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace norix::test {

struct XlsSheet {
    QString name;
    // rows of cells; a QString is a text cell, a double a number cell, an invalid QVariant none
    QList<QList<QVariant>> rows;
};

QByteArray BuildXlsWorkbook(const QList<XlsSheet> &sheets);
bool WriteXlsWorkbook(const QString &file, const QList<XlsSheet> &sheets);

} // namespace norix::test
