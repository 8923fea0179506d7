/*
 * Checks, writes, reads and deletes the finance accounts and the income and expense items, which
 * live in two tables of like build. A save opens its transaction first, runs the matching check
 * inside it and only then inserts or updates, so the uniqueness test and the write see the same
 * data. An empty editId means a new row throughout; otherwise it names the row to update and to
 * leave out of the uniqueness test. Refusals carry the message and the name of the box it
 * concerns.
 */
#include "finance/core/FinanceMaster.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"

namespace norix {

namespace {

// CheckFinanceItem accepts these two texts only, compared untrimmed, so a type with a stray space
// is refused.
const QString kItemTypes[] = {QStringLiteral("收入"), QStringLiteral("支出")};

// True when another row holds exactly the text (the column compares without letter case,
// the text must match as typed).
bool inUse(const QString &table, const QString &column, const QString &text, const QString &editId)
{
    // Table and column names are joined into the SQL text and must be constants of the code; what
    // the user typed is bound as an argument.
    QString where = QStringLiteral(" where ") + column + QStringLiteral("=?");
    SqlArgs args{text};
    // Without this an edited row would find itself and could not be saved under its unchanged name
    // or number.
    if (!editId.trimmed().isEmpty()) {
        where += QStringLiteral(" and FItemID<>?");
        args << editId.trimmed();
    }
    // The query may return rows that differ only in letter case; with "abc" stored and "ABC"
    // typed, the comparison here finds no use of the text.
    for (const QString &v : QueryTexts(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + where, args))
        if (v == text)
            return true;
    return false;
}

QString newOrOwnId(const QString &table, const QString &editId)
{
    // The id is drawn inside the caller's transaction, together with the insert that uses it.
    return editId.trimmed().isEmpty() ? NextId(table, QStringLiteral("FItemID")) : editId.trimmed();
}

} // namespace

QString FinanceTableName(TFinanceTable t)
{
    return t == TFinanceTable::Accounts ? QStringLiteral("cqcwaccount") : QStringLiteral("cqcwszitem");
}

QString FinanceNodeText(TFinanceTable t)
{
    return t == TFinanceTable::Accounts ? QStringLiteral("银行账户") : QStringLiteral("收支项目");
}

std::optional<TRefusal> CheckFinanceAccount(const TFinanceAccount &a, const QString &editId)
{
    // The first failing check decides the message, so the order here is the order in which the
    // user is led through the boxes.
    if (a.name.trimmed().isEmpty())
        return TRefusal{QStringLiteral("必须输入【开户名称】！"), QStringLiteral("edname")};
    if (a.bank.trimmed().isEmpty())
        return TRefusal{QStringLiteral("必须输入【开户银行】！"), QStringLiteral("edbank")};
    if (a.account.trimmed().isEmpty())
        return TRefusal{QStringLiteral("必须输入【账号】！"), QStringLiteral("edaccount")};
    // An empty balance is allowed and saved as 0. Typed text must be a plain number: "1200"
    // passes, while "1,200" is refused because TryPlainNumber takes no comma.
    if (!a.balance.trimmed().isEmpty()) {
        const auto balance = TryPlainNumber(a.balance);
        if (!balance)
            return TRefusal{QStringLiteral("【初始余额】输入有误！"), QStringLiteral("edbalance")};
        if (const QString big = StoredNumberRefusal(QStringLiteral("【初始余额】"), *balance); !big.isEmpty())
            return TRefusal{big, QStringLiteral("edbalance")};
    }
    // The trimmed number is compared because the trimmed number is what SaveFinanceAccount stores.
    if (inUse(QStringLiteral("cqcwaccount"), QStringLiteral("faccount"), a.account.trimmed(), editId))
        return TRefusal{QStringLiteral("【银行账号】已经使用，请重新输入！"), QStringLiteral("edaccount")};
    return std::nullopt;
}

std::optional<TRefusal> CheckFinanceItem(const TFinanceItem &i, const QString &editId)
{
    if (i.name.trimmed().isEmpty())
        return TRefusal{QStringLiteral("必须输入【项目名称】！"), QStringLiteral("edname")};
    if (i.type != kItemTypes[0] && i.type != kItemTypes[1])
        return TRefusal{QStringLiteral("必须输入【收支类型】！"), QStringLiteral("edtype")};
    if (inUse(QStringLiteral("cqcwszitem"), QStringLiteral("fname"), i.name.trimmed(), editId))
        return TRefusal{QStringLiteral("【项目名称】已经使用，请重新输入！"), QStringLiteral("edname")};
    return std::nullopt;
}

std::optional<TRefusal> SaveFinanceAccount(const TFinanceAccount &a, const QString &editId)
{
    // Opened before the check so that the uniqueness test belongs to the same transaction as the
    // write; a refusal returns before anything is written.
    DbTransaction t;
    if (auto refused = CheckFinanceAccount(a, editId))
        return refused;
    const QString table = QStringLiteral("cqcwaccount");
    // Dereferencing is valid because CheckFinanceAccount has already refused text that gives no
    // number.
    const double balance = a.balance.trimmed().isEmpty() ? 0.0 : *TryPlainNumber(a.balance);
    // Both statements share this order of values: the insert puts the id in front of them, the
    // update appends it for the where clause.
    const SqlArgs values{a.name.trimmed(), a.bank.trimmed(), a.account.trimmed(), balance};
    if (editId.trimmed().isEmpty())
        Data().Exec(QStringLiteral("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values (?,?,?,?,?)"),
                    SqlArgs{newOrOwnId(table, editId).toLongLong()} + values);
    else
        Data().Exec(QStringLiteral("update cqcwaccount set FName=?, FBANK=?, FACCOUNT=?, FBALANCE=? where FItemID=?"),
                    values + SqlArgs{editId.trimmed()});
    t.commit();
    return std::nullopt;
}

std::optional<TRefusal> SaveFinanceItem(const TFinanceItem &i, const QString &editId)
{
    DbTransaction t;
    if (auto refused = CheckFinanceItem(i, editId))
        return refused;
    const QString table = QStringLiteral("cqcwszitem");
    if (editId.trimmed().isEmpty())
        Data().Exec(QStringLiteral("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (?,?,?)"),
                    {newOrOwnId(table, editId).toLongLong(), i.name.trimmed(), i.type});
    else
        Data().Exec(QStringLiteral("update cqcwszitem set FName=?, FTYPE=? where FItemID=?"),
                    {i.name.trimmed(), i.type, editId.trimmed()});
    t.commit();
    return std::nullopt;
}

std::optional<TFinanceAccount> LoadFinanceAccount(const QString &id)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FNAME, FBANK, FACCOUNT, FBALANCE from cqcwaccount where FItemID=?"),
                              {id.trimmed()});
    if (!q.next())
        return std::nullopt;
    return TFinanceAccount{VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)),
                           VariantToText(q.value(3))};
}

std::optional<TFinanceItem> LoadFinanceItem(const QString &id)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FNAME, FTYPE from cqcwszitem where FItemID=?"), {id.trimmed()});
    if (!q.next())
        return std::nullopt;
    return TFinanceItem{VariantToText(q.value(0)), VariantToText(q.value(1))};
}

QList<QStringList> FinanceRows(TFinanceTable t)
{
    const QString sql = t == TFinanceTable::Accounts
                            ? QStringLiteral("select FItemID, FName, FBANK, FACCOUNT, FBALANCE from cqcwaccount order by FItemID asc")
                            : QStringLiteral("select FItemID, FName, FType from cqcwszitem order by FItemID asc");
    // Must equal the number of columns selected above, since the cells are read by position.
    const int columns = t == TFinanceTable::Accounts ? 5 : 3;
    QList<QStringList> rows;
    QSqlQuery q = Data().Exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << VariantToText(q.value(c));
        rows << cells;
    }
    return rows;
}

void DeleteFinanceRow(TFinanceTable t, const QString &id, const QString &name)
{
    // The deletion and its log row are committed together, so neither is stored without the other.
    DbTransaction tr;
    Data().Exec(QStringLiteral("delete from ") + FinanceTableName(t) + QStringLiteral(" where FItemID=?"), {id.trimmed()});
    // The name comes from the caller, as the row is already deleted here and can no longer supply
    // it.
    LogOperation(FinanceSetting::LogModule, QStringLiteral("删除财务资料"), FinanceNodeText(t) + QLatin1Char(' ') + name);
    tr.commit();
}

} // namespace norix
