#pragma once
// The status actions of the line bills (审核, 签回, 反审本单, 作废本单) as data: for each kind
// the actions it has, each with its new status, its refusals by stored status, its question
// and what follows it. One routine runs any of them: it re-reads the stored status, refuses
// or asks, and changes the bill in one transaction (a void also voids the stock bill its
// saves generated).
#include "bills/core/LineBillKind.h"
#include <QString>
#include <vector>

namespace norix {

// A stored status that refuses an action, with the message shown.
struct StatusRefusal {
    const char *status;
    const char *text;
};

struct LineStatusAction {
    int action;                         // LineAction::Audit, SignBack, UnAudit, Void (its permission)
    const char *verb;                   // the operation-log word: "审核", "签回", "反审", "作废"
    const char *newStatus;              // the status written
    const char *neverSaved;             // the refusal for a bill never saved
    std::vector<StatusRefusal> refusals; // tested in this order; any other status passes
    const char *question;               // Yes/No question before the change; null: none
    const char *done;                   // information box after the change; null: none
    bool viewAfter;                     // the form goes to view mode after the change
    bool voidsGenerated;                // the kind's generated stock bill is voided with it
    // Refusal for a bill that a save of another bill generated (fautotypeid set); null: none.
    const char *generatedRefusal;
};

// The actions of a kind (empty when the kind has none yet), and one of them (null when the
// kind does not have it).
const std::vector<LineStatusAction> &LineStatusActions(int kind);
const LineStatusAction *FindLineStatusAction(int kind, int action);

struct LineStatusResult {
    bool done = false;
    QString status; // the status written
};

// Runs an action on bill interId of the kind (the caller has checked the permission):
// the never-saved refusal for "0"; the stored status read again and refused by the table;
// a refusal when the bill no longer exists; the question; then one transaction that reads
// the status once more, writes the new status on every row of the bill (and voids the
// generated stock rows), and logs the verb with billNo. Messages through platform/Messages.h.
// A database failure changes nothing and propagates.
LineStatusResult RunLineStatusAction(const LineBillKind &kind, const LineStatusAction &action, const QString &interId,
                                     const QString &billNo);

} // namespace norix
