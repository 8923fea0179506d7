#pragma once
// Notices (cq_gg) and their addressees (cq_gg_user): the notice list, the editor's save and
// delete, and the notice board's walk through the notices addressed to a user.
#include "masterdata/core/MasterRecord.h"
#include <QList>
#include <QString>

namespace norix {

// Addressee id that stands for every user.
inline constexpr int kAllUsers = 0;
inline const QString kAllUsersText = QStringLiteral("[所有用户]");

// Which notices the list shows.
enum class TNoticeMode { All = 1, Valid = 2, Withdrawn = 3 };

struct TNoticeRow {
    int FItemID = 0;
    int FValid = 0;
    QString FCaption;
    QString fbegdate;
    QString fenddate;
    QString FContent;
    QString addressees; // "[所有用户]" or the users' names joined by ","
    QString fcreateman;
    QString fcreatedate;
};
// The notices of the mode, by FItemID; addressees as the list shows them (a deleted user
// leaves an empty name).
QList<TNoticeRow> LoadNoticeRows(TNoticeMode mode);

// One notice as the editor shows it.
struct TNotice {
    bool found = false;
    QString FCaption;
    QString FContent;
    QString fbegdate;
    QString fenddate;
    bool valid = true;
    QList<int> addressees; // in the database's order; {0} for every user
};
TNotice ReadNotice(int itemId);
// The notice's title ("" when there is no such notice).
QString NoticeCaption(int itemId);

// The users a notice can be addressed to: valid users by FUserID.
struct TNoticeUser {
    int id = 0;
    QString name;
};
QList<TNoticeUser> NoticeUsers();

// Saves a notice of the editor: an empty title is refused (focus "edCaption"). A new notice
// takes the next FItemID, begins today and ends two days later; an edit keeps its id and
// dates and replaces title, text, flag and addressees. fcreateman and fcreatedate name the
// user and today. No addressee addresses every user (one row with FUserID 0). The whole save
// is one transaction. itemId: in the edited id (0 for a new notice), out the saved id.
TCheckResult SaveNotice(bool isNew, int &itemId, const QString &caption, const QString &content, bool valid,
                        const QList<int> &addressees);

// Deletes the notice and its addressee rows, in one transaction.
void DeleteNotice(int itemId);

// One step of a notice board: the next notice for the user after the position (0: from the
// top), highest FItemID first, leaving out withdrawn notices and hidden addressee rows.
struct TBoardStep {
    int itemId = 0;     // 0 when there is none
    QString caption;
    QString content;
    int position = 0;   // the board's next position (0 after the last notice)
};
TBoardStep NextBoardNotice(int userId, int position);

} // namespace norix
