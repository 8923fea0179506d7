#pragma once
// The finance master data: finance accounts (cqcwaccount; bills name an account by its
// number) and income and expense items (cqcwszitem; income and expense bills name an item
// by its name). Checks and writes of the two editors, the rows of the settings window.
#include "finance/core/MoneyBillStore.h"
#include <optional>

namespace norix {

enum class TFinanceTable {
    Accounts, // 银行账户: cqcwaccount
    Items,    // 收支项目: cqcwszitem
};
QString FinanceTableName(TFinanceTable t);
// The tree node of the settings window that shows the table.
QString FinanceNodeText(TFinanceTable t);

// Permissions of the settings window (module 1008) and the module of its log rows.
namespace FinanceSetting {
constexpr int Open = 100810;
constexpr int Edit = 100811; // add and edit
constexpr int Delete = 100812;
constexpr int Export = 100813;
inline const QString LogModule = QStringLiteral("财务资料设置");
} // namespace FinanceSetting

struct TFinanceAccount {
    QString name;    // FNAME 开户名称
    QString bank;    // FBANK 开户银行
    QString account; // FACCOUNT 账号
    QString balance; // FBALANCE 初始余额 as typed; empty stores 0
};

struct TFinanceItem {
    QString name; // FNAME 项目名称
    QString type; // FTYPE 收入 / 支出
};

// The editors' checks in their order; editId is the FItemID of the row being edited, ""
// for a new row (its own row does not count as a use of the number or name).
std::optional<TRefusal> CheckFinanceAccount(const TFinanceAccount &a, const QString &editId);
std::optional<TRefusal> CheckFinanceItem(const TFinanceItem &i, const QString &editId);

// Checks, then writes the row in one transaction (the uniqueness test inside it): a new row
// takes the next FItemID, an edited row keeps its own. Returns the refusal, none when written.
std::optional<TRefusal> SaveFinanceAccount(const TFinanceAccount &a, const QString &editId);
std::optional<TRefusal> SaveFinanceItem(const TFinanceItem &i, const QString &editId);

// The stored row as text; none when there is no such row.
std::optional<TFinanceAccount> LoadFinanceAccount(const QString &id);
std::optional<TFinanceItem> LoadFinanceItem(const QString &id);

// The rows of the settings window's grid, by FItemID, each as the texts of its columns:
// accounts FItemID, FName, FBANK, FACCOUNT, FBALANCE; items FItemID, FName, FType.
QList<QStringList> FinanceRows(TFinanceTable t);

// Deletes a row and logs "删除财务资料" (node text + " " + name) in one transaction. Bills
// that name the account or item keep their texts.
void DeleteFinanceRow(TFinanceTable t, const QString &id, const QString &name);

} // namespace norix
