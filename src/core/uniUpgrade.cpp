#include "core/uniUpgrade.h"
#include "core/schemaCoreSeed.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace norix {

namespace {

// Declarations of the added columns, as a new database declares them: text of up to n
// characters (varchar(n)) and dates are text compared without letter case; Float is a real
// number.
enum class ColType { Text, Float, Date };

QString Declaration(ColType t)
{
    switch (t) {
    case ColType::Float: return SchemaTable::RealDeclaration();
    case ColType::Text:
    case ColType::Date: break;
    }
    return SchemaTable::TextDeclaration();
}

struct Step {
    enum Kind { Parameter, Column, GridRow, Permission } kind;
    QString table;   // parameter: its name; column: table; grid row: layout
    QString name;    // column or field name
    QString caption; // grid row caption
    int number = 0;  // parameter id, grid row position
    ColType type = ColType::Text;
    QString editor;
};

Step ParamStep(int id) { return {Step::Parameter, {}, {}, {}, id, ColType::Text, {}}; }
Step ColumnStep(const char *table, const QString &column, ColType type)
{
    return {Step::Column, QLatin1String(table), column, {}, 0, type, {}};
}
Step GridStep(const char *layout, const QString &field, const QString &caption, int number, const QString &editor = {})
{
    return {Step::GridRow, QLatin1String(layout), field, caption, number, ColType::Text, editor};
}

void AddParams(std::vector<Step> &s, std::initializer_list<int> ids)
{
    for (int id : ids)
        s.push_back(ParamStep(id));
}

// Columns "<base>1".."<base>n" (or from..to).
void AddColumns(std::vector<Step> &s, const char *table, const char *base, int from, int to, ColType type)
{
    for (int i = from; i <= to; ++i)
        s.push_back(ColumnStep(table, QLatin1String(base) + QString::number(i), type));
}

// Grid rows "<field>i" captioned "<caption>i" at positions first, first+1, ...
void AddGridRows(std::vector<Step> &s, const char *layout, const char *field, const char *caption, int from, int to,
                 int first)
{
    for (int i = from; i <= to; ++i)
        s.push_back(GridStep(layout, QLatin1String(field) + QString::number(i),
                             QString::fromUtf8(caption) + QString::number(i), first + i - from));
}

const std::vector<Step> &Steps()
{
    static const std::vector<Step> steps = [] {
        std::vector<Step> s;
        const ColType text = ColType::Text, real = ColType::Float;
        const char *const link = "FLinkProperty";
        const char *const linkCaption = "关联属性";
        const char *const memoCaption = "表格备注";
        // 1. parameter rows 104-110
        AddParams(s, {104, 105, 106, 107, 108, 109, 110});
        // 2. customer and supplier codes of receipts and payments
        s.push_back(ColumnStep("cqsaleshoukuan", QStringLiteral("fcsbianma"), text));
        s.push_back(ColumnStep("cqcgfukuan", QStringLiteral("fcsbianma"), text));
        // 3. the permission to change the salesperson of a receipt
        s.push_back({Step::Permission, {}, {}, {}, 110420, ColType::Text, {}});
        // 4. related properties of the delivery-note lines
        AddGridRows(s, "cqsalebill", link, linkCaption, 1, 5, 45);
        // 5. product and partner columns
        s.push_back(ColumnStep("cqproduct", QStringLiteral("FTCL"), text));
        s.push_back(ColumnStep("picuslink", QStringLiteral("FYEWUYUAN"), text));
        AddColumns(s, "cqproduct", link, 1, 5, text);
        s.push_back(ColumnStep("cqproduct", QStringLiteral("FStockPrice"), text));
        s.push_back(ColumnStep("cqproduct", QStringLiteral("FAveragePrice"), text));
        // 6. sale-bill columns
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FTCL"), text));
        AddColumns(s, "cqsalebill", link, 1, 5, text);
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FOrderQty"), real));
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FOrderOutQty"), real));
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FSelfShoukuanStyle"), text));
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FSelfShoukuanAmount"), real));
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FSelfShoukuanDate"), ColType::Date));
        s.push_back(ColumnStep("cqsalebill", QStringLiteral("FJIANQTY"), real));
        // 7. pieces of order lines and products
        s.push_back(ColumnStep("cqorderbill", QStringLiteral("FJIANQTY"), real));
        s.push_back(ColumnStep("cqproduct", QStringLiteral("FJIANQTY"), real));
        // 8. related properties and line memos of orders and stock bills
        AddColumns(s, "cqorderbill", link, 1, 5, text);
        AddColumns(s, "cqstockbill", link, 1, 5, text);
        AddColumns(s, "cqorderbill", "FDescription", 2, 5, text);
        AddColumns(s, "cqstockbill", "FDescription", 2, 5, text);
        // 9. their grid rows, and the pieces of sale and order lines
        AddGridRows(s, "cqorderbill", link, linkCaption, 1, 5, 37);
        AddGridRows(s, "cqorderbill", "FDescription", memoCaption, 2, 5, 42);
        AddGridRows(s, "cqstockbill", link, linkCaption, 1, 5, 32);
        AddGridRows(s, "cqstockbill", "FDescription", memoCaption, 2, 5, 40);
        s.push_back(GridStep("cqsalebill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 60, QStringLiteral("edFloat")));
        s.push_back(GridStep("cqorderbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 46, QStringLiteral("edFloat")));
        // 10. delivered quantities and customer contacts of orders, second unit of products
        s.push_back(ColumnStep("cqorderbill", QStringLiteral("FOutQty"), real));
        s.push_back(ColumnStep("cqorderbill", QStringLiteral("FNoOutQty"), real));
        s.push_back(ColumnStep("cqproduct", QStringLiteral("FUnit2"), text));
        s.push_back(ColumnStep("cqorderbill", QStringLiteral("fcsphone"), text));
        s.push_back(ColumnStep("cqorderbill", QStringLiteral("fcsfax"), text));
        // 11. parameter rows 111-115
        AddParams(s, {111, 112, 113, 114, 115});
        // 12. fonts of header texts
        for (const char *c : {"FFONTSIZE", "FFONTSTYLE", "FFONTNAME", "FFONTCOLOR"})
            s.push_back(ColumnStep("picxGridsetting", QLatin1String(c), text));
        // 13. parameter rows 207 and 116
        AddParams(s, {207, 116});
        // 14. pieces of stock and purchase lines
        s.push_back(ColumnStep("cqstockbill", QStringLiteral("FJIANQTY"), real));
        s.push_back(ColumnStep("cqcgbill", QStringLiteral("FJIANQTY"), real));
        // 15. their grid rows
        s.push_back(GridStep("cqstockbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 44));
        s.push_back(GridStep("cqstockbillYCL", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 40));
        s.push_back(GridStep("cqcgbill", QStringLiteral("FJIANQTY"), QStringLiteral("件数"), 38));
        return s;
    }();
    return steps;
}

const UpgradeParameter &ParameterById(int id)
{
    for (const UpgradeParameter &p : UpgradeParameters())
        if (p.fitemid == id)
            return p;
    throw DbError(QStringLiteral("unknown upgrade parameter ") + QString::number(id));
}

bool Exists(const QString &sql, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(sql, args);
    return q.next();
}

void UpgradeParameterRow(int id)
{
    const UpgradeParameter &p = ParameterById(id);
    if (Exists(QStringLiteral("select fitemid from pisysparameter where fname=?"), {p.fname}))
        return;
    // The fixed id may be held by another row: the parameter then takes the next free id.
    const QString itemId = Exists(QStringLiteral("select fitemid from pisysparameter where fitemid=?"), {p.fitemid})
                               ? NextId(QStringLiteral("pisysparameter"), QStringLiteral("fitemid"))
                               : QString::number(p.fitemid);
    Data().Exec(QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex)"
                               " values (?, ?, ?, ?, 0, ?)"),
                {itemId.toLongLong(), p.fname, p.fparameter, p.fbianliang, p.fitemid});
}

void UpgradeColumn(const Step &s)
{
    if (TableHasColumn(s.table, s.name))
        return;
    if (!IsPlainIdentifier(s.name))
        throw DbError(QStringLiteral("not a column name: ") + s.name);
    Data().Exec(QStringLiteral("alter table %1 add column %2 %3").arg(s.table, s.name, Declaration(s.type)));
}

void UpgradeGridRow(const Step &s)
{
    if (Exists(QStringLiteral("select fitemid from picxGridsetting where FTableName=? and FFieldName=?"), {s.table, s.name}))
        return;
    InsertPlainGridRow(s.table, s.name, s.caption, s.number, s.editor);
}

void UpgradePermissionRow()
{
    if (Exists(QStringLiteral("select FPerssionID from cq_ModulePermission where FPerssionID=110420"), {}))
        return;
    Data().Exec(QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex)"
                               " values (110420, 1104, ?, '', 7)"),
                {QStringLiteral("销售收款-允许更改业务员")});
}

} // namespace

const QList<UpgradeParameter> &UpgradeParameters()
{
    // Empty values are '' (never NULL), as the form writes them.
    static const QList<UpgradeParameter> rows = {
        {104, QStringLiteral("存货价格来源于"), QStringLiteral("0"), QStringLiteral("STOCKPRICEFROM")},
        {105, QStringLiteral("送货单保存成功后自动提示收款"), QStringLiteral("0"), QStringLiteral("AUTOHINTSKOUKUAN")},
        {106, QStringLiteral("推导性数量的算法"), QStringLiteral("0"), QStringLiteral("TUIDAOSUANFA")},
        {107, QStringLiteral("订单号码引用时来源于"), QStringLiteral("0"), QStringLiteral("GENERALORDERNO")},
        {108, QStringLiteral("起始单号"), QStringLiteral("0"), QStringLiteral("BEGINBILLNO")},
        {109, QStringLiteral("默认打印机"), QStringLiteral(""), QStringLiteral("PRINTERNAME")},
        {110, QStringLiteral("默认税率"), QStringLiteral(""), QStringLiteral("DEFAULTSHUILV")},
        {111, QStringLiteral("条码自动输入数量"), QStringLiteral(""), QStringLiteral("TIAOMAINPUTQTY")},
        {112, QStringLiteral("自动记忆单据备注1"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO1")},
        {113, QStringLiteral("自动记忆单据备注2"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO2")},
        {114, QStringLiteral("自动记忆单据备注3"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO3")},
        {115, QStringLiteral("自动记忆单据备注4"), QStringLiteral("0"), QStringLiteral("AUTOSAVEMEMO4")},
        {207, QStringLiteral("开单时成本价格来源于"), QStringLiteral("0"), QStringLiteral("CBPRICEFROM")},
        {116, QStringLiteral("自动记忆物流信息"), QStringLiteral("0"), QStringLiteral("AUTOSAVEWULIU")},
    };
    return rows;
}

bool TableHasColumn(const QString &table, const QString &column)
{
    if (!IsPlainIdentifier(table))
        throw DbError(QStringLiteral("not a table name: ") + table);
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(table));
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void UpgradeDatabase()
{
    DbTransaction t;
    for (const Step &s : Steps()) {
        switch (s.kind) {
        case Step::Parameter: UpgradeParameterRow(s.number); break;
        case Step::Column: UpgradeColumn(s); break;
        case Step::GridRow: UpgradeGridRow(s); break;
        case Step::Permission: UpgradePermissionRow(); break;
        }
    }
    t.commit();
}

} // namespace norix
