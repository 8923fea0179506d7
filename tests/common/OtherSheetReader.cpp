/*
 * Runs a Python script on a file in a child process and turns what it prints into a byte array or
 * a JSON table.
 */
#include "OtherSheetReader.h"
#include <QDebug>
#include <QJsonDocument>
#include <QProcess>

namespace norix::test {

namespace {
const char *kValueReader = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[[c.value, c.data_type, c.number_format] for c in row] for row in ws.iter_rows()], ensure_ascii=False))
)PY";
} // namespace

QByteArray OutputOfOtherProgram(const char *script, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // A python3 that cannot be started ends here as well, since waitForFinished returns false for
    // it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

QJsonArray SheetValuesByOtherProgram(const QString &file)
{
    // Empty output parses to a null document, whose array() is empty, so a failed script needs no
    // check here.
    return QJsonDocument::fromJson(OutputOfOtherProgram(kValueReader, file)).array();
}

} // namespace norix::test
