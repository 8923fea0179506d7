// Golden figures of the reports: every report window and every mode run on the golden firm
// over its two years (a window with check boxes also with each turned the other way), the
// grid's cells and footer compared with the kept file reports/<class>-<mode>[-checks].txt. A detail window gets the boxes its summary passes from the
// summary's first row that opens it; a window that refuses to run without a box gets the
// first entry of that box's list.
#include "Golden.h"
#include "platform/Clock.h"
#include "reports/core/ReportDef.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

// The window's range over the firm's two years, its check boxes as it opens (or each turned
// the other way).
TReportInput wholeRange(const TReportDef &def, int mode, bool flipChecks = false)
{
    TReportInput in;
    in.from = GoldenFirm::First();
    in.to = GoldenFirm::Last();
    in.mode = mode;
    for (const TReportCheck &c : def.checks)
        in.checks.insert(c.name, c.checked != flipChecks);
    return in;
}

struct Run {
    TStringGridPlus grid;
    std::optional<TReportRefusal> refusal;
};

void run(const TReportDef &def, const TReportInput &in, Run &r)
{
    const TReportGrid &grid = *def.modes.at(in.mode).grid;
    grid.Init(r.grid);
    r.refusal = grid.Fill(r.grid, in);
}

// The boxes a summary passes to the detail window (opened in that mode) from its first row
// where none of them is empty; none when no summary opens that window or no row does.
std::optional<QHash<QString, QString>> drilledBoxes(const QString &detailClass, int detailMode)
{
    for (const TReportDef &def : ReportDefs()) {
        for (int m = 0; m < def.modes.size(); ++m) {
            const TReportDrill &drill = def.modes.at(m).drill;
            if (drill.detailClass != detailClass || drill.detailMode != detailMode)
                continue;
            Run r;
            run(def, wholeRange(def, m), r);
            for (int row = r.grid.FirstDataRow(); row <= r.grid.LastDataRow(); ++row) {
                QHash<QString, QString> boxes;
                for (const auto &[col, box] : drill.fields) {
                    const QString text = r.grid.Cells(col, row).trimmed();
                    if (text.isEmpty())
                        break;
                    boxes.insert(box, text);
                }
                if (boxes.size() == drill.fields.size())
                    return boxes;
            }
        }
    }
    return std::nullopt;
}

QString describe(const TReportInput &in)
{
    QStringList boxes;
    for (auto it = in.boxes.cbegin(); it != in.boxes.cend(); ++it)
        boxes << it.key() + QLatin1Char('=') + it.value();
    boxes.sort();
    QStringList checks;
    for (auto it = in.checks.cbegin(); it != in.checks.cend(); ++it)
        checks << it.key() + QLatin1Char('=') + (it.value() ? QLatin1Char('1') : QLatin1Char('0'));
    checks.sort();
    return QStringLiteral("input\t%1..%2\tmode %3\tboxes %4\tchecks %5")
        .arg(DateText(in.from), DateText(in.to))
        .arg(in.mode)
        .arg(GoldenCell(boxes.join(QLatin1Char(' '))), checks.join(QLatin1Char(' ')));
}

} // namespace

class TestGoldenReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { GoldenFirm::Open(); }
    void cleanupTestCase()
    {
        GoldenFirm::Close();
        const QString stale = StaleGolden(QStringLiteral("reports"));
        QVERIFY2(stale.isEmpty(), qPrintable(stale));
    }

    void reports_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("flipChecks");
        for (const TReportDef &def : ReportDefs())
            for (int m = 0; m < def.modes.size(); ++m) {
                QTest::addRow("%s-%d", qPrintable(def.className), m) << def.className << m << false;
                if (!def.checks.isEmpty())
                    QTest::addRow("%s-%d-checks", qPrintable(def.className), m) << def.className << m << true;
            }
    }

    void reports()
    {
        QFETCH(QString, cls);
        QFETCH(int, mode);
        QFETCH(bool, flipChecks);
        const TReportDef *def = FindReportDef(cls);
        QVERIFY(def);
        TReportInput in = wholeRange(*def, mode, flipChecks);
        if (def->detail)
            if (const auto boxes = drilledBoxes(cls, mode))
                in.boxes = *boxes;
        QStringList lines;
        Run r;
        run(*def, in, r);
        // A box the run wants: its list's first entry, once.
        if (r.refusal && !r.refusal->box.isEmpty()) {
            lines << QStringLiteral("refused\t") + GoldenCell(r.refusal->message) + QLatin1Char('\t') + r.refusal->box;
            if (const TReportBox *box = def->Box(r.refusal->box, mode)) {
                const QStringList list = ReportBoxList(*box);
                for (const QString &entry : list)
                    if (!entry.trimmed().isEmpty()) {
                        in.boxes.insert(box->name, entry.trimmed());
                        break;
                    }
                run(*def, in, r);
            }
        }
        lines << describe(in);
        if (r.refusal)
            lines << QStringLiteral("refused\t") + GoldenCell(r.refusal->message) + QLatin1Char('\t') + r.refusal->box;
        lines << GoldenGrid(r.grid);
        const QString diff = CheckGolden(QStringLiteral("reports/%1").arg(QString::fromLatin1(QTest::currentDataTag())), lines);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_GUILESS_MAIN(TestGoldenReports)
#include "tst_golden_reports.moc"
