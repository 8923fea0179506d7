/*
 * Writes grids to .xlsx, reads .xlsx and .xls files back and checks texts, numbers, merges, file
 * names, limits and error messages. Most tests build a grid or a file, pass it through the export
 * or the reader and compare the rows; some also ask openpyxl, so that a mistake shared by the
 * program's writer and reader cannot cancel out. Each test gets a fresh environment with its own
 * folder and message list, and a scripted save dialog whose answer is held in a member of the
 * fixture. Files made to exhaust memory are read under a capped address space. The test of library
 * loading must stay the first slot, because later ones load the libraries.
 */
#include "FileSizeLimit.h"
#include "OtherSheetReader.h"
#include "TestEnv.h"
#include "XlsFixture.h"
#include "core/uniFunction.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramLog.h"
#include "platform/ui/WidgetSeams.h"
#include "platform/ui/sheet/SheetIO.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <link.h>
#include <sys/resource.h>

using namespace norix;

namespace {

// Reads a workbook with a spreadsheet library that did not write it (Debian's openpyxl).
const char *kReader = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "cells": [], "types": [], "merged": []}
ws = wb[wb.sheetnames[0]]
for row in ws.iter_rows():
    out["cells"].append(["" if c.value is None else str(c.value) for c in row])
    out["types"].append([c.data_type for c in row])
out["merged"] = sorted(str(r) for r in ws.merged_cells.ranges)
print(json.dumps(out, ensure_ascii=False))
)PY";

// Writes a workbook with that library: sheets "二" then "一".
const char *kWriter = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "二"
ws["A1"] = "名称"
ws["C1"] = 4.35 + 2.30
ws["A2"] = 3
ws["B2"] = True
ws["A3"] = 1234567.0
ws["B3"] = 0.1 + 0.2
one = wb.create_sheet("一")
one["B2"] = "电缆"
wb.save(sys.argv[1])
)PY";

// Runs the reader script on the file and parses the JSON it prints. Output that is not JSON gives
// an empty object, so a caller should check isEmpty() before trusting a comparison.
QJsonObject readWithOtherProgram(const QString &file)
{
    return QJsonDocument::fromJson(test::OutputOfOtherProgram(kReader, file)).object();
}

// Caps this process's address space while hostile files are read: a reader that would
// exhaust memory fails here with std::bad_alloc instead of taking the machine with it.
class AddressSpaceCap {
public:
    // Sets the cap to what the process uses now plus extra bytes. RLIMIT_AS counts the whole
    // address space, so a fixed figure could already be exceeded by the loaded libraries. /proc
    // gives VmSize in kB: a line with 204800 kB becomes 204800 * 1024 = 209715200 bytes.
    explicit AddressSpaceCap(qint64 extra)
    {
        getrlimit(RLIMIT_AS, &saved);
        qint64 used = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        rlimit cap = saved;
        // Lowers the soft limit alone. The hard limit stays as it was, which lets the destructor
        // raise the soft one again without special rights.
        cap.rlim_cur = rlim_t(used + extra);
        // A soft limit above the hard one is refused by setrlimit(), which would leave no cap at
        // all.
        if (saved.rlim_max != RLIM_INFINITY && cap.rlim_cur > saved.rlim_max)
            cap.rlim_cur = saved.rlim_max;
        setrlimit(RLIMIT_AS, &cap);
    }
    // Restores the saved limit. Keep the object in a block of its own so that later checks run
    // without the cap.
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved); }

private:
    rlimit saved{};
};

// An .xlsx file of one sheet "Sheet1" (see test::XlsxParts).
QByteArray xlsx(const QByteArray &sheetData, const QByteArray &sharedStrings = QByteArray())
{
    // Without shared strings the argument is empty, which the tests use for a workbook that has no
    // shared-string table.
    return test::BuildZip(test::XlsxParts(sheetData, sharedStrings));
}

// Columns hidden (width 0) before the column's place: they are not in the sheet.
int hiddenBefore(const TStringGridPlus &g, int col)
{
    // Walks the columns in the order shown, not by number, since columns can be moved. Subtract
    // the result from a column's position to get its place in the sheet: in the report grid the id
    // column at position 1 is hidden, so column 2 at position 2 lands in sheet column 2 - 1 = 1,
    // which is B.
    int n = 0;
    for (int c : g.ColumnOrder()) {
        if (c == col)
            break;
        if (g.ColWidth(c) <= 0)
            ++n;
    }
    return n;
}

// Turns a JSON array of rows into text rows. It relies on the values being strings, as the reader
// script makes them; a JSON number would come out as an empty text.
QList<QStringList> jsonRows(const QJsonArray &a)
{
    QList<QStringList> out;
    for (const QJsonValue &row : a) {
        QStringList line;
        for (const QJsonValue &v : row.toArray())
            line << v.toString();
        out << line;
    }
    return out;
}

} // namespace

class TestGridSheet : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    // Set it before the export is called. Empty stands for a cancelled dialog, and init() clears
    // it.
    QString chosen; // the answer of the save dialog
    // Counts how often the scripted save dialog was opened, so that a test can tell a question
    // from a silent choice.
    int dialogs = 0;

    QString path(const QString &name) const { return env->folder() + name; }

    // A report-like grid: two header rows, a hidden id column, a footer, merges.
    static void fillReport(TStringGridPlus &g)
    {
        // The sizes are set before the cells are filled: two header rows, three data rows and one
        // footer row.
        g.SetColCount(6);
        g.SetFixedRows(2);
        g.SetRowCount(2 + 3 + 1);
        g.SetFooterVisible(true);
        const QList<QStringList> rows = {
            {"", "ID", "名称", "本期收入", "", "备注"},
            {"", "", "", "数量", "金额", ""},
            {"1", "17", "电力电缆", "100", "1,250.50", "  前后有空格 "},
            {"2", "18", "控制电缆", "0012", "", "O'Neil, \"引号\""},
            {"3", "19", "橡套电缆", "2.5", "-3.00", ""},
            {"", "", "合计", "102.5", "1,247.50", ""},
        };
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 6; ++c)
                g.SetCells(c, r, rows[r][c]);
        // The arguments are column, row, columns spanned and rows spanned. 名称 and 备注 each cover
        // both header rows, and 本期收入 covers the two columns of 数量 and 金额.
        g.MergeCells(2, 0, 1, 2);
        g.MergeCells(3, 0, 2, 1);
        g.MergeCells(5, 0, 1, 2);
        // Width 0 hides the id column, so every column to its right moves one place left in the
        // exported sheet.
        g.SetColWidth(1, 0);
        // The colours, the font and the alignment make the export carry formatting as well, which
        // must not disturb the texts.
        g.SetRowColor(4, TGridColor::FromBgr(0xFF80FF));
        g.SetFooterColor(TGridColor::FromBgr(14206708));
        g.SetCellFont(2, 2, TGridFont{QStringLiteral("宋体"), 11, true, false, true});
        g.SetCellAlignment(4, 2, TGridAlign::Right);
    }

private slots:
    // Replaces the save dialog with one that counts the call and returns the chosen name, so no
    // test waits for a user.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        dialogs = 0;
        chosen.clear();
        FileDialogHooks hooks;
        hooks.saveFile = [this](const QString &caption, const QString &, const QString &filter) {
            ++dialogs;
            // The checks sit in a lambda of their own because QCOMPARE and QVERIFY leave the
            // function with a plain return, which does not compile in one that returns a QString.
            [&] {
                QCOMPARE(caption, QStringLiteral("保存"));
                QVERIFY(filter.contains(QStringLiteral("*.xlsx")));
            }();
            return chosen;
        };
        SetFileDialogHooks(hooks);
    }
    // The hook holds a pointer to this object, so it is removed after each test.
    void cleanup()
    {
        SetFileDialogHooks({});
        env.reset();
    }

    // First of the slots: nothing here has read or written a sheet yet. The spreadsheet
    // libraries are opened by the first read or write, not with the program.
    void librariesOpenOnFirstUse()
    {
        // Tells whether a shared library whose path contains the given part is mapped into the
        // process. dl_iterate_phdr() takes a plain function pointer, so its callback cannot
        // capture anything; the name and the result travel through the Look object instead.
        const auto loaded = [](const char *part) {
            struct Look {
                const char *part;
                bool found;
            } look{part, false};
            dl_iterate_phdr(
                [](dl_phdr_info *info, size_t, void *data) {
                    auto *l = static_cast<Look *>(data);
                    if (info->dlpi_name && std::strstr(info->dlpi_name, l->part))
                        l->found = true;
                    // Returning 0 makes the walk go on to the next library.
                    return 0;
                },
                &look);
            return look.found;
        };
        for (const char *lib : {"libxlsxwriter", "libfreexl", "libzip"})
            QVERIFY2(!loaded(lib), lib);
        QString error;
        // The file does not exist, so the read fails, yet even this attempt has to load all three
        // libraries.
        QVERIFY(ReadSheetNames(path(QStringLiteral("none.xlsx")), &error).isEmpty());
        for (const char *lib : {"libxlsxwriter", "libfreexl", "libzip"})
            QVERIFY2(loaded(lib), lib);
        TStringGridPlus g;
        fillReport(g);
        const QString file = path(QStringLiteral("first.xlsx"));
        // Writing and reading must then work with the libraries that were loaded by a failed call.
        QVERIFY2(WriteGridToXlsx(g, file, QStringLiteral("表"), &error), qPrintable(error));
        QCOMPARE(ReadSheetNames(file, &error), QStringList{QStringLiteral("表")});
    }

    // The main round trip: a report with moved, hidden and merged columns is exported, then read
    // by the program, by openpyxl and into a second grid.
    void exportedFileReadsBackTheSameTexts()
    {
        TStringGridPlus g;
        fillReport(g);
        // The export has to follow the order shown and not the column numbers. The visible columns
        // are now 0, 5, 2, 3, 4, which become A to E.
        g.MoveColumn(5, 2); // 备注 shown before 名称
        const QString file = path(QStringLiteral("report.xlsx"));
        // False does not mean failure here: the export returns true only when the name was chosen
        // in the save dialog. Success shows in the file and in the empty message list.
        QVERIFY(!ExportGridToExcel(g, {file, QStringLiteral("客户销售汇总表")}));
        QVERIFY(QFile::exists(file));
        QVERIFY(env->messages.all.isEmpty());

        // The rows as a user sees them: no ID column, 备注 before 名称, and the spaces and quotes
        // unchanged.
        const QList<QStringList> expected = {
            {"", "备注", "名称", "本期收入", ""},
            {"", "", "", "数量", "金额"},
            {"1", "  前后有空格 ", "电力电缆", "100", "1,250.50"},
            {"2", "O'Neil, \"引号\"", "控制电缆", "0012", ""},
            {"3", "", "橡套电缆", "2.5", "-3.00"},
            {"", "", "合计", "102.5", "1,247.50"},
        };
        QCOMPARE(ReadSheetNames(file), QStringList{QStringLiteral("客户销售汇总表")});
        QList<QStringList> rows;
        QString error;
        QVERIFY2(ReadSheet(file, QStringLiteral("客户销售汇总表"), &rows, &error), qPrintable(error));
        QCOMPARE(rows, expected);

        // The same cells through a reader that did not write the file; texts stay texts.
        const QJsonObject other = readWithOtherProgram(file);
        QVERIFY(!other.isEmpty());
        QCOMPARE(other.value(QStringLiteral("sheets")).toArray().first().toString(), QStringLiteral("客户销售汇总表"));
        QCOMPARE(jsonRows(other.value(QStringLiteral("cells")).toArray()), expected);
        // openpyxl reports a text as s and an empty cell as n, so both may occur, but no date,
        // boolean or formula may.
        for (const QJsonValue &row : other.value(QStringLiteral("types")).toArray())
            for (const QJsonValue &t : row.toArray())
                QVERIFY(t.toString() == QLatin1String("s") || t.toString() == QLatin1String("n"));
        // Row 3, column 3 counted from 0 is the quantity 0012. It has to be a text, or its leading
        // zeros would be lost.
        QCOMPARE(other.value(QStringLiteral("types")).toArray().at(3).toArray().at(3).toString(), QStringLiteral("s"));
        QStringList merged;
        for (const QJsonValue &m : other.value(QStringLiteral("merged")).toArray())
            merged << m.toString();
        // The merges follow the moved columns: 备注 is now B, 名称 is C, and 本期收入 spans D and E.
        QCOMPARE(merged, (QStringList{"B1:B2", "C1:C2", "D1:E1"}));

        // Loaded into a grid: the sheet's first row and column land in row 0 and column 0.
        TStringGridPlus back;
        QVERIFY(LoadSheetIntoGrid(file, QStringLiteral("客户销售汇总表"), back, &error));
        QCOMPARE(back.RowCount(), 6);
        QCOMPARE(back.ColCount(), 5);
        // Cells() takes the column first. Column 0 of sheet row 3 is the first data row's number.
        QCOMPARE(back.Cells(0, 2), QStringLiteral("1"));
        QCOMPARE(back.Cells(2, 5), QStringLiteral("合计"));
    }

    // Each row gives the name passed in, the dialog's answer, the file expected on disk and the
    // return value. The value is true just for the rows where a name was chosen in the dialog.
    void fileNames_data()
    {
        QTest::addColumn<QString>("given");   // FILENAME
        QTest::addColumn<QString>("dialog");  // answer of the save dialog
        QTest::addColumn<QString>("written"); // expected file, "" for none
        QTest::addColumn<bool>("result");
        QTest::newRow("given name gets the extension") << "a" << "" << "a.xlsx" << false;
        QTest::newRow("given upper-case extension kept") << "B.XLSX" << "" << "B.XLSX" << false;
        QTest::newRow("old extension replaced") << "c.xls" << "" << "c.xlsx" << false;
        // Only the extension is replaced; the upper-case C of the name stays.
        QTest::newRow("old upper-case extension replaced") << "C.XLS" << "" << "C.xlsx" << false;
        // An extension that is not one of Excel's counts as part of the name, so .xlsx is added
        // behind it.
        QTest::newRow("another extension is kept") << "c.txt" << "" << "c.txt.xlsx" << false;
        QTest::newRow("blank name asks; chosen") << "  " << "d.xlsx" << "d.xlsx" << true;
        QTest::newRow("chosen without extension") << "" << "e" << "e.xlsx" << true;
        QTest::newRow("chosen with the old extension") << "" << "f.xls" << "f.xlsx" << true;
        QTest::newRow("dialog cancelled") << "" << "" << "" << false;
    }

    // Runs the export for one row of the table above and looks at the folder to see which file
    // appeared.
    void fileNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, dialog);
        QFETCH(QString, written);
        QFETCH(bool, result);
        TStringGridPlus g;
        fillReport(g);
        // A blank name must stay blank. With the folder put in front it would no longer be blank,
        // and the dialog would not open.
        if (!given.trimmed().isEmpty())
            given = path(given);
        chosen = dialog.isEmpty() ? QString() : path(dialog);
        QCOMPARE(ExportGridToExcel(g, {given, QStringLiteral("单")}), result);
        QCOMPARE(dialogs, given.trimmed().isEmpty() ? 1 : 0);
        // The name filter ignores case and also matches .xls, so B.XLSX is found and a stray file
        // under the old extension would be noticed.
        QCOMPARE(QDir(env->folder()).entryList(QStringList{QStringLiteral("*.xls*")}, QDir::Files),
                 written.isEmpty() ? QStringList() : QStringList{written});
    }

    // Exports over an existing file twice, first without a yes and then with one.
    void existingFileReplacedOnlyAfterYes()
    {
        TStringGridPlus g;
        fillReport(g);
        const QString file = path(QStringLiteral("old.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        // No answer is queued, so the question counts as declined and the old bytes must stay.
        QVERIFY(!ExportGridToExcel(g, {file, QStringLiteral("单")}));
        QCOMPARE(env->messages.all.size(), 1);
        QVERIFY(env->messages.all.last().question);
        QCOMPARE(env->messages.last(), QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        f.close();
        // One answer is queued for one question. The return value is false again because the name
        // was given, so the sheet name read back is what proves the replacement.
        env->messages.answers.push_back(true);
        QVERIFY(!ExportGridToExcel(g, {file, QStringLiteral("单")}));
        QCOMPARE(ReadSheetNames(file), QStringList{QStringLiteral("单")});
    }

    // The save dialog leaves the question about an existing file to the program, which asks
    // once, about the name it writes.
    void replacingAChosenFileIsAskedOnce()
    {
        const QString file = path(QStringLiteral("old.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();

        // The program's own save dialog, given the existing file, returns it without a question.
        const MessageSink sink = CurrentMessageSink();
        const FileDialogHooks scripted = CurrentFileDialogHooks();
        InstallWidgetSeams();
        const auto realSaveDialog = CurrentFileDialogHooks().saveFile;
        SetMessageSink(sink);
        SetFileDialogHooks(scripted);
        int boxes = 0;
        QTimer chooser; // the file dialog: choose the file
        QTimer asker;   // a question it asks (answered inside the file dialog's accept)
        // The real dialog blocks its caller, but timers still fire in its event loop. This one
        // finds the dialog, types the name and accepts it.
        connect(&chooser, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                    // Typed into the name box as a clerk does: selectFile() leaves that box
                    // alone once it has the focus, which the dialog gets whenever its
                    // window is activated before this timer fires.
                    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    // Without the name box the dialog is closed at once; otherwise the test would
                    // hang in it.
                    if (!name) {
                        dialog->reject();
                        return;
                    }
                    name->setText(file);
                    static_cast<QDialog *>(dialog)->accept(); // protected in QFileDialog
                    // If accept() had raised a question, the other timer would have declined it
                    // and the dialog would still be open. Rejecting it lets the test go on to fail
                    // on the count of boxes.
                    if (dialog->isVisible()) // it asked, and was told no
                        dialog->reject();
                }
        });
        // Counts and declines each message box. It needs its own timer because a box raised by
        // accept() keeps the first handler from returning.
        connect(&asker, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    ++boxes;
                    box->reject();
                }
        });
        chooser.start(20);
        asker.start(20);
        // Does not return until a timer has closed the dialog, so both timers have to be running
        // before this call.
        const QString picked = realSaveDialog(QStringLiteral("保存"), env->folder(), QStringLiteral("Excel文件 (*.xlsx)"));
        chooser.stop();
        asker.stop();
        QCOMPARE(boxes, 0);
        // Compares as file information, so two spellings of the same path count as equal.
        QCOMPARE(QFileInfo(picked), QFileInfo(file));

        // The export asks about it once.
        TStringGridPlus g;
        fillReport(g);
        // From here the scripted dialog answers with the same file. The export must ask its one
        // question, and with no yes queued the old content stays.
        chosen = file;
        QVERIFY(!ExportGridToExcel(g, {QString(), QStringLiteral("单")}));
        QCOMPARE(dialogs, 1);
        QCOMPARE(env->messages.all.size(), 1);
        QVERIFY(env->messages.all.last().question);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    // Every character of a cell comes back as written: control characters, a NUL, texts that
    // look like the format's escapes, the longest text a cell holds. (The reader's side of the
    // escapes is held to hand-written files in xlsxTexts; Debian's openpyxl does not decode
    // them, so it cannot judge here.)
    void exportKeepsEveryCharacter()
    {
        // The length 3 is given because the text contains a NUL, which would otherwise end it
        // after the first letter. The second text looks like an escape already, so the writer has
        // to escape its underscore to get it back unchanged.
        const QStringList texts = {QString::fromUtf16(u"a\0b", 3), QStringLiteral("_x000D_ 与 _x005F_"),
                                   QStringLiteral("行一\r\n行二"), QStringLiteral("制表\t符\x01\x1f"),
                                   QString(kSheetMaxCellText, QChar(0x7535))};
        TStringGridPlus g;
        g.SetColCount(int(texts.size()));
        g.SetRowCount(2);
        for (int c = 0; c < texts.size(); ++c)
            g.SetCells(c, 1, texts[c]);
        const QString file = path(QStringLiteral("chars.xlsx"));
        QString error;
        QVERIFY2(WriteGridToXlsx(g, file, QStringLiteral("单"), &error), qPrintable(error));
        QList<QStringList> rows;
        QVERIFY2(ReadSheet(file, QStringLiteral("单"), &rows, &error), qPrintable(error));
        // Row 0 is the empty header, so the texts are in row 1. value() gives an empty list if
        // that row is absent, which makes the comparison fail instead of stopping the program.
        QCOMPARE(rows.value(1), texts);
    }

    // One character over the limit must stop the export with a message that names the cell as the
    // sheet would show it, and the old file must survive.
    void exportRefusesAnOverlongCell()
    {
        TStringGridPlus g;
        fillReport(g);
        // Grid row 3 counted from 0 is sheet row 4. Grid column 2 is the second visible one
        // because column 1 is hidden, so the message has to say B4.
        g.SetCells(2, 3, QString(kSheetMaxCellText + 1, QLatin1Char('x'))); // 名称, the 2nd column shown
        const QString file = path(QStringLiteral("old.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        // The overwrite is agreed to beforehand, so the old file is kept because of the error and
        // not because of the question.
        env->messages.answers.push_back(true);
        QVERIFY(!ExportGridToExcel(g, {file, QStringLiteral("单")}));
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QVERIFY2(env->messages.last().endsWith(QStringLiteral("工作表“单”第4行第2列（B4）的内容超过了单元格的上限32767个字符。")),
                 qPrintable(env->messages.last()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    // Texts read as the format writes them; a reference to a string that is not there is an
    // error naming the sheet and cell.
    void xlsxTexts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::addColumn<QString>("fault"); // the end of the error; "" when the sheet reads
        const QString none;
        // Covers shared, inline and formula texts. An escape is decoded once: _x005F_x000D_ turns
        // into the seven characters _x000D_ and must not be decoded again into a carriage return.
        QTest::newRow("escapes")
            << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"C1\" t=\"inlineStr\"><is><t>c_x000a_d</t></is></c>"
                    "<c r=\"D1\" t=\"str\"><f>\"e\"</f><v>e_x0000_f</v></c></row></sheetData>",
                    "<si><t>a_x000D_b</t></si><si><t>_x005F_x000D_</t></si>")
            << QList<QStringList>{{"a\rb", "_x000D_", "c\nd", QString::fromUtf16(u"e\0f", 3)}} << none;
        // The runs of a rich text are joined, 电力 and 电缆 to 电力电缆. The phonetic reading in rPh is a
        // pronunciation aid and does not belong to the cell's text.
        QTest::newRow("rich text without phonetic runs")
            << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                    "<c r=\"B1\" t=\"inlineStr\"><is><r><t>控</t></r><r><t>制</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></is></c>"
                    "</row></sheetData>",
                    "<si><r><rPr><b/></rPr><t>电力</t></r><r><t>电缆</t></r><rPh sb=\"0\" eb=\"2\"><t>でんりょく</t></rPh>"
                    "<phoneticPr fontId=\"1\"/></si>")
            << QList<QStringList>{{"电力电缆", "控制"}} << none;
        // The limit itself is still allowed; the last row of this table goes one character beyond
        // it.
        QTest::newRow("the longest cell")
            << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(kSheetMaxCellText, 'a') +
                    "</t></is></c></row></sheetData>")
            << QList<QStringList>{{QString(kSheetMaxCellText, QLatin1Char('a'))}} << none;
        // The only cell is B2, so the message must take its place from the reference and not from
        // counting the cells read.
        QTest::newRow("no shared-string part")
            << xlsx("<sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row></sheetData>") << QList<QStringList>()
            << QStringLiteral("工作表“Sheet1”第2行第2列（B2）引用了共享字符串，但文件中没有共享字符串表。");
        // Shared strings are counted from 0, so with one entry the index 1 is already past the
        // end.
        QTest::newRow("index past the end")
            << xlsx("<sheetData><row r=\"3\"><c r=\"C3\" t=\"s\"><v>1</v></c></row></sheetData>", "<si><t>一</t></si>")
            << QList<QStringList>() << QStringLiteral("工作表“Sheet1”第3行第3列（C3）引用的共享字符串“1”不存在（共有1项）。");
        QTest::newRow("index not a number")
            << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>x</v></c></row></sheetData>", "<si><t>一</t></si>")
            << QList<QStringList>() << QStringLiteral("工作表“Sheet1”第1行第1列（A1）引用的共享字符串“x”不存在（共有1项）。");
        // The second cell has no reference and therefore follows A1, which makes it B1. Its two
        // text pieces are each within the limit and exceed it only together.
        QTest::newRow("cell over the longest")
            << xlsx("<sheetData><row r=\"1\"><c r=\"A1\"/><c t=\"inlineStr\"><is><t>" + QByteArray(kSheetMaxCellText, 'a') +
                    "</t><t>b</t></is></c></row></sheetData>")
            << QList<QStringList>() << QStringLiteral("工作表“Sheet1”第1行第2列（B1）的内容超过了单元格的上限32767个字符。");
    }

    // Writes the bytes of one row of the table to a file and reads it as the program would.
    void xlsxTexts()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QStringList>, expected);
        QFETCH(QString, fault);
        const QString file = path(QStringLiteral("texts.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Filled beforehand to show that a failed read leaves the caller's rows untouched.
        QList<QStringList> rows{{QStringLiteral("before")}};
        QString error;
        QCOMPARE(ReadSheet(file, QStringLiteral("Sheet1"), &rows, &error), fault.isEmpty());
        if (fault.isEmpty()) {
            QCOMPARE(rows, expected);
        } else {
            // The message starts with the file in the platform's path spelling, and the cause
            // follows on a line of its own.
            QCOMPARE(error, QStringLiteral("文件读取失败：%1\n%2").arg(QDir::toNativeSeparators(file), fault));
            QCOMPARE(rows, QList<QStringList>{{QStringLiteral("before")}});
        }
    }

    // Small hostile files: each is refused, naming the file and the limit, with memory
    // bounded (the address space is capped while they are read).
    void hostileWorkbooks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("said"); // parts of the error
        const QByteArray cell = "<c t=\"inlineStr\"><is><t>电缆</t></is></c>";
        // One cell in the last corner would mean a table of 1048576 * 16384 = 17179869184 cells,
        // far over the limit of 4000000. The reader has to refuse it before allocating the rows in
        // between.
        QTest::newRow("one cell at XFD1048576")
            << "far.xlsx" << xlsx("<sheetData><row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData>")
            << QStringList{"工作表“Sheet1”", "17179869184", "4000000"};
        QTest::newRow("row 2,000,000,000")
            << "row.xlsx" << xlsx("<sheetData><row r=\"2000000000\">" + cell + "</row></sheetData>")
            << QStringList{"第2000000000行", "1048576"};
        // Twelve letters give a column number far beyond 32 bits, so the reader must stop at the
        // limit of 16384 and not let the number wrap to a small one.
        QTest::newRow("column past XFD")
            << "col.xlsx" << xlsx("<sheetData><row r=\"1\"><c r=\"ZZZZZZZZZZZZ1\"><v>1</v></c></row></sheetData>")
            << QStringList{"ZZZZZZZZZZZZ1", "16384"};
        QList<test::ZipPart> lying = test::XlsxParts("<sheetData><row r=\"1\">" + cell + "</row></sheetData>");
        // Part 4 is the sheet itself. The false size must neither be allocated nor cause a
        // refusal, since the real content is tiny.
        lying[4].claimedSize = 0xFFFFFFF0;
        QTest::newRow("a zip that claims 4 GB (read as it is)") << "lie.xlsx" << test::BuildZip(lying) << QStringList();
        // 1.5 MB unpacking to 1.5 GB: one cell written over and over with 30,000 characters.
        QList<test::ZipPart> bomb = test::XlsxParts(QByteArray());
        bomb[4].head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        // Every row writes A1 again, so the cell count stays at one and the limit on unpacked
        // bytes is the one that has to act.
        const QByteArray row = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(30000, 'a') + "</t></is></c></row>";
        // Fills the chunk up to about 1 MB with whole rows: a row is 30061 bytes, so 1048576 /
        // 30061 gives 34 of them. Repeated 1500 times, this makes about 1.5 GB of XML.
        bomb[4].chunk = row.repeated((1 << 20) / row.size());
        bomb[4].repeat = 1500;
        bomb[4].tail = "</sheetData></worksheet>";
        QTest::newRow("zip bomb") << "bomb.xlsx" << test::BuildZip(bomb) << QStringList{"256 MB"};
        // With a false small size, the reader can only notice the excess by counting the bytes
        // while it unpacks them.
        bomb[4].claimedSize = 1000;
        QTest::newRow("zip bomb that claims 1000 bytes") << "bomb2.xlsx" << test::BuildZip(bomb) << QStringList{"256 MB"};
        QList<test::ZipPart> text = test::XlsxParts(QByteArray());
        text[4].head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
                       "<c r=\"A1\" t=\"inlineStr\"><is><t>";
        // One text that never ends within reason. It has to be stopped while it is being
        // collected, before the check of a finished cell could run.
        text[4].chunk = QByteArray(1 << 20, 'a');
        text[4].repeat = 1500;
        text[4].tail = "</t></is></c></row></sheetData></worksheet>";
        QTest::newRow("one endless text") << "text.xlsx" << test::BuildZip(text) << QStringList{"1 MB", "32767"};
        // Each sheet claims 65536 * 256 = 16777216 cells and holds a single one. The message names
        // 67108864, the sum over the four sheets.
        QList<test::XlsSheet> big;
        for (int i = 1; i <= 4; ++i)
            big << test::XlsSheet{QStringLiteral("Sheet%1").arg(i), {{QStringLiteral("x")}}, 65536, 256};
        QTest::newRow(".xls claiming 4 x 65536 x 256 cells")
            << "big.xls" << test::BuildXlsWorkbook(big, true) << QStringList{"67108864", "4000000"};
    }

    // Reads one such file under the cap and checks that the refusal names the file and the limit
    // and leaves the rows alone.
    void hostileWorkbooks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, said);
        // The shift binds tighter than the comparison, so this asks for less than 2 MB. It keeps
        // the test files small on disk, as they are meant to be.
        QVERIFY(content.size() < 2 << 20);
        const QString file = path(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QList<QStringList> rows{{QStringLiteral("before")}};
        QString error;
        QString namesError;
        QStringList names;
        bool read = false;
        {
            // Allows 1 GB on top of what is in use. The block ends right after the two reads, so
            // the comparisons and messages below run without the cap.
            AddressSpaceCap cap(qint64(1) << 30);
            names = ReadSheetNames(file, &namesError);
            read = ReadSheet(file, QStringLiteral("Sheet1"), &rows, &error);
        }
        // The file with the false size in its header: its one cell has no reference and lands in
        // the first row and column.
        if (said.isEmpty()) { // read as it is
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(rows, QList<QStringList>{{QStringLiteral("电缆")}});
            return;
        }
        QVERIFY(!read);
        // Listing the names need not touch the sheet's content, so it may succeed. If it fails, it
        // has to give the same reason as the read.
        QVERIFY(names.value(0) == QStringLiteral("Sheet1") || namesError == error); // names alone may be read
        QVERIFY2(error.startsWith(QStringLiteral("文件读取失败：") + QDir::toNativeSeparators(file) + QLatin1Char('\n')),
                 qPrintable(error));
        for (const QString &part : said)
            QVERIFY2(error.contains(part), qPrintable(error));
        QCOMPARE(rows, QList<QStringList>{{QStringLiteral("before")}});
    }

    // A folder that does not exist makes the write fail; the user must get exactly one message,
    // with the error icon.
    void writeErrorsGoToTheErrorBox()
    {
        TStringGridPlus g;
        fillReport(g);
        QVERIFY(!ExportGridToExcel(g, {path(QStringLiteral("no/such/folder/x.xlsx")), QStringLiteral("单")}));
        QCOMPARE(env->messages.all.size(), 1);
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QVERIFY(env->messages.last().startsWith(QStringLiteral("文件写入失败")));
    }

    // On a full disk the old file stays whole and no part of the new one is left.
    void fullDiskKeepsTheOldFile()
    {
        TStringGridPlus g;
        fillReport(g);
        const QString file = path(QStringLiteral("old.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        env->messages.answers.push_back(true);
        {
            // A limit on file size makes writing fail part-way, as a full disk does. It applies to
            // the export alone, so the checks below are not affected by it.
            test::FileSizeLimit full(2000);
            ExportGridToExcel(g, {file, QStringLiteral("单")});
        }
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QVERIFY(env->messages.last().startsWith(QStringLiteral("文件写入失败")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        f.close();
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // be found.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
    }

    // Names as a caller might pass them, and the form a worksheet accepts.
    void sheetNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("clean");
        QTest::newRow("kept") << "销售(送货)单" << "销售(送货)单";
        // Each forbidden character becomes one underscore: ? and [ give two before the e, ] and
        // the backslash two after it.
        QTest::newRow("forbidden characters") << "a/b:c*d?[e]\\" << "a_b_c_d__e__";
        QTest::newRow("quotes at the ends") << "'报表'" << "报表";
        // A worksheet name may have 31 characters, so the other nine are cut off.
        QTest::newRow("long") << QString(40, QChar(0x8868)) << QString(31, QChar(0x8868));
        QTest::newRow("empty") << "  " << "Sheet1";
        QTest::newRow("reserved") << "History" << "History_";
    }

    // Checks the cleaning function alone and then through a written file. The writer gets the raw
    // name, so it has to do the cleaning itself.
    void sheetNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, clean);
        QCOMPARE(CleanSheetName(given), clean);
        TStringGridPlus g;
        g.SetCells(1, 1, QStringLiteral("x"));
        const QString file = path(QStringLiteral("n.xlsx"));
        QString error;
        QVERIFY2(WriteGridToXlsx(g, file, given, &error), qPrintable(error));
        QCOMPARE(ReadSheetNames(file), QStringList{clean});
    }

    // Reads .xls workbooks made by the test helper, once as an ordinary file and once as a small
    // one.
    void readsLegacyWorkbooks()
    {
        const QString file = path(QStringLiteral("import.xls"));
        test::XlsSheet first{QStringLiteral("产品"), {}};
        // An empty QVariant is a cell that is not there. It must come back as an empty text, so
        // that the columns after it keep their places.
        first.rows = {
            {QStringLiteral("产品编码"), QStringLiteral("型号"), QStringLiteral("单重")},
            {QStringLiteral("A-01"), QStringLiteral("YJV"), 0.1 + 0.2},
            {QVariant(), QStringLiteral("KVV"), 3.0},
            {QStringLiteral("A-03"), QVariant(), 1234567.0},
        };
        test::XlsSheet second{QStringLiteral("Sheet2"), {{QStringLiteral("x")}}};
        // 产品 is written second, so reading it by name shows that the reader does not simply take
        // the first sheet.
        QVERIFY(test::WriteXlsWorkbook(file, {second, first}));
        QString error;
        QCOMPARE(ReadSheetNames(file, &error), (QStringList{"Sheet2", "产品"}));
        QList<QStringList> rows;
        QVERIFY2(ReadSheet(file, QStringLiteral("产品"), &rows, &error), qPrintable(error));
        // Numbers come back in their short form: 0.1 + 0.2 is not exactly 0.3 in binary but reads
        // as 0.3, and 3.0 as 3.
        QCOMPARE(rows, (QList<QStringList>{{"产品编码", "型号", "单重"},
                                           {"A-01", "YJV", "0.3"},
                                           {"", "KVV", "3"},
                                           {"A-03", "", "1234567"}}));
        TStringGridPlus g;
        QVERIFY(LoadSheetIntoGrid(file, QStringLiteral("产品"), g, &error));
        QCOMPARE(g.Cells(0, 0), QStringLiteral("产品编码"));
        QCOMPARE(g.Cells(2, 3), QStringLiteral("1234567"));
        // An unknown sheet name is an error. The rows read before must survive it, because they
        // are used below as the expected result.
        QVERIFY(!ReadSheet(file, QStringLiteral("没有"), &rows, &error));

        // A small workbook whose stream lives in the compound file's mini stream.
        const QString small = path(QStringLiteral("small.xls"));
        QVERIFY(test::WriteXlsWorkbook(small, {first}, true));
        const QList<QStringList> big = rows;
        QVERIFY2(ReadSheet(small, QStringLiteral("产品"), &rows, &error), qPrintable(error));
        QCOMPARE(rows, big);
    }

    // The workbook comes from openpyxl, so the reader is tested on XML that the program's own
    // writer did not shape.
    void readsWorkbooksOfAnotherProgram()
    {
        const QString file = path(QStringLiteral("other.xlsx"));
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kWriter), file}),
                 0);
        QString error;
        QCOMPARE(ReadSheetNames(file, &error), (QStringList{"二", "一"}));
        QList<QStringList> rows;
        QVERIFY2(ReadSheet(file, QStringLiteral("二"), &rows, &error), qPrintable(error));
        // The sum 4.35 + 2.30 reads as 6.65 and a boolean as TRUE. Short rows are filled with
        // empty texts to the width of the widest one.
        QCOMPARE(rows, (QList<QStringList>{{"名称", "", "6.65"}, {"3", "TRUE", ""}, {"1234567", "0.3", ""}}));
        QVERIFY(ReadSheet(file, QStringLiteral("一"), &rows, &error));
        // Only B2 is filled. The empty first row and column are kept, so that cells stay where the
        // sheet has them.
        QCOMPARE(rows, (QList<QStringList>{{"", ""}, {"", "电缆"}}));
    }

    // A file that is no workbook and a file that does not exist both fail with false or an empty
    // list.
    void unreadableFiles()
    {
        const QString file = path(QStringLiteral("note.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text");
        f.close();
        QString error;
        QVERIFY(ReadSheetNames(file, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QList<QStringList> rows;
        QVERIFY(!ReadSheet(path(QStringLiteral("missing.xlsx")), QStringLiteral("a"), &rows, &error));
        TStringGridPlus g;
        g.SetCells(1, 1, QStringLiteral("keep"));
        QVERIFY(!LoadSheetIntoGrid(file, QStringLiteral("a"), g, &error));
        // A failed load must not clear the grid first.
        QCOMPARE(g.Cells(1, 1), QStringLiteral("keep"));
    }

    // Takes a layout from the created database through loading, summing, saving, loading again and
    // exporting.
    void layoutGridSumsSavesAndExports()
    {
        // The delivery-note layout of the created database.
        const QString layout = QStringLiteral("cqsalebill");
        QVERIFY(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"), QStringLiteral("where ftablename=?"),
                          {layout}) > 40);
        // The sums below depend on these two formats: quantities without a thousands separator,
        // amounts with one.
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#,##0.00");
        TStringGridPlus g;
        LoadGridLayout(g, layout, 4);
        // The field is written FQTY here and FQty further down; the lookup must find the same
        // column for both.
        const int qty = GridColumnOf(g, QStringLiteral("FQTY"));
        const int amount = GridColumnOf(g, QStringLiteral("famount"));
        // A field that is not found must stop the test here, before its number is used as a
        // column.
        QVERIFY(qty > 0 && amount > 0);
        const QStringList q = {"10", "2.5", "1,000"};
        const QStringList a = {"125.00", "8.00", "3,200.00"};
        for (int r = 1; r <= 3; ++r) {
            g.SetCellByField(QStringLiteral("FXinghao"), r, QStringLiteral("YJV"));
            g.SetCellByField(QStringLiteral("FQty"), r, q[r - 1]);
            g.SetCellByField(QStringLiteral("FAmount"), r, a[r - 1]);
        }
        g.Renumber();
        // The separator in 1,000 has to be understood: 10 + 2.5 + 1000 = 1012.50. The amounts give
        // 125 + 8 + 3200 = 3,333.00.
        QCOMPARE(SumGridColumn(g, qty, 1), QStringLiteral("1012.50"));
        QCOMPARE(SumGridColumn(g, amount, 3), QStringLiteral("3,333.00"));

        // Widths and order go back to the layout and come back with the next load.
        g.MoveColumn(g.ColumnPosition(amount), 1);
        g.SetColWidth(qty, 95);
        SaveGridLayout(g);
        TStringGridPlus again;
        LoadGridLayout(again, layout, 2);
        // Loading numbers the columns in the saved order, so the moved amount is now column 1.
        // Column numbers from the first grid must not be used on this one.
        QCOMPARE(GridColumnOf(again, QStringLiteral("FAmount")), 1);
        QCOMPARE(again.ColWidth(GridColumnOf(again, QStringLiteral("FQty"))), 95);

        const QString file = path(QStringLiteral("bill.xlsx"));
        QVERIFY(!ExportGridToExcel(g, {file, QStringLiteral("销售(送货)单")}));
        QList<QStringList> expected;
        // Builds the expected rows by the export's own rules: the order shown, without columns of
        // width 0.
        for (int r = 0; r < g.RowCount(); ++r) {
            QStringList line;
            for (int c : g.ColumnOrder())
                if (g.ColWidth(c) > 0)
                    line << g.Cells(c, r);
            expected << line;
        }
        // Trailing empty cells are not stored; compare without them.
        auto trimmed = [](QList<QStringList> rows) {
            for (QStringList &r : rows)
                while (!r.isEmpty() && r.last().isEmpty())
                    r.removeLast();
            while (!rows.isEmpty() && rows.last().isEmpty())
                rows.removeLast();
            return rows;
        };
        // Texts as texts; the number columns' cells as numbers of the same value.
        QList<QStringList> read;
        for (const QJsonValue &row : test::SheetValuesByOtherProgram(file)) {
            QStringList line;
            for (const QJsonValue &cell : row.toArray()) {
                const QJsonValue v = cell.toArray().at(0);
                // Numbers arrive as JSON numbers and are turned into text, so that they can be
                // compared with the grid's texts.
                line << (v.isDouble() ? FloatToText(v.toDouble()) : v.toString());
            }
            read << line;
        }
        // Brings the expected numbers to the same spelling: 1,000 becomes 1000 and 125.00 becomes
        // 125. The header rows are skipped because they are texts in any case.
        for (int r = g.FirstDataRow(); r < expected.size(); ++r)
            for (QString &t : expected[r]) {
                bool number = false;
                // Works on a copy because remove() changes the string it is called on, and a text
                // that is no number has to stay as it is.
                const double v = QString(t).remove(QLatin1Char(',')).toDouble(&number);
                if (number)
                    t = FloatToText(v);
            }
        QCOMPARE(trimmed(read), trimmed(expected));
        QCOMPARE(expected.first().first(), QString());
        // The amount was moved to place 1, so its caption must be the second one in the sheet.
        QCOMPARE(expected.first().at(1), g.Cells(amount, 0));
    }

    // Number columns (by the column type the layout gives) are written as numbers showing
    // the cell's decimals; texts stay texts, numbers-like texts of text columns too. A
    // spreadsheet program sums the amounts to the footer's total.
    void numbersExportAsNumbers()
    {
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#,##0.00");
        TStringGridPlus g;
        LoadGridLayout(g, QStringLiteral("cqsalebill"), 5);
        g.SetFooterVisible(true);
        const int code = GridColumnOf(g, QStringLiteral("fbianma"));
        const int model = GridColumnOf(g, QStringLiteral("FXinghao"));
        const int qty = GridColumnOf(g, QStringLiteral("FQty"));
        const int amount = GridColumnOf(g, QStringLiteral("FAmount"));
        QVERIFY(code > 0 && model > 0 && qty > 0 && amount > 0);
        QCOMPARE(g.ColType(amount), TColType::Number);
        QCOMPARE(g.ColType(model), TColType::Text);
        // Columns of width 0 are not exported, so the four used here are given a width whatever
        // the layout says.
        for (int c : {code, model, qty, amount})
            g.SetColWidth(c, 80);
        // 0012 and 7 look like numbers but stand in a text column, so they must arrive as texts.
        const QStringList codes = {"0012", "A-1", "7"};
        const QStringList qtys = {"10", "2.5", "-1"};
        const QStringList amounts = {"1,250.50", "8.00", "-3.25"};
        for (int r = 1; r <= 3; ++r) {
            g.SetCells(code, r, codes[r - 1]);
            g.SetCells(model, r, QStringLiteral("YJV"));
            g.SetCells(qty, r, qtys[r - 1]);
            g.SetCells(amount, r, amounts[r - 1]);
        }
        // The total is 1250.50 + 8.00 - 3.25 = 1255.25. It is compared below with the sum of the
        // exported cells.
        const QString footer = g.CalcFooterSum(amount);
        g.SetCells(model, g.FooterRow(), QStringLiteral("合计"));
        const QString file = path(QStringLiteral("numbers.xlsx"));
        QString error;
        QVERIFY2(WriteGridToXlsx(g, file, QStringLiteral("单"), &error), qPrintable(error));

        const QJsonArray rows = test::SheetValuesByOtherProgram(file);
        QCOMPARE(rows.size(), g.RowCount());
        // Finds a grid cell in the sheet: the column's position minus the hidden columns before
        // it. The result holds the value at 0, the type at 1 and the number format at 2.
        auto at = [&](int row, int col) { return rows.at(row).toArray().at(g.ColumnPosition(col) - hiddenBefore(g, col)).toArray(); };
        double sum = 0;
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(at(r, amount).at(1).toString(), QStringLiteral("n"));
            sum += at(r, amount).at(0).toDouble();
            QCOMPARE(at(r, code).at(1).toString(), QStringLiteral("s"));
            QCOMPARE(at(r, code).at(0).toString(), codes[r - 1]);
            QCOMPARE(at(r, model).at(1).toString(), QStringLiteral("s"));
            QCOMPARE(at(r, qty).at(0).toDouble(), qtys[r - 1].toDouble());
        }
        // The format follows each cell's own text and not the column: 1,250.50 needs separators
        // and two decimals, 8.00 two decimals, 10 none and 2.5 one.
        QCOMPARE(at(1, amount).at(2).toString(), QStringLiteral("#,##0.00"));
        QCOMPARE(at(2, amount).at(2).toString(), QStringLiteral("0.00"));
        QCOMPARE(at(1, qty).at(2).toString(), QStringLiteral("0"));
        QCOMPARE(at(2, qty).at(2).toString(), QStringLiteral("0.0"));
        QCOMPARE(at(0, amount).at(1).toString(), QStringLiteral("s")); // the caption
        const QJsonArray total = at(g.FooterRow(), amount);
        // The footer's total has to be a number as well, so that it can be calculated with in the
        // sheet.
        QCOMPARE(total.at(1).toString(), QStringLiteral("n"));
        QCOMPARE(FloatToText(total.at(0).toDouble()), FloatToText(footer.toDouble()));
        QCOMPARE(FormatFloat(QStringLiteral("#0.00"), sum), footer);
    }

    // A sheet whose texts need more memory than the limit is refused, naming the file and
    // the limit; under the limit it reads.
    void memoryLimitRefusesTheFile()
    {
        TStringGridPlus g;
        g.SetColCount(6);
        g.SetRowCount(3001);
        for (int r = 1; r <= 3000; ++r)
            for (int c = 0; c < 6; ++c)
                g.SetCells(c, r, QStringLiteral("电力电缆YJV-3x%1-%2").arg(r).arg(c));
        const QString file = path(QStringLiteral("wide.xlsx"));
        QString error;
        QVERIFY2(WriteGridToXlsx(g, file, QStringLiteral("单"), &error), qPrintable(error));
        // The limit applies to the whole process. A failing QVERIFY returns at once, so a
        // destructor restores it; otherwise the following tests would run with the low limit.
        struct Restore {
            ~Restore() { SetSheetMemoryLimit(kSheetMaxMemory); }
        } restore;
        SetSheetMemoryLimit(qint64(1) << 20);
        QList<QStringList> rows{{QStringLiteral("before")}};
        // Reading and loading into a grid are both tried, as both have to obey the limit.
        QVERIFY(!ReadSheet(file, QStringLiteral("单"), &rows, &error));
        QVERIFY2(error.startsWith(QStringLiteral("文件读取失败：") + QDir::toNativeSeparators(file) + QLatin1Char('\n')), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("需要的内存超过了可读取的上限1 MB。")), qPrintable(error));
        QCOMPARE(rows, QList<QStringList>{{QStringLiteral("before")}});
        TStringGridPlus loaded;
        QVERIFY(!LoadSheetIntoGrid(file, QStringLiteral("单"), loaded, &error));
        // The same file must load once the limit is higher, which shows that the refusal came from
        // the limit and not from the file.
        SetSheetMemoryLimit(qint64(4) << 20);
        QVERIFY2(LoadSheetIntoGrid(file, QStringLiteral("单"), loaded, &error), qPrintable(error));
        QCOMPARE(loaded.RowCount(), 3001);
        // The last cell of the last row, so nothing was cut off on the way.
        QCOMPARE(loaded.Cells(5, 3000), QStringLiteral("电力电缆YJV-3x3000-5"));
    }

    // What the XML parser or the unpacker says goes to the program's log; the message says
    // the cause in Chinese.
    void libraryTextGoesToTheLog()
    {
        const QString file = path(QStringLiteral("broken.xlsx"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The cell element is not closed before the row ends, which an XML parser has to reject.
        f.write(xlsx("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>"));
        f.close();
        QList<QStringList> rows;
        QString error;
        QVERIFY(!ReadSheet(file, QStringLiteral("Sheet1"), &rows, &error));
        // The message names the sheet and a line number. The number itself is left out of the
        // check, so it does not depend on how the test file is laid out.
        QVERIFY2(error.contains(QStringLiteral("\n工作表“Sheet1”的内容无法解析（第")) &&
                     error.endsWith(QStringLiteral("行），文件可能已损坏。")),
                 qPrintable(error));
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // The parser's own wording contains the word tag. It must be in the log together with the
        // file's name and must not reach the user, which the next check makes sure of.
        QVERIFY2(logged.contains(QDir::toNativeSeparators(file)) && logged.contains(QStringLiteral("tag")), qPrintable(logged));
        QVERIFY2(!error.contains(QStringLiteral("tag")), qPrintable(error));
    }
};

QTEST_MAIN(TestGridSheet)
#include "tst_gridsheet.moc"
