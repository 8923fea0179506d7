/*
 * Serves the delivery-note and sales-return forms with customer details, box lists and header
 * titles, and makes two writes: a receipt drawn from a note, and a printing stamp on a note.
 * Lookups of a delivery-note customer by name and by code share one routine, with
 * SysParas.CSINFOSOURCE choosing where the values come from. Both writes open a DbTransaction and
 * ask HeldNoteRefusal inside it whether the id still stands for the note the form holds; a refusal
 * returns before commit. cqsalebill has one row per note line with the header values repeated on
 * it, so header reads take one row while the stamp updates all rows of the id.
 */
#include "sales/core/uniSaleBillCore.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineStatusActions.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "masterdata/core/CustomerStore.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include <QSqlQuery>

namespace norix {

namespace {

// The latest non-empty value of a column on the customer's lines (key column fcs or fcsbianma).
QString latestOf(const QString &keyColumn, const QString &key, const QString &column)
{
    // Column names are joined into the statement and only the key is bound, so both column
    // arguments must be constants from the code, not user text. Latest means the highest FInterID,
    // not the latest date. If note 12 has no driver and note 9 has one, note 9's driver is
    // returned, so two columns asked for one customer can come from different notes.
    return LookupField(QStringLiteral("cqsalebill"), column,
                       QStringLiteral("where ") + keyColumn + QStringLiteral("=? and ") + column +
                           QStringLiteral("<>'' order by FInterID desc, FEntryID desc"),
                       {key});
}

// The refusal of an act (its verb) on the delivery note a form holds, numbered billNo, when
// another bill stands under its id; empty otherwise.
QString HeldNoteRefusal(const TBillRef &note, const QString &billNo, const char *verb)
{
    return HeldBillRefusal(LineStatusBill(*FindLineBillKind(BillKindId::SaleBill)), note, billNo, verb);
}

// Collects the details for either key; byCode picks the matching column in cqsalebill and in
// picuslink. A column absent from values was not looked up at all, while a column present with
// empty text was looked up without finding anything.
CustomerDetails details(const QString &key, bool byCode)
{
    CustomerDetails d;
    const QString saleKey = byCode ? QStringLiteral("fcsbianma") : QStringLiteral("fcs");
    const QString partnerKey = byCode ? QStringLiteral("where FBianma=?") : QStringLiteral("where FName=?");
    const QString partner = QStringLiteral("picuslink");
    const auto set = [&](const char *column, const QString &v) { d.values.insert(QString::fromLatin1(column), v); };
    // By name, the salesperson comes from the customer record whatever the source is. By code it
    // is set only inside the two source branches below, so any other source then yields the
    // addresses alone.
    if (!byCode)
        set("fyewuyuan", LookupField(partner, QStringLiteral("FYEWUYUAN"), partnerKey, {key}));
    // No order is requested, so the addresses may come in any order; distinct keeps a repeated one
    // from being listed twice.
    QSqlQuery a = Data().Exec(QStringLiteral("select distinct faddress from cqsalebill where ") + saleKey +
                                  QStringLiteral("=? and faddress<>''"),
                              {key});
    while (a.next())
        d.addresses << a.value(0).toString();
    const int n = CountRows(partner, byCode ? QStringLiteral("FBianma") : QStringLiteral("FName"), partnerKey, {key});
    const QString source = SysParas.CSINFOSOURCE;
    const bool logistics = SysParas.AUTOSAVEWULIU == QLatin1String("1");
    const QString memoOn[] = {SysParas.AUTOSAVEMEMO1, SysParas.AUTOSAVEMEMO2, SysParas.AUTOSAVEMEMO3,
                              SysParas.AUTOSAVEMEMO4};
    if (source == QStringLiteral("客户资料")) {
        set("fcsaddress", LookupField(partner, QStringLiteral("faddress"), partnerKey, {key}));
        set("fcsphone", LookupField(partner, QStringLiteral("fphone"), partnerKey, {key}));
        set("fcsfax", LookupField(partner, QStringLiteral("ffax"), partnerKey, {key}));
        set("fcslinker", LookupField(partner, QStringLiteral("flinker"), partnerKey, {key}));
        if (byCode)
            set("fyewuyuan", LookupField(partner, QStringLiteral("fyewuyuan"), partnerKey, {key}));
        set("fpaystyle", latestOf(saleKey, key, QStringLiteral("fpaystyle")));
        // The three columns are looked up separately, so the plate may come from one note and the
        // driver from an older one.
        if (logistics)
            for (const char *c : {"fchepai", "fsiji", "faddress"})
                set(c, latestOf(saleKey, key, QString::fromLatin1(c)));
        // Switch i governs column fmemo(i+2): AUTOSAVEMEMO1 fills fmemo2 and AUTOSAVEMEMO4 fills
        // fmemo5. A memo whose switch is off gets no entry in values.
        for (int i = 0; i < 4; ++i)
            if (memoOn[i] == QLatin1String("1"))
                set(qPrintable(QStringLiteral("fmemo%1").arg(i + 2)), latestOf(saleKey, key, QStringLiteral("fmemo%1").arg(i + 2)));
        // The counterpart key is given only when a customer record exists. For a name without a
        // record, fcsbianma stays out of values instead of being entered as empty text.
        if (n > 0) {
            if (byCode)
                set("fcs", LookupField(partner, QStringLiteral("FName"), partnerKey, {key}));
            else
                set("fcsbianma", LookupField(partner, QStringLiteral("fbianma"), partnerKey, {key}));
        }
    } else if (source == QStringLiteral("最近单据")) {
        QString id = QueryFirstValue(QStringLiteral("select max(FInterID) from cqsalebill where ") + saleKey +
                                         QStringLiteral("=?"),
                                     {key});
        // max over no rows gives null, which arrives here as empty text. The id -100 then stands
        // for "no note" and is tested again at the end of this branch.
        if (id.isEmpty())
            id = QStringLiteral("-100");
        // All columns of this branch come from the first line of one note. Unlike latestOf, a
        // value empty there stays empty and is not sought in older notes.
        QSqlQuery q = Data().Exec(QStringLiteral("select * from cqsalebill where FInterID=? order by FEntryID limit 1"), {id});
        const bool found = q.next();
        // Without a row the query has no current record to read, so found turns each column into
        // empty text.
        const auto col = [&](const char *c) { return found ? VariantToText(q.value(QString::fromLatin1(c))) : QString(); };
        for (const char *c : {"fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fpaystyle"})
            set(c, col(c));
        if (byCode)
            set("fyewuyuan", col("fyewuyuan"));
        if (logistics)
            for (const char *c : {"fchepai", "fsiji", "faddress"})
                set(c, col(c));
        for (int i = 0; i < 4; ++i)
            if (memoOn[i] == QLatin1String("1"))
                set(qPrintable(QStringLiteral("fmemo%1").arg(i + 2)), col(qPrintable(QStringLiteral("fmemo%1").arg(i + 2))));
        if (id != QLatin1String("-100")) {
            if (byCode)
                set("fcs", col("fcs"));
            else
                set("fcsbianma", col("fcsbianma"));
        }
    }
    return d;
}

} // namespace

// The key is trimmed before it is compared by equality, so blanks around the typed text do not
// make the lookup miss.
CustomerDetails CustomerDetailsByName(const QString &name) { return details(name.trimmed(), false); }
CustomerDetails CustomerDetailsByCode(const QString &code) { return details(code.trimmed(), true); }

// The name is matched exactly as passed; trimming it is left to the caller.
QHash<QString, QString> ReturnCustomerDetails(const QString &name)
{
    const QString partner = QStringLiteral("picuslink");
    const QString byName = QStringLiteral("where FName=?");
    QHash<QString, QString> v;
    v.insert(QStringLiteral("fyewuyuan"), LookupField(partner, QStringLiteral("FYEWUYUAN"), byName, {name}));
    const QString source = SysParas.CSINFOSOURCE;
    if (source == QStringLiteral("客户资料")) {
        // Each pair is the return's header column and the customer record's field. The record's
        // address goes to faddress here, whereas the delivery note's details put it into
        // fcsaddress.
        for (const auto &[column, field] : {std::pair{"fcsphone", "fphone"}, std::pair{"fcsfax", "ffax"},
                                            std::pair{"faddress", "faddress"}})
            v.insert(QString::fromLatin1(column), LookupField(partner, QString::fromLatin1(field), byName, {name}));
    } else if (source == QStringLiteral("最近单据")) {
        // The highest id decides, and the columns are then read from that bill alone. With no bill
        // the three keys are still entered, with empty text.
        const QString id = QueryFirstValue(QStringLiteral("select max(FInterID) from cqsalebill where fcs=?"), {name});
        for (const char *column : {"fcsphone", "fcsfax", "faddress"})
            v.insert(QString::fromLatin1(column),
                     id.isEmpty() ? QString()
                                  : LookupField(QStringLiteral("cqsalebill"), QString::fromLatin1(column),
                                                QStringLiteral("where FInterID=? order by FEntryID"), {id}));
    }
    return v;
}

// The input is checked first, then the note's identity, then the open balance, and only then does
// the transaction start. *focusAmount ends up true just where the user has to change the amount,
// including a declined overpayment question, and false on the other exits.
bool ReceiveOnSaleBill(const TBillRef &note, const QString &billNo, const QString &amountText, const QString &style,
                       bool *focusAmount)
{
    const QString interId = note.id;
    // Returns false in both cases, so that "return focus(true)" sets the flag and refuses in one
    // statement. The pointer may be null.
    const auto focus = [&](bool f) {
        if (focusAmount)
            *focusAmount = f;
        return false;
    };
    // Clears the flag at the start, for the exits that return without calling focus.
    focus(false);
    if (interId.trimmed().isEmpty() || interId.trimmed() == QLatin1String("0")) {
        MessageInfo(QStringLiteral("单据保存后才能进行收款！"));
        return false;
    }
    const QString typed = amountText.trimmed();
    if (typed.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入【收款金额】！"));
        return focus(true);
    }
    const auto amount = TryCellNumber(typed);
    if (!amount) {
        MessageInfo(QStringLiteral("【收款金额】输入错误！"));
        return focus(true);
    }
    if (*amount <= 0) {
        MessageInfo(QStringLiteral("【收款金额】必须大于零！"));
        return focus(true);
    }
    if (const QString big = StoredNumberRefusal(QStringLiteral("【收款金额】"), *amount); !big.isEmpty()) {
        MessageInfo(big);
        return focus(true);
    }
    // Asked before the balance, so that the user is not questioned about the amount of a note that
    // is no longer the one shown.
    if (const QString other = HeldNoteRefusal(note, billNo, "收款"); !other.isEmpty()) {
        MessageInfo(other);
        return false;
    }
    // The balance is found by the note's number as of today. A text that is not a number counts as
    // 0 and so ends in the "already settled" message below.
    const auto unpaid = [&] {
        return TryCellNumber(ReceivableBalance(billNo.trimmed(), BalanceByBill, DateText(Today()))).value_or(0);
    };
    const double open = unpaid();
    if (open <= 0) {
        MessageInfo(QStringLiteral("此单已经收款完毕，不能继续收款了！"));
        return false;
    }
    // Taking more than is open is allowed once confirmed. With 80 open, 80 passes without a
    // question and 100 asks first.
    if (*amount > open && !AskYesNo(QStringLiteral("本次收款金额过大，已超出本单剩余未收款，继续吗?")))
        return focus(true);
    try {
        DbTransaction tx;
        // Read again under the write lock: a restore may have put another bill there since.
        if (const QString other = HeldNoteRefusal(note, billNo, "收款"); !other.isEmpty()) {
            MessageInfo(other);
            return false;
        }
        const TNewBill drawn = DrawNewBill(BillKindId::Receipt);
        // Reads the note's header values from the database, so edits not yet saved in the form do
        // not reach the receipt.
        const auto stored = [&](const char *c) {
            return LookupField(QStringLiteral("cqsalebill"), QString::fromLatin1(c), QStringLiteral("where FInterID=?"),
                               {interId.trimmed()});
        };
        // ftype is the literal 1 in the statement, so 14 columns meet 13 bound values. A new
        // column must be added at the same position in the column list, the placeholders and the
        // bindings.
        Data().Exec(QStringLiteral("insert into cqsaleshoukuan (finterid, fdate, fbillno, foutstockno, fcs, fcontractno,"
                                   " famount, fzhidan, fyewuyuan, fmemo, FInvoiceNo, ftype, FBillStatus, fstyle)"
                                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                    {drawn.id.toLongLong(), DateText(Today()), drawn.billNo, stored("fbillno"), stored("fcs"),
                     stored("fcontractno"), *amount, SysParas.UserName, stored("fyewuyuan"),
                     QStringLiteral("由送货单生成"), stored("FInvoiceNo"), QStringLiteral("未审核"), style.trimmed()});
        tx.commit();
    } catch (const std::exception &) {
        MessageInfo(QStringLiteral("收款失败！"));
        return false;
    }
    // Asked anew after the commit, so the remaining amount shown comes from the stored rows and
    // not from subtracting here.
    MessageInfo(QStringLiteral("成功收款！本次收款后，本单剩余未收款:") +
                ReceivableBalance(billNo.trimmed(), BalanceByBill, DateText(Today())));
    LogOperation(BillParas.BillName_ss, QStringLiteral("其它"), QStringLiteral("送货单界面收款操作"));
    return true;
}

QList<QPair<QString, QStringList>> SaleNoteBoxLists()
{
    const auto customers = [](const char *column) { return ShownPartnerTexts(kCustomerKind, QString::fromLatin1(column)); };
    const auto earlier = [](const char *column) {
        return DistinctTexts(QStringLiteral("cqsalebill"), QString::fromLatin1(column), true);
    };
    return {{QStringLiteral("edyewuyuan"), earlier("fyewuyuan")}, {QStringLiteral("edcs"), customers("fname")},
            {QStringLiteral("edcsbianma"), customers("fbianma")}, {QStringLiteral("edpaystyle"), earlier("fpaystyle")},
            {QStringLiteral("edsiji"), earlier("fsiji")},         {QStringLiteral("edchepai"), earlier("fchepai")}};
}

QList<QPair<QString, QStringList>> ReturnBoxLists()
{
    // One read of cqsalebill covers delivery notes and returns alike, because no bill kind is
    // filtered out.
    const auto earlier = [](const char *column) {
        return DistinctTexts(QStringLiteral("cqsalebill"), QString::fromLatin1(column), true);
    };
    return {{QStringLiteral("edyewuyuan"), earlier("fyewuyuan")},
            {QStringLiteral("edcs"), ShownPartnerTexts(kCustomerKind, QStringLiteral("fname"))},
            {QStringLiteral("edsiji"), earlier("fsiji")}};
}

QList<HeaderTitle> SaleNoteHeaderTitles()
{
    QList<HeaderTitle> titles;
    QSqlQuery q = Data().Exec(QStringLiteral("select FColID, fshowname, FFONTSIZE, FFONTSTYLE, FFONTNAME, FFONTCOLOR, FStr1"
                                             " from picxGridsetting where ftablename='送货单表头文字'"));
    // Values are read by position, so the indices must follow the select list: 0 is FColID, 1
    // fshowname and 6 FStr1.
    while (q.next()) {
        HeaderTitle t;
        t.label = QStringLiteral("L") + q.value(0).toString();
        t.text = q.value(1).toString().trimmed();
        // A custom caption of blanks only counts as none, because it is trimmed before the test.
        // The default caption is taken as stored.
        if (t.text.isEmpty())
            t.text = q.value(6).toString();
        t.fontSize = q.value(2).toString();
        t.fontStyle = q.value(3).toString();
        t.fontName = q.value(4).toString();
        t.fontColor = q.value(5).toString();
        titles.append(t);
    }
    return titles;
}

QString StampSaleBillPrinted(const TBillRef &note, const QString &user)
{
    const QString interId = note.id.trimmed();
    DbTransaction tx;
    // Only the presence of a refusal matters; its text is dropped. The caller gets the same empty
    // result as for a status that bars the stamp.
    if (!HeldNoteRefusal(note, {}, "打印").isEmpty())
        return {};
    const QString status =
        LookupField(QStringLiteral("cqsalebill"), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {interId});
    if (status != kStatusNew && status != kStatusAudited)
        return {};
    // Taken once, so that the stored time and the returned one are the same text.
    const QString now = DateTimeText(Now());
    Data().Exec(QStringLiteral("update cqsalebill set fdayin=?, fdayintime=? where FInterID=?"), {user, now, interId});
    tx.commit();
    return now;
}

} // namespace norix
