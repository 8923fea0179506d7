#include "Golden.h"
#include "../../bench/FirmGenerator.h"
#include "TestEnv.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionQuery.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace norix::test {

namespace {

QString goldenFolder()
{
#ifdef NORIX_GOLDEN_DIR
    return QStringLiteral(NORIX_GOLDEN_DIR);
#else
    return qEnvironmentVariable("NORIX_SOURCE_DIR") + QStringLiteral("/tests/golden");
#endif
}

// The names CheckGolden was asked for in this run.
QSet<QString> &checkedNames()
{
    static QSet<QString> names;
    return names;
}

bool updating() { return qEnvironmentVariable("NORIX_GOLDEN_UPDATE") == QLatin1String("1"); }

QStringList readLines(const QString &file, bool *ok)
{
    QFile f(file);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString joined(const QStringList &lines) { return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

// The first difference of two files of lines, as a reader wants it told.
QString firstDifference(const QString &name, const QStringList &kept, const QStringList &now)
{
    // The captions: the first caption row of a grid, or the column names of rows.
    QStringList captions;
    for (const QString &line : kept)
        if (line.startsWith(QLatin1String("H\t")) || line.startsWith(QLatin1String("#\t"))) {
            captions = line.split(QLatin1Char('\t'));
            break;
        }
    int differing = 0;
    QString first;
    for (int i = 0; i < std::max(kept.size(), now.size()); ++i) {
        const QString k = i < kept.size() ? kept.at(i) : QString();
        const QString n = i < now.size() ? now.at(i) : QString();
        if (i < kept.size() && i < now.size() && k == n)
            continue;
        ++differing;
        if (!first.isEmpty())
            continue;
        if (i >= kept.size()) {
            first = QStringLiteral("line %1 is new: %2").arg(i + 1).arg(n);
            continue;
        }
        if (i >= now.size()) {
            first = QStringLiteral("line %1 is gone: %2").arg(i + 1).arg(k);
            continue;
        }
        const QStringList kc = k.split(QLatin1Char('\t')), nc = n.split(QLatin1Char('\t'));
        int c = 0;
        while (c < kc.size() && c < nc.size() && kc.at(c) == nc.at(c))
            ++c;
        const QString caption = c < captions.size() ? captions.at(c) : QString();
        first = QStringLiteral("line %1 (row %2), field %3 (%4): kept \"%5\", now \"%6\"")
                    .arg(i + 1)
                    .arg(kc.value(0))
                    .arg(c)
                    .arg(caption, c < kc.size() ? kc.at(c) : QStringLiteral("<none>"),
                         c < nc.size() ? nc.at(c) : QStringLiteral("<none>"));
    }
    return QStringLiteral("%1.txt differs from today's output (%2 kept lines, %3 now, %4 differ); first: %5."
                          " A deliberate change: rerun with NORIX_GOLDEN_UPDATE=1 and commit the kept file.")
        .arg(name)
        .arg(kept.size())
        .arg(now.size())
        .arg(differing)
        .arg(first);
}

QString typedValue(const QVariant &type, const QVariant &quoted)
{
    const QString t = type.toString();
    return t == QLatin1String("null") ? t : t + QLatin1Char(' ') + GoldenCell(quoted.toString());
}

// The firm made once per program (its template file) and the copy the data module is on.
struct Firms {
    QTemporaryDir made;
    QString file;
    std::unique_ptr<TestEnv> copy;
};

Firms &firms()
{
    static Firms f;
    return f;
}

// What the generator does not write: models and codes in other letter cases, texts left empty
// and texts never written (NULL), bills without a status, stock limits. Spread over the bills by their ids,
// so every report, list and kind meets some of them.
void writeVariants()
{
    const char *const statements[] = {
        "update cqsalebill set fxinghao=lower(fxinghao) where FInterID % 5 = 0",
        "update cqsalebill set fbianma=lower(fbianma) where FInterID % 7 = 0",
        "update cqsalebill set fcolor=NULL where FInterID % 11 = 0",
        "update cqsalebill set fguige='' where FInterID % 97 = 1 and FEntryID = 1",
        "update cqsalebill set fyewuyuan=NULL where FInterID % 13 = 0",
        "update cqsalebill set fyewuyuan='' where FInterID % 13 = 1",
        "update cqsalebill set fsiji=NULL where FInterID % 17 = 0",
        "update cqsalebill set FBillStatus=NULL where FInterID % 89 = 0",
        "update cqsalebill set fmemo=NULL where FInterID % 3 = 0 and fmemo=''",
        "update cqorderbill set fxinghao=lower(fxinghao) where FInterID % 4 = 0",
        "update cqorderbill set fcolor=NULL where FInterID % 6 = 0",
        "update cqstockbill set fxinghao=lower(fxinghao) where FInterID % 5 = 0",
        "update cqstockbill set fcolor=NULL where FInterID % 7 = 0",
        "update cqstockbill set fpack='' where FInterID % 9 = 0",
        "update cqstockbill set fbatchno=NULL where FInterID % 10 = 0",
        "update cqstockbill set fdepartment=NULL where FInterID % 8 = 0",
        "update cqcgbill set FXinghao=lower(FXinghao) where FInterID % 3 = 0",
        "update cqcgbill set fyewuyuan=NULL where FInterID % 5 = 0",
        "update cqcgbill set FInvoiceNo=NULL where FInterID % 7 = 0",
        "update cqsaleshoukuan set fyewuyuan=NULL where FInterID % 9 = 0",
        "update cqsaleshoukuan set fcontractno=NULL where FInterID % 4 = 0",
        "update cqcgfukuan set fmemo=NULL where FInterID % 3 = 0",
        "update piperfinance set fjingshou=NULL where FItemID % 4 = 0",
        "update cqproduct set FXinghao=lower(FXinghao) where FModelID % 37 = 0",
        // Stock limits on some products, for the stock alarm (the rest keep -1: none).
        "update cqproduct set FMinStock=2000, FMaxStock=6000 where FModelID % 4 = 1",
        "update cqproduct set FMinStock=0, FMaxStock=0 where FModelID % 4 = 2",
    };
    DbTransaction t;
    for (const char *sql : statements)
        Data().Exec(QString::fromUtf8(sql));
    t.commit();
}

// Bills at the edges of the range every run covers (GoldenFirm::First() .. Last()): the day
// before it, the last day of a month inside it, its last day (the last of a month too) and
// the day after it, so that a range that takes one day too many or too few shows in the
// figures. On each of those days one bill of every kind is copied from an audited bill of
// the generated firm, whole (every line), with a new id, the day's number (counter 901) and
// the day in every text that held the old date. The copies come, where there is one, from
// the partner and the products the detail windows are opened on (the summaries' first rows:
// customer and supplier 2, KVVP 1*0.5, PVC护套料 1#, account 1001), and never from a bill
// another bill points to or that points to another.
void writeEdgeBills()
{
    struct Kind {
        const char *table, *id, *date, *number, *kind, *prefer; // prefer: "?" the partner, if any
        int partner; // 1 customer 2, 2 supplier 2, 0 none
    };
    const Kind kinds[] = {
        {"cqsalebill", "FInterID", "FDate", "fbillno", "ftype=1 and FQuoteInterID=0", "fcs=?", 1},
        {"cqorderbill", "FInterID", "FDate", "fbillno", "1", "fcs=?", 1},
        {"cqsaleshoukuan", "FInterID", "fdate", "fbillno", "ftype=1 and foutstockno=''", "fcs=?", 1},
        {"cqcgbill", "FInterID", "FDate", "FBillNo", "FType=1", "FCS=?", 2},
        {"cqcgfukuan", "FInterID", "fdate", "fbillno", "ftype=1 and finstockno=''", "fcs=?", 2},
        {"cqstockbill", "finterid", "fdate", "fbillno", "ftype=1 and FSaleInterID=0", "fxinghao='KVVP' and fguige='1*0.5'", 0},
        {"cqstockbill", "finterid", "fdate", "fbillno", "ftype=2", "fxinghao='KVVP' and fguige='1*0.5'", 0},
        {"cqstockbill", "finterid", "fdate", "fbillno", "ftype=11", "fxinghao='PVC护套料' and fguige='1#'", 0},
        {"cqstockbill", "finterid", "fdate", "fbillno", "ftype=12", "fxinghao='PVC护套料' and fguige='1#'", 0},
        {"piperfinance", "FItemID", "fdate", "fbillno", "ftype=1", "faccount='1001'", 0},
        {"piperfinance", "FItemID", "fdate", "fbillno", "ftype=2", "faccount='1001'", 0},
    };
    const QDate days[] = {GoldenFirm::First().addDays(-1), QDate(2024, 6, 30), GoldenFirm::Last(),
                          GoldenFirm::Last().addDays(1)};
    const QString partners[] = {
        QString(), bench::FirmCustomer(2),
        QueryFirstValue(QStringLiteral("select FName from picuslink where FParentID=2 and FIndex=3"))};
    DbTransaction t;
    for (const Kind &k : kinds) {
        const QString table = QString::fromUtf8(k.table), id = QString::fromUtf8(k.id), date = QString::fromUtf8(k.date),
                      number = QString::fromUtf8(k.number);
        SqlArgs args;
        if (k.partner)
            args << partners[k.partner];
        const QString source = QueryFirstValue(QStringLiteral("select %1 from %2 where %3 and FBillStatus='已审核'"
                                                              " order by (%4) desc, %1 limit 1")
                                                   .arg(id, table, QString::fromUtf8(k.kind), QString::fromUtf8(k.prefer)),
                                               args);
        if (source.isEmpty())
            throw std::runtime_error("the golden firm has no bill to copy to its edges in " + table.toStdString());
        QStringList columns;
        QSqlQuery c = Data().Exec(QStringLiteral("select name from pragma_table_info(?) order by cid"), {table});
        while (c.next())
            columns << c.value(0).toString();
        for (const QDate &day : days) {
            const QString newId = QueryFirstValue(QStringLiteral("select max(%1) + 1 from %2").arg(id, table));
            const QString dayText = QLatin1Char('\'') + DateText(day) + QLatin1Char('\'');
            QStringList values;
            for (const QString &col : columns) {
                const QString q = QuoteIdentifier(col);
                if (col.compare(id, Qt::CaseInsensitive) == 0)
                    values << newId;
                else if (col.compare(number, Qt::CaseInsensitive) == 0)
                    values << QStringLiteral("substr(%1, 1, length(%1) - 11) || '%2' || '901'")
                                  .arg(q, day.toString(QStringLiteral("yyyyMMdd")));
                else
                    values << QStringLiteral("case when typeof(%1)='text' and substr(%1, 1, 10)=%2 then %3 || substr(%1, 11)"
                                             " else %1 end")
                                  .arg(q, date, dayText);
            }
            Data().Exec(QStringLiteral("insert into %1 (%2) select %3 from %1 where %4=?")
                            .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), id),
                        {source});
        }
    }
    t.commit();
}

void makeFirm()
{
    Firms &f = firms();
    if (!f.file.isEmpty())
        return;
    if (!f.made.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    f.file = f.made.path() + QStringLiteral("/golden.db");
    bench::FirmSize size;
    size.saleLines = 3000;
    size.customers = 30;
    size.suppliers = 6;
    size.products = 150;
    size.years = 2;
    bench::GenerateFirm(f.file, size);
    QString err;
    if (!Data().Open(f.file, &err))
        throw std::runtime_error(("cannot open the golden firm: " + err).toStdString());
    writeEdgeBills();
    writeVariants();
    Data().Close();
}

} // namespace

QString GoldenCell(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += ch;
        }
    }
    return out;
}

namespace {

QString colorCode(const TGridColor &c)
{
    return QStringLiteral("#%1").arg(c.Value(), 6, 16, QLatin1Char('0'));
}

// How a cell looks besides its text, as a short code ("" for the grid's plain cell): its
// alignment (< ^ >), font (b i u, name, size), font colour, background, a button or check
// box in it, a merged span. Taken as the grid shows it, whether it was set on the cell, its
// row or its column.
QString cellLook(const TStringGridPlus &g, int col, int row)
{
    QStringList parts;
    const bool dataOrFooter = row >= g.FirstDataRow();
    TGridAlign align = g.CellAlignment(col, row);
    if (align == TGridAlign::Default && dataOrFooter)
        align = g.ColAlignment(col);
    if (align == TGridAlign::Left)
        parts << QStringLiteral("<");
    else if (align == TGridAlign::Center)
        parts << QStringLiteral("^");
    else if (align == TGridAlign::Right)
        parts << QStringLiteral(">");
    const TGridFont font = g.CellFont(col, row);
    if (font.bold)
        parts << QStringLiteral("b");
    if (font.italic)
        parts << QStringLiteral("i");
    if (font.underline)
        parts << QStringLiteral("u");
    if (!font.name.isEmpty())
        parts << QStringLiteral("font ") + font.name;
    if (font.size > 0)
        parts << QStringLiteral("size %1").arg(font.size);
    if (g.CellFontColor(col, row).IsSet())
        parts << QStringLiteral("colour ") + colorCode(g.CellFontColor(col, row));
    const TGridColor back = g.CellColor(col, row).IsSet() ? g.CellColor(col, row) : g.RowColor(row);
    if (back.IsSet())
        parts << QStringLiteral("ground ") + colorCode(back);
    if (g.HasButton(col, row))
        parts << QStringLiteral("button ") + g.ButtonCaption(col, row);
    if (g.HasCheckBox(col, row))
        parts << (g.CheckBoxState(col, row) ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    int colSpan = 1, rowSpan = 1;
    g.CellSpan(col, row, &colSpan, &rowSpan);
    if (colSpan != 1 || rowSpan != 1)
        parts << QStringLiteral("span %1x%2").arg(colSpan).arg(rowSpan);
    return GoldenCell(parts.join(QLatin1Char(',')));
}

} // namespace

QStringList GoldenGrid(const TStringGridPlus &g)
{
    // The look of the data cells most of a column's rows share, given once; a row whose
    // cells look otherwise gets a line "<row>~" after its texts ("plain" for a plain cell).
    // The caption rows and the footer get theirs whenever a cell is not plain.
    QList<QStringList> looks;
    for (int row = 0; row < g.RowCount(); ++row) {
        QStringList l;
        for (int col = 0; col < g.ColCount(); ++col)
            l << cellLook(g, col, row);
        looks << l;
    }
    QStringList usual;
    for (int col = 0; col < g.ColCount(); ++col) {
        // The first of the most frequent looks, whatever the hash's order.
        QHash<QString, int> counts;
        int most = 0;
        for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row)
            most = std::max(most, ++counts[looks.at(row).at(col)]);
        QString best;
        for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row)
            if (counts.value(looks.at(row).at(col)) == most) {
                best = looks.at(row).at(col);
                break;
            }
        usual << best;
    }
    QStringList lines;
    lines << QStringLiteral("C~\t") + usual.join(QLatin1Char('\t'));
    for (int row = 0; row < g.RowCount(); ++row) {
        const bool data = row >= g.FirstDataRow() && row <= g.LastDataRow();
        const QString tag = row < g.FixedRows() ? QStringLiteral("H") : row == g.FooterRow() ? QStringLiteral("F") : QString::number(row);
        QStringList cells{tag};
        for (int col = 0; col < g.ColCount(); ++col)
            cells << GoldenCell(g.Cells(col, row));
        lines << cells.join(QLatin1Char('\t'));
        QStringList odd{tag + QLatin1Char('~')};
        bool any = false;
        for (int col = 0; col < g.ColCount(); ++col) {
            const QString &l = looks.at(row).at(col);
            const QString &base = data ? usual.at(col) : QString();
            if (l == base) {
                odd << QString();
                continue;
            }
            any = true;
            odd << (l.isEmpty() ? QStringLiteral("plain") : l);
        }
        if (any)
            lines << odd.join(QLatin1Char('\t'));
    }
    return lines;
}

QStringList GoldenRows(const QString &table, const QString &where, const SqlArgs &args)
{
    QStringList names;
    {
        QSqlQuery q = Data().Exec(QStringLiteral("select name from pragma_table_info(?) order by cid"), {table});
        while (q.next())
            names << q.value(0).toString();
    }
    QStringList typed;
    for (const QString &n : names)
        typed << QStringLiteral("typeof(%1), quote(%1)").arg(QuoteIdentifier(n));
    QSqlQuery q = Data().Exec(QStringLiteral("select %1 from %2 where %3 order by rowid")
                                  .arg(typed.join(QLatin1String(", ")), QuoteIdentifier(table), where),
                              args);
    QStringList lines{QStringLiteral("#\t") + names.join(QLatin1Char('\t'))};
    int n = 0;
    while (q.next()) {
        QStringList cells{QString::number(++n)};
        for (int i = 0; i < names.size(); ++i)
            cells << typedValue(q.value(2 * i), q.value(2 * i + 1));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

QString CheckGolden(const QString &name, const QStringList &lines)
{
    checkedNames().insert(name);
    const QString file = goldenFolder() + QLatin1Char('/') + name + QStringLiteral(".txt");
    bool ok = false;
    const QStringList kept = readLines(file, &ok);
    if (updating()) {
        if (ok && kept == lines)
            return {};
        QDir().mkpath(QFileInfo(file).path());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(joined(lines).toUtf8()) < 0 || !out.commit())
            return QStringLiteral("cannot write ") + file;
        return {};
    }
    if (!ok)
        return QStringLiteral("no kept file %1: run with NORIX_GOLDEN_UPDATE=1 to write it").arg(file);
    return kept == lines ? QString() : firstDifference(name, kept, lines);
}

QString StaleGolden(const QString &folder)
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &a : args)
        if (!a.startsWith(QLatin1Char('-')))
            return {};
    QStringList stale;
    const QDir root(goldenFolder());
    QDirIterator it(root.filePath(folder), {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QString name = root.relativeFilePath(file);
        name.chop(4);
        if (checkedNames().contains(name))
            continue;
        if (updating())
            QFile::remove(file);
        else
            stale << name + QStringLiteral(".txt");
    }
    stale.sort();
    return stale.isEmpty() ? QString()
                           : QStringLiteral("kept files no test wrote (rerun with NORIX_GOLDEN_UPDATE=1 to remove them): ") +
                                 stale.join(QLatin1String(", "));
}

void GoldenFirm::Open()
{
    makeFirm();
    Firms &f = firms();
    f.copy.reset();
    f.copy = std::make_unique<TestEnv>(false);
    QFile::remove(f.copy->dbFile());
    if (!QFile::copy(f.file, f.copy->dbFile()))
        throw std::runtime_error("cannot copy the golden firm");
    QString err;
    if (!ConnectProgramDatabase(f.copy->dbFile(), &err))
        throw std::runtime_error(("cannot open the golden firm: " + err).toStdString());
    LoadSystemParameters();
    SysParas.UserName = QStringLiteral("admin");
    SysParas.UserID = QStringLiteral("1");
    SysParas.IfAdmin = QStringLiteral("1");
    SetFixedNow(QDateTime(QDate(2025, 1, 15), QTime(10, 0, 0)));
}

void GoldenFirm::Close() { firms().copy.reset(); }

} // namespace norix::test
