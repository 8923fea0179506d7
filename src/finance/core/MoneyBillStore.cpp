/*
 * Checks, saves, loads and lists the money bills, taking table, columns and rules from the
 * descriptor passed in. A save tests identity, lock and fields, then repeats the first two inside
 * its transaction before it replaces the row or draws a new id and number. Loading can hand out
 * the id's stamp; the caller passes it back in its TBillRef, which lets a later save notice that
 * another bill now stands under the id. Status actions are rows of two static tables, chosen by
 * whether the kind knows "已签回", and carried out by RunStatusAction. The remaining functions fill
 * the list grid and the choices of the form's boxes.
 */
#include "finance/core/MoneyBillStore.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QSqlRecord>
#include <cmath>

namespace norix {

namespace {

QString must(const char *word) { return QStringLiteral("必须输入【") + QString::fromUtf8(word) + QStringLiteral("】！"); }

QString partnerType(TMoneyPartner side)
{
    // Everything but Supplier takes the customer side, TMoneyPartner::None included; the same
    // holds for billTable and MoneyPartnerBalance.
    return side == TMoneyPartner::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
}

QString billTable(TMoneyPartner side)
{
    return side == TMoneyPartner::Supplier ? QStringLiteral("cqcgbill") : QStringLiteral("cqsalebill");
}

// The stored status of a bill, read inside the caller's transaction when there is one.
QString statusOf(const TMoneyBillKind &k, const QString &id)
{
    return LookupField(k.Table(), QStringLiteral("FBillStatus"), QStringLiteral("where ") + k.IdField() + QStringLiteral("=?"),
                       {id.trimmed()})
        .trimmed();
}

QString billNoOf(const TMoneyBillKind &k, const QString &id)
{
    return LookupField(k.Table(), QStringLiteral("FBillNo"), QStringLiteral("where ") + k.IdField() + QStringLiteral("=?"),
                       {id.trimmed()});
}

// One refusal of a status table: the status and its text.
struct StatusRule {
    // A reference, so a rule may only name a string that outlives the table; the rules below are
    // static and name the status constants.
    const QString &status;
    const char *text;
    bool signedBackOnly = false;
};

std::optional<QString> firstRule(const std::vector<StatusRule> &rules, const QString &status, bool signedBackLocks)
{
    // The first matching rule wins. A rule marked signedBackOnly is passed over for kinds whose
    // signedBackLocks is false, and a status that matches no rule counts as unlocked.
    for (const StatusRule &r : rules)
        if (status == r.status && (signedBackLocks || !r.signedBackOnly))
            return QString::fromUtf8(r.text);
    return std::nullopt;
}

// A text bound as a value: an empty text, never NULL.
QVariant nonNull(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace

std::optional<double> TryPlainNumber(const QString &text)
{
    const QString t = text.trimmed();
    // The comma is refused before parsing, so "1,200" gives none here whatever TryCellNumber would
    // make of it.
    if (t.isEmpty() || t.contains(QLatin1Char(',')))
        return std::nullopt;
    const auto v = TryCellNumber(t);
    // Infinity and NaN are refused as well, since neither is an amount that can be stored or
    // summed.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

QString StoredBillStatus(const TMoneyBillKind &k, const QString &id) { return statusOf(k, id); }

QString MoneyBillNo(const TMoneyBillKind &k, const QString &id) { return billNoOf(k, id); }

std::optional<QString> LockedBillRefusal(const TMoneyBillKind &k, const QString &id)
{
    // "0" and an empty id both stand for a bill not yet saved, which has no stored status to lock
    // it.
    if (id.trimmed() == QLatin1String("0") || id.trimmed().isEmpty())
        return std::nullopt;
    // A deleted bill is told apart before the status is looked at; firstRule refuses only known
    // statuses and would not stop a save on a missing row.
    if (CountRows(k.Table(), k.IdField(), QStringLiteral("where ") + k.IdField() + QStringLiteral("=?"), {id.trimmed()}) == 0)
        return BillDeletedRefusal("保存");
    using namespace BillStatusText;
    static const std::vector<StatusRule> rules = {
        {Audited, "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"},
        {SignedBack, "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！", true},
        {Void, "本单在【已作废】状态，不能再次编辑并保存！"},
    };
    return firstRule(rules, statusOf(k, id), k.signedBackLocks);
}

std::optional<TRefusal> CheckMoneyBill(const TMoneyBillKind &k, const TMoneyBill &bill)
{
    // partnerWord is null for income and expense bills, which skips the partner check for them.
    if (k.partnerWord && bill.partner.trimmed().isEmpty())
        return TRefusal{must(k.partnerWord), QStringLiteral("edcs")};
    if (bill.billNo.trimmed().isEmpty())
        return TRefusal{must(k.numberWord), QStringLiteral("edBillNo")};
    if (bill.amount.trimmed().isEmpty())
        return TRefusal{must(k.amountWord), QStringLiteral("edamount")};
    // Parsed with the same cell-number rules StoredAmount uses later, so an amount accepted here
    // is also the one converted there.
    const auto v = TryCellNumber(bill.amount.trimmed());
    if (!v || !std::isfinite(*v))
        return TRefusal{QStringLiteral("【") + QString::fromUtf8(k.amountWord) + QStringLiteral("】输入有误！"),
                        QStringLiteral("edamount")};
    // A number can be readable and still be refused as too large for storage; StoredNumberRefusal
    // returns an empty text when it fits.
    if (const QString big = StoredNumberRefusal(QStringLiteral("【") + QString::fromUtf8(k.amountWord) + QStringLiteral("】"), *v);
        !big.isEmpty())
        return TRefusal{big, QStringLiteral("edamount")};
    if (const QString date = StoredDateRefusal(QStringLiteral("【日期】"), bill.date); !date.isEmpty())
        return TRefusal{date, QStringLiteral("eddate")};
    return std::nullopt;
}

double StoredAmount(const TMoneyBillKind &k, const QString &amountText)
{
    // For an expense bill both "120" and "-120" are stored as -120; for the other kinds "-120"
    // stays -120.
    const double v = CellNumber(amountText.trimmed());
    return k.sign == TAmountSign::NegatedAbsolute ? -std::fabs(v) : v;
}

QString ShownAmount(const TMoneyBillKind &k, double stored)
{
    // Undoes the sign of an expense for display: a stored -120 is shown as 120, and saving that
    // text again stores -120.
    return FloatToText(k.sign == TAmountSign::NegatedAbsolute ? std::fabs(stored) : stored);
}

void WriteMoneyBillRow(const TMoneyBillKind &k, const QString &id, const TMoneyBill &row, double amount)
{
    // The id is bound as a number, and toLongLong gives 0 for unreadable text; without this test
    // such a row would be written under id 0.
    bool wholeId = false;
    const qlonglong idValue = id.toLongLong(&wholeId);
    if (!wholeId)
        throw DbError(QStringLiteral("bill id is not a whole number: ") + id);
    QStringList columns{k.IdField()};
    SqlArgs args{idValue};
    // Column names and values are appended in step, so the two lists must grow together: id, the
    // kind's text columns, then ftype, fstyle, status and amount.
    for (const TMoneyColumn &c : k.columns) {
        columns << QString::fromLatin1(c.column);
        args << nonNull(row.*(c.field));
    }
    // The status is written as Open at each save, which is why locked bills have to be refused
    // before this point. The amount comes as a parameter with its sign already applied; row.amount
    // is not used.
    columns << QStringLiteral("ftype") << QStringLiteral("fstyle") << QStringLiteral("FBillStatus") << QStringLiteral("famount");
    args << k.ftype << nonNull(row.style.trimmed()) << BillStatusText::Open << amount;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Data().Exec(QStringLiteral("insert into ") + k.Table() + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                    QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                args);
}

TMoneySave SaveMoneyBill(const TMoneyBillKind &k, const TBillRef &ref, const TMoneyBill &bill)
{
    // A new bill is handled as "0" from here on, whatever form its reference has; the branch
    // inside the transaction depends on that.
    const QString id = ref.IsNew() ? QStringLiteral("0") : ref.id.trimmed();
    // Built once because the identity test can fail before the transaction and again inside it.
    // The closing true sets this result apart from the other refusals, which leave that member
    // out, so the caller can offer to save the typing as a new bill.
    const TMoneySave refused{TRefusal{OtherBillRefusal(k.Caption() + QLatin1Char(' ') + bill.billNo.trimmed()), {}},
                             id, bill.billNo, ref.stamp, true};
    const auto otherBill = [&] {
        return !ref.IsNew() && StoredBillUnder(MoneyStatusBill(k), {id, ref.stamp}) == TStoredBill::Other;
    };
    // Comes before the lock test; otherwise the user would be told the status of a bill that is
    // not the one on the form.
    if (otherBill())
        return refused;
    // This first pass refuses without opening a transaction; the test that counts is the one
    // repeated inside it.
    if (const auto locked = LockedBillRefusal(k, id))
        return {TRefusal{*locked, {}}, id, bill.billNo, ref.stamp};
    if (const auto refusal = CheckMoneyBill(k, bill))
        return {refusal, id, bill.billNo, ref.stamp};
    const double amount = StoredAmount(k, bill.amount);

    TMoneyBill row = bill;
    // Trims the fields that have a column of the kind; the style is trimmed in WriteMoneyBillRow,
    // and the amount is already a number.
    for (const TMoneyColumn &c : k.columns)
        row.*(c.field) = (row.*(c.field)).trimmed();
    QString newId = id;
    qint64 stamp = ref.stamp;

    DbTransaction t;
    if (newId != QLatin1String("0")) {
        // Read again inside the transaction: another workstation may have locked it since,
        // and another bill may stand under its id since a restore.
        if (otherBill())
            return refused;
        if (const auto locked = LockedBillRefusal(k, newId))
            return {TRefusal{*locked, {}}, id, bill.billNo, ref.stamp};
        // The row is deleted and inserted again under the same id rather than updated. A column
        // missing from the descriptor is therefore not carried over, so a new stored column has to
        // be added there too.
        Data().Exec(QStringLiteral("delete from ") + k.Table() + QStringLiteral(" where ") + k.IdField() + QStringLiteral("=?"),
                    {newId});
    } else {
        // A new bill gets its number here, at saving: the number shown on the form had to be
        // non-empty but is replaced by the drawn one, which the result returns for display.
        const TNewBill drawn = DrawNewBill(k.kindId);
        row.billNo = drawn.billNo;
        newId = drawn.id;
        stamp = drawn.stamp;
    }
    WriteMoneyBillRow(k, newId, row, amount);
    // Logged before the commit and inside the same transaction, so the bill and its log row are
    // stored together. The value returned goes to the check handed to commit, which asks by it and
    // the bill number whether the operation was stored.
    const qint64 logged = LogOperation(k.Caption(), QStringLiteral("保存"), row.billNo);
    t.commit([&] { return OperationStored(logged, row.billNo); });
    // The caller has to take over id, number and stamp, since they identify the bill at its next
    // save. A bill saved again keeps the stamp it came with.
    return {std::nullopt, newId, row.billNo, stamp};
}

StatusBill MoneyStatusBill(const TMoneyBillKind &k)
{
    return StatusBill{k.Table(), k.IdField(), k.Caption(), QString(), 0, k.ftype};
}

std::optional<TMoneyBill> LoadMoneyBill(const TMoneyBillKind &k, const QString &id, qint64 *stamp)
{
    // The arguments follow the placeholders: table name and id as a number for the stamp, then id
    // and ftype for the bill. With ftype in the condition, an expense id asked for as an income
    // bill finds nothing.
    QSqlQuery q = Data().Exec(QStringLiteral("select *, (select FStamp from cqBillIdStamp where FTableName=? and FID=?) from ") +
                                  k.Table() + QStringLiteral(" where ") + k.IdField() + QStringLiteral("=? and ftype=?"),
                              {k.Table(), id.trimmed().toLongLong(), id.trimmed(), k.ftype});
    if (!q.next())
        return std::nullopt;
    TMoneyBill b;
    const QSqlRecord rec = q.record();
    // An id without a stamp row yields NULL, which is read as 0.
    if (stamp)
        *stamp = q.value(rec.count() - 1).toLongLong(); // the last column: the id's stamp
    // Fields are found by name because "select *" returns them in the table's own order;
    // QSqlRecord ignores letter case, so "FInvoiceNo" matches however the table spells it.
    for (const TMoneyColumn &c : k.columns)
        b.*(c.field) = VariantToText(q.value(rec.indexOf(QString::fromLatin1(c.column))));
    b.style = VariantToText(q.value(rec.indexOf(QStringLiteral("fstyle"))));
    // A NULL amount stays an empty text, so it can be told from a stored 0.
    const QVariant amount = q.value(rec.indexOf(QStringLiteral("famount")));
    b.amount = amount.isNull() ? QString() : ShownAmount(k, amount.toDouble());
    return b;
}

// ---- status actions -----------------------------------------------------------------------

namespace {

namespace M = MoneyAction;

// The rows of a receipt or payment, and of the finance list; the income and expense forms
// leave out the "已签回" refusals (their bills know no such status).
const std::vector<StatusAction> kMoneyActions = {
    {M::Audit, "审核", "已审核", "单据还未有保存，不能审核！",
     {{"已审核", "本单已在【已审核】状态，不能重复审核！"},
      {"已签回", "本单已在【已签回】状态，不能审核！请先执行反审操作！"},
      {"已作废", "本单已经作废，不能审核！"}},
     nullptr, "本单已被成功审核！", false, false, nullptr},
    {M::UnAudit, "反审", "未审核", "单据还未有保存，不能反审！",
     {{"未审核", "本单还在【未审核】状态，不能反审！"}, {"已作废", "本单已经作废，不能反审！"}},
     "确实要要将本单反审到【未审核】状态吗？", nullptr, false, false, nullptr},
    {M::Void, "作废", "已作废", "单据还未有保存，不能作废！",
     {{"已审核", "本单已在【已审核】状态，不能作废！请先执行反审操作！"},
      {"已签回", "本单已在【已签回】状态，不能作废！请先执行反审操作！"},
      {"已作废", "本单已经作废，不能再次作废！"}},
     "确实要要将本单设置为【已作废】状态吗？", nullptr, false, false, nullptr},
    {M::Delete, "删除", nullptr, nullptr,
     {{"已审核", "本单已在【已审核】状态，不能删除！请先执行反审操作！"},
      {"已签回", "本单已在【已签回】状态，不能删除！请先执行反审操作！"}},
     nullptr, nullptr, false, false, nullptr},
};

// Derived from kMoneyActions, so a change to the wording there reaches both tables. It has to
// stand below it, as statics of one source file are initialised from top to bottom.
const std::vector<StatusAction> kPlainMoneyActions = [] {
    std::vector<StatusAction> rows = kMoneyActions;
    for (StatusAction &a : rows)
        std::erase_if(a.refusals, [](const StatusRefusal &r) { return QString::fromUtf8(r.status) == BillStatusText::SignedBack; });
    return rows;
}();

} // namespace

const StatusAction *MoneyStatusAction(int action, bool signedBackLocks)
{
    // Both tables last as long as the program, so the returned pointer may be kept; null means the
    // action has no row.
    for (const StatusAction &a : signedBackLocks ? kMoneyActions : kPlainMoneyActions)
        if (a.action == action)
            return &a;
    return nullptr;
}

StatusActionResult RunMoneyStatusAction(const TMoneyBillKind &k, const StatusAction &action, const TActionBill &bill,
                                        const QString &question, const QString &shownNo)
{
    const QString key = bill.id.trimmed();
    // The number shown by the caller has priority. Without one, a stored bill's number is looked
    // up, and an unsaved bill ("0") gets an empty text since it has no row.
    const QString billNo = !shownNo.trimmed().isEmpty() ? shownNo.trimmed()
                           : key == QLatin1String("0")  ? QString()
                                                        : billNoOf(k, key);
    // The kind's ftype: an income bill is never deleted or voided as an expense bill, nor an
    // opening receivable as a receipt.
    return RunStatusAction(MoneyStatusBill(k), action, bill, billNo, question);
}

QString DeleteBillQuestion(const TMoneyBillKind &k, const QString &id)
{
    const QString where = QStringLiteral("where ") + k.IdField() + QStringLiteral("=?");
    // The head is completed with the number, a hyphen and the deleteSecond column: for a receipt
    // that is number-partner, for an income bill number-account.
    return BillKindDeleteHead(k.Base()) + billNoOf(k, id) + QLatin1Char('-') +
           LookupField(k.Table(), QString::fromLatin1(k.deleteSecond), where, {id.trimmed()}) + QStringLiteral("】吗？");
}

// ---- lists ----------------------------------------------------------------------------------

void FillMoneyBillList(TStringGridPlus &grid, const TMoneyBillKind &k, const QDate &from, const QDate &to,
                       bool newestFirst)
{
    const GridListLayout layout = ReadGridListLayout(k.ListLayout());
    const QStringList &fields = layout.fields;
    // The field names come from a stored layout and are joined into the SQL text, where they
    // cannot be bound as arguments, so anything but a plain identifier stops the listing.
    for (const QString &f : fields)
        if (!IsPlainIdentifier(f))
            throw DbError(QStringLiteral("列表【") + layout.name + QStringLiteral("】的字段名无效：") + f);
    if (fields.isEmpty())
        throw DbError(QStringLiteral("列表【") + layout.name + QStringLiteral("】没有设置显示的字段"));
    const QString dir = newestFirst ? QStringLiteral(" desc") : QStringLiteral(" asc");
    QString order = QStringLiteral(" order by fdate") + dir;
    // The partner name orders bills of the same day and stays ascending even when the dates run
    // newest first.
    if (k.listByPartner)
        order += QStringLiteral(", fcs asc");
    // The upper limit is the day after "to", excluded: a range ending on the 31st asks for fdate
    // below the 1st of the next month, so a last-day value with a time part still counts.
    RowReader q(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from ") + k.Table() +
                    QStringLiteral(" where ftype=? and fdate>=? and fdate<?") + order,
                {k.ftype, DateText(from), DateText(to.addDays(1))});

    // The amount column: found by its field, else at the layout's agreed place.
    int col = 0;
    // Grid columns are one ahead of field indexes, as query values go to texts[j + 1]. With
    // famount as the sixth field, i is 5 and col becomes 6; 0 means not found.
    for (int i = 0; i < fields.size() && col == 0; ++i)
        if (fields.at(i).compare(QLatin1String("famount"), Qt::CaseInsensitive) == 0)
            col = i + 1;
    if (col <= 0)
        col = k.listAmountColumn;
    // An amount is shown without its sign in the amount pattern, and summed so.
    double total = 0;
    // Returns whether the text was one and is now shown so.
    const auto amount = [&total](QString &cell) {
        // Empty or non-numeric cells keep their text and add nothing to the total. Amounts of -120
        // and 50 are shown as 120 and 50 and add 170.
        if (cell.trimmed().isEmpty())
            return false;
        const auto v = TryCellNumber(cell.trimmed());
        if (!v)
            return false;
        cell = FormatFloat(SysParas.jineround, std::fabs(*v));
        total += std::fabs(*v);
        return true;
    };
    // A column of the query's fields takes its amounts as the rows are read.
    const int fieldCount = q.FieldCount();
    // False when the agreed column lies outside the query's fields; its cells are then formatted
    // in a pass over the finished grid. Exactly one of the two passes runs, so no amount is summed
    // twice.
    const bool asRead = col >= 1 && col <= fieldCount;

    // Pairs with the EndUpdate at the end and the one in the catch block; each way out after this
    // line needs one.
    grid.BeginUpdate();
    grid.SetFooterVisible(false);
    try {
        FillGridFromRows(
            grid, fieldCount,
            [&](QStringList &texts) {
                if (!q.Next())
                    return false;
                for (int j = 0; j < fieldCount; ++j)
                    texts[j + 1] = q.Text(j);
                // Done while the row is still a list of texts, which spares a second pass over the
                // grid.
                if (asRead)
                    amount(texts[col]);
                return true;
            },
            layout);
    } catch (...) {
        // A failing read must still end the update before the error goes on, or the grid would be
        // left in its updating state.
        grid.EndUpdate();
        throw;
    }
    // Adds a row after the fill and before the footer is switched on, leaving room for the total
    // below the bills.
    grid.AddRow();
    grid.SetFooterVisible(true);
    grid.SetFooterColor(TGridColor::FromBgr(14206708));
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow() && !asRead; ++r) {
        QString cell = grid.Cells(col, r);
        if (amount(cell))
            grid.SetCells(col, r, cell);
    }
    // Asked for only now, because the footer's position depends on the rows added above.
    const int footer = grid.FooterRow();
    grid.SetCells(col, footer, FormatFloat(SysParas.jineround, total));
    grid.SetCellAlignment(col, footer, TGridAlign::Right);
    grid.EndUpdate();
}

// ---- what the form offers --------------------------------------------------------------------

QStringList MoneyBillHandlers(const TMoneyBillKind &k)
{
    return DistinctTexts(k.Table(), QStringLiteral("fjingshou"), true);
}

QStringList MoneyBillSalespersons(const TMoneyBillKind &k)
{
    // The income and expense descriptors have no salesperson column, so their table is not queried
    // for one.
    if (k.partner == TMoneyPartner::None)
        return {};
    return DistinctTexts(k.Table(), QStringLiteral("fyewuyuan"), true);
}

QStringList PartnerNames(TMoneyPartner side)
{
    // Only rows below a parent and not hidden are offered; distinct merges partners that share a
    // name.
    return QueryTexts(QStringLiteral("select distinct fname from picuslink where FTYPE=? and FParentID<>0 and FHide=0"
                                     " order by fname"),
                      {partnerType(side)});
}

QStringList PartnerCodes(TMoneyPartner side)
{
    return QueryTexts(QStringLiteral("select distinct fbianma from picuslink where FTYPE=? and FParentID<>0 and FHide=0"
                                     " order by fbianma"),
                      {partnerType(side)});
}

QStringList FinanceAccountNumbers()
{
    // In the order of FItemID, the same as the rows of FinanceRows, not sorted by number.
    return QueryTexts(QStringLiteral("select faccount from cqcwaccount order by FItemID"));
}

QStringList FinanceItemNames(const QString &itemType)
{
    return QueryTexts(QStringLiteral("select fname from cqcwszitem where ftype=? order by FItemID asc"), {itemType});
}

namespace {
TPartnerInfo partnerBy(const QString &column, const QString &value)
{
    // When several rows hold the value, the one with the lowest FItemID answers. No match gives an
    // empty TPartnerInfo, so callers test its texts instead of an error.
    QSqlQuery q = Data().Exec(QStringLiteral("select FName, FBIANMA, FYEWUYUAN from picuslink where ") + column +
                                  QStringLiteral("=? order by FItemID limit 1"),
                              {value});
    if (!q.next())
        return {};
    return {VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2))};
}
} // namespace

TPartnerInfo PartnerByName(const QString &name) { return partnerBy(QStringLiteral("FName"), name.trimmed()); }
TPartnerInfo PartnerByCode(const QString &code) { return partnerBy(QStringLiteral("FBIANMA"), code.trimmed()); }

QString MoneyPartnerBalance(TMoneyPartner side, const QString &key, int mode)
{
    const QString today = DateText(Today());
    return side == TMoneyPartner::Supplier ? PayableBalance(key, mode, today) : ReceivableBalance(key, mode, today);
}

QStringList OpenBillKeys(TMoneyPartner side, const QString &column, int mode, const QStringList &whereColumns,
                         const QStringList &values, bool nonEmptyOnly)
{
    QStringList conds;
    SqlArgs args;
    // Columns and values are paired by index; value(i) gives an empty text when the values run
    // short, so the placeholders and arguments still match in number.
    for (int i = 0; i < whereColumns.size(); ++i) {
        conds << whereColumns.at(i) + QStringLiteral("=?");
        args << values.value(i).trimmed();
    }
    // Leaves out bills without a key. Otherwise ifnull folds NULL and empty into one key, which
    // appears at most once in the result.
    if (nonEmptyOnly)
        conds << QStringLiteral("ifnull(") + column + QStringLiteral(",'')<>''");
    const QString where = conds.isEmpty() ? QString() : QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    // Column names become part of the SQL text and must come from code, while the values are
    // bound. "order by 1" sorts by the key itself.
    const QStringList keys = QueryTexts(QStringLiteral("select distinct ifnull(") + column + QStringLiteral(",'') from ") +
                                            billTable(side) + where + QStringLiteral(" order by 1"),
                                        args);
    QStringList open;
    for (const QString &key : keys) {
        // The empty key is kept without asking for a balance. Others need one above 0: a key owing
        // 300 stays, one at 0 or -50 is dropped, and an unreadable balance counts as 0. Each
        // non-empty key costs its own balance query, so narrow the conditions when many keys are
        // possible.
        if (key.isEmpty() || TryCellNumber(MoneyPartnerBalance(side, key, mode)).value_or(0) > 0)
            open << key;
    }
    return open;
}

} // namespace norix
