#include "printing/core/uniPrintData.h"
#include "core/BillKind.h"
#include "core/NorixError.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "printing/report/core/ReportData.h"
#include <QRegularExpression>
#include <QSet>

namespace norix {

namespace {

// The print facts of a kind that prints from a view of its own, else null.
const BillKindViews *viewsOf(int kind)
{
    const BillKind *k = FindBillKind(kind);
    return k && k->print.view ? &k->print : nullptr;
}

// The select list of a view's columns among the fields, in the view's order; "*" when
// none is named.
QString viewColumns(const char *view, const QStringList &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("*");
    QSet<QString> wanted;
    for (const QString &f : fields)
        wanted.insert(f.trimmed().toLower());
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(") + QLatin1String(view) + QLatin1Char(')'));
    while (q.next()) {
        const QString name = q.value(1).toString();
        if (wanted.contains(name.toLower()))
            out << QuoteIdentifier(name);
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(QLatin1Char(','));
}

} // namespace

QStringList PrintTemplateFields(const report::ReportTemplate &t)
{
    // A name in braces reads a data column before a parameter of the same name, so every
    // such name counts, the parameters' too.
    QStringList out = report::TemplateFieldNames(t);
    for (report::SectionKind k : {report::SectionKind::PageHeader, report::SectionKind::ReportHeader,
                                  report::SectionKind::ReportFooter, report::SectionKind::PageFooter})
        for (const report::ReportControl &c : t.section(k).controls)
            if (c.type == report::ControlType::Text || c.type == report::ControlType::PageNumber)
                out << report::PlaceholderNames(c.text);
    out.removeDuplicates();
    return out;
}

bool KindHasPrintView(int kind) { return viewsOf(kind) != nullptr; }

bool IsBillIdText(const QString &id)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
    return re.match(id.trimmed()).hasMatch();
}

QString PrintDataQuery(int kind, int option, const QString &id, const QString &paramColumns, const QString &dataSql,
                       const QStringList &fields)
{
    const BillKindViews *k = viewsOf(kind);
    if (!k)
        return dataSql;
    if (!IsBillIdText(id))
        throw NorixError(QStringLiteral("单据内码【%1】不是整数，无法打印。").arg(id));
    const QString select = QStringLiteral("select ") + paramColumns;
    const char *view = k->view;
    if (k->viewNoPrice) { // line views: the option chooses the view
        switch (option) {
        case PrintNoPrice: view = k->viewNoPrice; break;
        case PrintNoPriceAmount: view = k->viewNoAmount; break;
        case PrintBlankForm:
            return k->blankForm ? select + QStringLiteral(" * from piNullPntTable ") : QString();
        default: break;
        }
    }
    QString q = select + QLatin1Char(' ') + viewColumns(view, fields) + QStringLiteral(" from ") + QLatin1String(view) +
                QStringLiteral(" where 单据内码=") + id.trimmed();
    if (k->ordered)
        q += QStringLiteral(" order by 序号");
    return q;
}

QString PrintBillAmount(int kind, const QString &id)
{
    const BillKind *k = FindBillKind(kind);
    if (!k || !k->print.amountTable || id.trimmed().isEmpty())
        return {};
    return QueryFirstValue(QStringLiteral("select sum(ABS(FAmount)) from ") + QLatin1String(k->print.amountTable) +
                               QStringLiteral(" where ") + QLatin1String(k->print.amountKey) + QStringLiteral("=?"),
                           {id.trimmed()});
}

const QStringList &AmountPositionNames()
{
    static const QStringList names = {QStringLiteral("分位"), QStringLiteral("角位"), QStringLiteral("个位"),
                                      QStringLiteral("十位"), QStringLiteral("百位"), QStringLiteral("千位"),
                                      QStringLiteral("万位"), QStringLiteral("十万位"), QStringLiteral("百万位"),
                                      QStringLiteral("千万位"), QStringLiteral("亿位")};
    return names;
}

QList<QPair<QString, QString>> AmountBoxValues(const QString &amountText)
{
    const QString a = amountText.trimmed().isEmpty() ? QStringLiteral("0.00") : amountText;
    QList<QPair<QString, QString>> out;
    for (const QString &entry : AmountDigitList(CellNumber(a))) {
        const int comma = entry.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        out.append({entry.mid(comma + 1), entry.left(comma)});
    }
    return out;
}

QList<QPair<QString, double>> DeliveryNoteBalanceValues(const QString &id)
{
    // The balance as of the note, not as of today: a reprint shows what the first print
    // showed unless a bill before it changed; the receipt is what was booked for the note.
    const SaleBillBalance n = SaleBillBalanceAsOf(id);
    const double R = n.received;
    const double T = n.total;
    const double B = n.after();
    return {
        {QStringLiteral("本单总金额"), T},
        {QStringLiteral("客户应收额"), B},
        {QStringLiteral("不含本单客户应收额"), B - T},
        {QStringLiteral("本次收款"), R},
        {QStringLiteral("不含本次收款客户应收额"), B + R},
        {QStringLiteral("不含本次收款不含本单客户应收额"), B - T + R},
    };
}

} // namespace norix
