/*
 * Checks and stores what the settings windows edit: system parameters, company details, print
 * texts and bill kinds. The checks tell the user about the first fault themselves and return the
 * name of the control concerned. Each save writes inside a transaction. For system settings, the
 * values in memory and the ini file follow only after the commit, so a failed save leaves them as
 * they were.
 */
#include "admin/core/SettingStore.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QDir>
#include <QHash>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace norix {

namespace {

QString Text(const QVariant &v) { return VariantToText(v); }
// Qt binds a null string as SQL NULL; this turns it into empty text, so a cleared field is stored
// as "".
QString Bound(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Surrounding blanks are ignored and the decimal sign is a point whatever the system's locale: "
// 0.13 " reads as a number, "0,13" and blank text do not.
bool ReadsAsNumber(const QString &text, double *value = nullptr)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (value)
        *value = v;
    return ok;
}

// Refuses fractions such as "3.5" and values beyond 64 bits. Unlike in ReadsAsNumber, `value` must
// not be null.
bool ReadsAsWholeNumber(const QString &text, qlonglong *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Serves as the select list and result order of LoadCompanyInfo, and as the list of column names
// that SaveSystemSettings accepts.
const QStringList &CompanyColumns()
{
    static const QStringList columns = {
        QStringLiteral("FCName"), QStringLiteral("FCAddress"), QStringLiteral("FCPhone"), QStringLiteral("FCFax"),
        QStringLiteral("FCLinker"), QStringLiteral("FCPostCode"), QStringLiteral("FCMail"), QStringLiteral("FCHttp"),
        QStringLiteral("FCSimpleName"), QStringLiteral("FCSEnglishName"), QStringLiteral("FCEnglishAddress"),
        QStringLiteral("FBank"), QStringLiteral("FAccount"), QStringLiteral("FShuihao")};
    return columns;
}

} // namespace

// Works through the fields in a fixed order and stops at the first fault. It also changes the
// entries: blank fields that have a default are filled in, so the caller must save `e` as it
// stands after the call.
TSettingsFault CheckSystemSettings(TSettingsEntry &e)
{
    // Shows the message at once and returns the page and control it concerns.
    const auto fail = [](const QString &message, const char *page, const char *control) {
        MessageWarning(message);
        return TSettingsFault{false, QLatin1String(page), QLatin1String(control)};
    };
    // A whole number of at least `least`; blank takes `blank`.
    const auto count = [&](QString &value, const char *blank, int least, const QString &wrong, const QString &small,
                           const char *page, const char *control, TSettingsFault *out) {
        // The default is written back into the entry and then passes through the same checks as
        // typed text.
        if (value.trimmed().isEmpty())
            value = QLatin1String(blank);
        qlonglong n = 0;
        if (!ReadsAsWholeNumber(value, &n)) {
            *out = fail(wrong, page, control);
            return false;
        }
        if (n < least) {
            *out = fail(small, page, control);
            return false;
        }
        return true;
    };
    TSettingsFault f;
    if (!count(e.DefRowCount, "11", 3, QStringLiteral("默认单据行数输入错误，请更正!"), QStringLiteral("默认单据行数必须大于3，请更正!"),
               "tssyspara", "edDefRowCount", &f))
        return f;
    if (!count(e.AutoSearchDay, "7", 2, QStringLiteral("自动查单天数输入错误，请更正!"), QStringLiteral("自动查单天数必须大于2，请更正!"),
               "tssyspara", "edAutoSearchDay", &f))
        return f;
    if (!count(e.BILLNODECIMAL, "3", 2, QStringLiteral("流水编号位数输入错误，请更正!"), QStringLiteral("流水编号位数必须大于2，请更正!"),
               "tsbill", "edBILLNODECIMAL", &f))
        return f;
    // Runs after BILLNODECIMAL has been checked, because the limit below is derived from that
    // width.
    if (e.BEGINBILLNO.trimmed().isEmpty())
        e.BEGINBILLNO = QStringLiteral("0");
    double begin = 0;
    if (!ReadsAsNumber(e.BEGINBILLNO, &begin))
        return fail(QStringLiteral("起始单号设置错误，必须输入数字!"), "tsbill", "edBEGINBILLNO");
    // The largest start number has as many nines as the number has digits: with a width of 3 it is
    // 999, so 1000 is refused. The width is capped at 30 to keep the string of nines short. A
    // plain "0" skips the comparison.
    if (e.BEGINBILLNO.trimmed() != QLatin1String("0")) {
        const int width = std::min(e.BILLNODECIMAL.trimmed().toInt(), 30);
        const double largest = QString(width, QLatin1Char('9')).toDouble();
        if (begin > largest)
            return fail(QStringLiteral("起始单号设置过大，请重新设置!"), "tsbill", "edBEGINBILLNO");
    }
    if (!count(e.tiaomaweishu, "3", 3, QStringLiteral("条码最少位数输入错误，请更正!"), QStringLiteral("条码最少位数必须大于3，请更正!"),
               "tssyspara", "edtiaomaqty", &f))
        return f;
    // Optional, like the quantity below: blank passes and stays blank, other text must read as a
    // number.
    if (!e.DEFAULTSHUILV.trimmed().isEmpty() && !ReadsAsNumber(e.DEFAULTSHUILV))
        return fail(QStringLiteral("默认税率输入错误，请更正!"), "tssyspara", "edDEFAULTSHUILV");
    if (!e.TIAOMAINPUTQTY.trimmed().isEmpty() && !ReadsAsNumber(e.TIAOMAINPUTQTY))
        return fail(QStringLiteral("“条码开单自动输入数量”输入错误，请更正!"), "tssyspara", "edTIAOMAINPUTQTY");
    // The folder matters only while automatic backup is on, and must already exist; it is not
    // created here.
    if (e.autoBackup) {
        const QString folder = e.AUTOBACKUPDirectory.trimmed();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return fail(QStringLiteral("数据备份存放目录不正确，请选择正确的存放目录!"), "tssyspara", "AUTOBACKUPDirectory");
    }
    // With this option off, separator and divisor are neither checked nor filled in.
    if (e.guigeToQty) {
        if (e.GuigeToQtyFG.trimmed().isEmpty())
            return fail(QStringLiteral("根据规格推导计算数量时，必须输入数字间的分隔符号!"), "tskaidan1", "edGuigeToQtyFG");
        // A blank divisor becomes 1, which leaves a quantity unchanged when divided.
        if (e.GuigeToQtyFM.trimmed().isEmpty())
            e.GuigeToQtyFM = QStringLiteral("1");
        if (!ReadsAsNumber(e.GuigeToQtyFM))
            return fail(QStringLiteral("分母参数设置错误，必须输入数字!"), "tskaidan1", "edGuigeToQtyFM");
    }
    return {};
}

// Stores each parameter by name and, if any company values are given, the company row, all in one
// transaction. An exception before the commit also skips the updates of memory and ini file at the
// end.
void SaveSystemSettings(const QList<TParameterValue> &parameters, const QList<TCompanyValue> &company)
{
    // Maps a parameter's name to its member of TSysParas, so the loop after the commit can assign
    // by name.
    QHash<QString, QString TSysParas::*> fields;
    for (const TSysParaName &n : SystemParameterNames())
        fields.insert(n.name, n.field);
    {
        DbTransaction t;
        for (const TParameterValue &p : parameters) {
            // SQLite counts a matched row even if its value stays the same, so a count of zero
            // means that no row has this name.
            QSqlQuery q = Data().Exec(QStringLiteral("update pisysparameter set fparameter=? where fname=?"), {Bound(p.second), p.first});
            if (q.numRowsAffected() > 0)
                continue;
            // A database without the row gets it, so the value is not lost at the next start.
            const QString next = NextId(QStringLiteral("pisysparameter"), QStringLiteral("fitemid"));
            // Both numbers are requested inside the loop, for each inserted row anew, so that
            // several missing parameters do not share one pair.
            const QString index = NextId(QStringLiteral("pisysparameter"), QStringLiteral("findex"));
            Data().Exec(QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex)"
                                       " values (?, ?, ?, '', 0, ?)"),
                        {next.toLongLong(), p.first, Bound(p.second), index.toLongLong()});
        }
        // An empty list leaves the company row untouched.
        if (!company.isEmpty()) {
            // The updates below address row 1 and would change nothing if it did not exist.
            if (QueryFirstValue(QStringLiteral("select count(*) from cqcompanyinfo where FItemID=1")).toInt() == 0)
                Data().Exec(QStringLiteral("insert into cqcompanyinfo (FItemID) values (1)"));
            for (const TCompanyValue &c : company) {
                // The column name becomes part of the SQL text, where it cannot be bound, so only
                // names from the fixed list get through. The exception leaves before the commit.
                if (!CompanyColumns().contains(c.first))
                    throw DbError(QStringLiteral("not a company column: ") + c.first);
                Data().Exec(QStringLiteral("update cqcompanyinfo set %1=? where FItemID=1").arg(c.first), {Bound(c.second)});
            }
        }
        t.commit();
    }
    // Runs only once the database holds the values, so memory never gets ahead of it.
    for (const TParameterValue &p : parameters) {
        // A name without a matching field is stored in the database only.
        if (auto it = fields.constFind(p.first); it != fields.constEnd())
            SysParas.*(it.value()) = p.second;
        // This parameter is kept in the settings file as well, so both copies must change
        // together.
        if (p.first == QStringLiteral("是否使用皮肤功能"))
            WriteIniValue(SettingsFile(), QStringLiteral("DATA"), QStringLiteral("USESKIN"), p.second);
    }
}

// Returns an entry for each company column even when the row is missing; the values are then null
// strings.
QList<TCompanyValue> LoadCompanyInfo()
{
    QList<TCompanyValue> out;
    // The select uses the same list as the loop below, so value i belongs to column i.
    QSqlQuery q = Data().Exec(QStringLiteral("select %1 from cqcompanyinfo where FItemID=1").arg(CompanyColumns().join(QLatin1Char(','))));
    const bool found = q.next();
    for (int i = 0; i < CompanyColumns().size(); ++i)
        out << TCompanyValue{CompanyColumns().at(i), found ? Text(q.value(i)) : QString()};
    return out;
}

// ---- print texts -------------------------------------------------------------------------

QList<TPrintText> LoadPrintTexts()
{
    QList<TPrintText> out;
    // Hidden texts are left out here, while LoadPrintText finds a row by its id whether hidden or
    // not.
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID, FName, FValue from cqprintpara where FHide=0 order by FIndex asc"));
    while (q.next())
        out << TPrintText{Text(q.value(0)), Text(q.value(1)), Text(q.value(2))};
    return out;
}

// An unknown id gives an empty TPrintText. Text that is not a number is looked up as id 0.
TPrintText LoadPrintText(const QString &itemId)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID, FName, FValue from cqprintpara where FItemID=?"), {itemId.toLongLong()});
    if (!q.next())
        return {};
    return TPrintText{Text(q.value(0)), Text(q.value(1)), Text(q.value(2))};
}

// Adds or changes a print text after trimming both fields. The checks run from the cheap ones on
// the text to the one that needs a query, and nothing is written until they have passed. A refusal
// has already been explained to the user and names the control to correct.
TAdminCheck SavePrintText(bool isNew, const QString &itemId, const QString &name, const QString &value)
{
    const QString n = name.trimmed();
    const QString v = value.trimmed();
    if (n.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入参数名称！"));
        return TAdminCheck::Fail(QStringLiteral("edname"));
    }
    if (v.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入打印文本！"));
        return TAdminCheck::Fail(QStringLiteral("edvalue"));
    }
    // This name is reserved for a built-in parameter.
    if (n == QStringLiteral("空白内容")) {
        MessageInfo(QStringLiteral("参数名称【空白内容】为系统内置参数，不能使用，请更改！"));
        return TAdminCheck::Fail(QStringLiteral("edname"));
    }
    // The first character must be a letter of any script or an underscore; digits may follow. 单价_2
    // passes, 2单价 and a-b do not. The expression is compiled once and reused.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    if (!plain.match(n).hasMatch()) {
        MessageInfo(QStringLiteral("参数名称只能由文字、数字和下划线组成，且不能以数字开头，请更改！"));
        return TAdminCheck::Fail(QStringLiteral("edname"));
    }
    // When editing, the row's own id is excluded; otherwise saving with the name unchanged would
    // count as a duplicate.
    const QString other = isNew ? QueryFirstValue(QStringLiteral("select FName from cqprintpara where FName=?"), {n})
                                : QueryFirstValue(QStringLiteral("select FName from cqprintpara where FName=? and FItemID<>?"),
                                                  {n, itemId.toLongLong()});
    if (!other.isEmpty()) {
        MessageInfo(QStringLiteral("【参数名称】已经使用，请重新输入！"));
        return TAdminCheck::Fail(QStringLiteral("edname"));
    }
    DbTransaction t;
    if (isNew) {
        // A new text is created visible, with its own id and list position.
        const QString id = NextId(QStringLiteral("cqprintpara"), QStringLiteral("FItemID"));
        const QString index = NextId(QStringLiteral("cqprintpara"), QStringLiteral("FIndex"));
        Data().Exec(QStringLiteral("insert into cqprintpara (FItemID, FName, FValue, FHide, FIndex) values (?, ?, ?, 0, ?)"),
                    {id.toLongLong(), n, v, index.toLongLong()});
    } else {
        // Hidden flag and list position stay as they are.
        Data().Exec(QStringLiteral("update cqprintpara set FName=?, FValue=? where FItemID=?"), {n, v, itemId.toLongLong()});
    }
    t.commit();
    return TAdminCheck::Pass();
}

// Returns false when nothing is selected or the user declines. True means the delete was
// committed, even if no row had that id.
bool DeletePrintText(const QString &itemId, const QString &name)
{
    if (itemId.trimmed().isEmpty()) {
        MessageInfo(QStringLiteral("请首先选择一个打印参数！"));
        return false;
    }
    // Asked before the transaction starts, so none is held open by this function while the
    // question waits for an answer.
    if (!AskYesNo(QStringLiteral("确实要删除打印参数【") + name + QStringLiteral("】吗？")))
        return false;
    DbTransaction t;
    Data().Exec(QStringLiteral("delete from cqprintpara where FItemID=?"), {itemId.trimmed().toLongLong()});
    t.commit();
    return true;
}

// ---- bill kinds --------------------------------------------------------------------------

QList<TBillKindRow> LoadBillKindRows()
{
    QList<TBillKindRow> out;
    QSqlQuery q = Data().Exec(QStringLiteral(
        "select FTypeID, FName, FCaptionName, FPrefix, FDescription from cqStockBillType where FHide=0 order by FTypeID"));
    while (q.next())
        out << TBillKindRow{Text(q.value(0)), Text(q.value(1)), Text(q.value(2)), Text(q.value(3)), Text(q.value(4))};
    return out;
}

// An unknown kind gives an empty row; hidden kinds are found too.
TBillKindRow LoadBillKindRow(const QString &typeId)
{
    QSqlQuery q = Data().Exec(
        QStringLiteral("select FTypeID, FName, FCaptionName, FPrefix, FDescription from cqStockBillType where FTypeID=?"),
        {typeId.toLongLong()});
    if (!q.next())
        return {};
    return TBillKindRow{Text(q.value(0)), Text(q.value(1)), Text(q.value(2)), Text(q.value(3)), Text(q.value(4))};
}

// Changes an existing kind only: there is no insert, and FName is not touched. Caption and prefix
// are required and must be unique, while the description may be blank.
TAdminCheck SaveBillKind(const QString &typeId, const QString &caption, const QString &prefix, const QString &description)
{
    const QString c = caption.trimmed(), p = prefix.trimmed(), d = description.trimmed();
    if (c.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入【显示名称】！"));
        return TAdminCheck::Fail(QStringLiteral("edcaptionname"));
    }
    if (p.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入【编号前缀】！"));
        return TAdminCheck::Fail(QStringLiteral("edprefix"));
    }
    // Exactly the same text: compared as binary, whatever the column's collation.
    if (!QueryFirstValue(QStringLiteral("select FTypeID from cqStockBillType where FCaptionName=? collate binary and FTypeID<>?"),
                         {c, typeId.toLongLong()}).isEmpty()) {
        MessageInfo(QStringLiteral("【显示名称】已经使用，请重新输入！"));
        return TAdminCheck::Fail(QStringLiteral("edcaptionname"));
    }
    // Hidden kinds count as well, so a prefix can be refused although the list from
    // LoadBillKindRows does not show its owner.
    if (!QueryFirstValue(QStringLiteral("select FTypeID from cqStockBillType where FPrefix=? collate binary and FTypeID<>?"),
                         {p, typeId.toLongLong()}).isEmpty()) {
        MessageInfo(QStringLiteral("【编号前缀】已经使用，请重新输入！"));
        return TAdminCheck::Fail(QStringLiteral("edprefix"));
    }
    DbTransaction t;
    // Bound keeps a blank description as empty text instead of NULL.
    Data().Exec(QStringLiteral("update cqStockBillType set FCaptionName=?, FPrefix=?, FDescription=? where FTypeID=?"),
                {c, p, Bound(d), typeId.toLongLong()});
    t.commit();
    return TAdminCheck::Pass();
}

} // namespace norix
