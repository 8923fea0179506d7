#pragma once
// The status actions of the bills (审核, 签回, 反审, 作废, 删除) as data: each with its new
// status (or the delete of the bill), its refusals by stored status, its question and what
// follows it. One routine runs any of them on any bill table: it refuses or asks on the
// status as stored, then reads it once more inside one write transaction and changes the
// bill there, so that another workstation's change in between is refused, never overrun.
// The line bills' tables are in bills/core/LineStatusActions, the money bills' in
// finance/core/MoneyBillStore.
#include "core/uniFunctionBillNo.h"
#include <QString>
#include <optional>
#include <vector>

namespace norix {

// A stored status that refuses an action, with the message shown.
struct StatusRefusal {
    const char *status;
    const char *text;
};

struct StatusAction {
    int action;                          // the permission action (Audit, SignBack, UnAudit, Void, Delete)
    const char *verb;                    // the operation-log word: "审核", "签回", "反审", "作废", "删除"
    const char *newStatus;               // the status written; null: the bill's rows are deleted
    const char *neverSaved;              // the refusal for a bill never saved (id "0"); null: none
    std::vector<StatusRefusal> refusals; // tested in this order; any other status passes
    const char *question;                // Yes/No question before the change; null: none
    const char *done;                    // the caller's information box after the change; null: none
    bool viewAfter;                      // the form goes to view mode after the change
    bool voidsGenerated;                 // the stock bill the bill's saves generated is voided with it
    // Refusal for a bill that a save of another bill generated (fautotypeid set); null: none.
    const char *generatedRefusal;
};

// The bill an action runs on: its table, its id column, the module of its log row, for
// an action that voids what the bill's saves generated, that bill's table and the kind its
// rows name in fautotypeid, and, in a table that holds bills of several kinds (the delivery
// notes and the returns in cqsalebill), the kind's value of ftype.
struct StatusBill {
    QString table;
    QString idField;
    QString caption;
    QString generatedTable; // "": none
    int generatedBy = 0;
    int ftype = 0; // 0: the table holds one kind
};

struct StatusActionResult {
    bool done = false;
    bool asked = false; // the question was asked (and answered either way)
    QString status;     // the status written ("" after a delete)
};

// The refusal of an action (its verb: "删除", "保存" ...) on a bill whose rows are gone,
// deleted by another workstation or taken away by a restore: "本单已被删除，不能<verb>！".
QString BillDeletedRefusal(const char *verb);

// The refusal of an action (its verb) on bill id whose stored rows are of another kind than
// the bill's (a delivery note asked for as a return, an income bill as an expense bill):
// "本单不是【" + caption + "】，不能" + verb + "！"; empty when every row is of the kind, or
// there is none. Every delete and status action of the bills tests it, inside its write
// transaction before writing, so that no caller reaches a bill through another kind's path.
QString OtherKindRefusal(const StatusBill &bill, const char *verb, const QString &id);

// What stands under the id of a bill a form holds (TBillRef), read inside the write
// transaction of the act: the bill itself; nothing (deleted by another workstation, or a
// restore took it away); or another bill: rows of another kind (OtherKindRefusal), or of the
// kind but under another id stamp (core/uniFunctionBillNo.h: after a restore of an older
// backup another bill's save drew the same id again).
//
// The rule of a held bill: every act a form runs on the bill it shows (its save, its status
// actions, a receipt or payment booked on it, a print that stamps it, the opening dialog's
// 确定) passes the TBillRef it holds, and the store runs the act only when the rows under
// the id are that bill; for another bill it writes nothing and says OtherBillRefusal with
// the act's verb. A bill deleted elsewhere is refused (or not) as before. Acts of the lists,
// which pick a row just read, go by its id.
enum class TStoredBill { Same, Gone, Other };
TStoredBill StoredBillUnder(const StatusBill &bill, const TBillRef &ref);
// "数据恢复后，" + bill + " 的位置已被另一张单据占用；本单没有" + verb + "，另一张单据保持不变。"
QString OtherBillRefusal(const QString &bill, const char *verb = "保存");
// The refusal of an act (its verb) on the bill a form holds: OtherBillRefusal of the bill's
// caption and billNo when another bill stands under its id; empty for the bill itself or
// none. Run inside the act's write transaction (and before a question, if the act asks one).
QString HeldBillRefusal(const StatusBill &bill, const TBillRef &held, const QString &billNo, const char *verb);

// The bill an action is asked for: by a form, the bill it holds (a TBillRef: the action runs
// only on that bill, StoredBillUnder); by a list, the id of the row picked.
struct TActionBill {
    QString id;
    std::optional<qint64> heldStamp; // set for a form's bill: the stamp it holds
    TActionBill(const QString &i) : id(i) {}
    TActionBill(const char *i) : id(QString::fromUtf8(i)) {}
    TActionBill(const TBillRef &held) : id(held.id), heldStamp(held.stamp) {}
};

// Runs an action on a bill (the caller has checked the permission): the never-saved
// refusal for "0"; a refusal when the bill no longer exists ("本单已被删除，不能" + verb);
// for a form's bill, the refusal of another bill under its id (OtherBillRefusal of caption
// and billNo, with the verb); the refusal of a bill of another kind (OtherKindRefusal); the
// refusal of the stored status; the question (question, when given, in place of the
// action's own); then one transaction that reads all of it once more, writes the new status
// on every row of the bill or deletes them (and voids the generated stock rows), and logs
// the verb with billNo. A change that finds no row is a refusal. Messages through
// platform/Messages.h. A database failure changes nothing and propagates.
StatusActionResult RunStatusAction(const StatusBill &bill, const StatusAction &action, const TActionBill &target,
                                   const QString &billNo, const QString &question = {});

} // namespace norix
