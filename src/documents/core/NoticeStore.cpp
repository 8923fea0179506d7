/*
 * Stores notices in cq_gg and their addressees in cq_gg_user, one row for each user or a single
 * row of kAllUsers for everybody. SaveNotice and DeleteNotice change both tables in one
 * transaction, so a notice and its addressees stay together. LoadNoticeRows and ReadNotice serve
 * the list and the editing of notices. NextBoardNotice steps a user through the notices meant for
 * him, newest id first; the caller keeps the returned position and passes it to the next call.
 */
#include "documents/core/NoticeStore.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace norix {

QList<TNoticeRow> LoadNoticeRows(TNoticeMode mode)
{
    QString sql = QStringLiteral("select FItemID, FCaption, fbegdate, fenddate, FContent, fcreateman, fcreatedate, FValid from cq_gg");
    if (mode == TNoticeMode::Valid)
        sql += QStringLiteral(" where FValid=1");
    else if (mode == TNoticeMode::Withdrawn)
        sql += QStringLiteral(" where FValid=0");
    sql += QStringLiteral(" order by FItemID");
    QSqlQuery q = Data().Exec(sql);
    QList<TNoticeRow> rows;
    while (q.next()) {
        TNoticeRow r;
        r.FItemID = q.value(0).toInt();
        r.FCaption = VariantToText(q.value(1));
        r.fbegdate = VariantToText(q.value(2));
        r.fenddate = VariantToText(q.value(3));
        r.FContent = VariantToText(q.value(4));
        r.fcreateman = VariantToText(q.value(5));
        r.fcreatedate = VariantToText(q.value(6));
        r.FValid = q.value(7).toInt();
        rows << r;
    }
    // The addressees are fetched by one query for each notice, after the first query has been read
    // to its end.
    for (TNoticeRow &r : rows) {
        // The left join keeps an addressee whose user row is gone; an inner join would drop the
        // row without a trace.
        QSqlQuery u = Data().Exec(QStringLiteral("select a.FUserID, u.FUserName from cq_gg_user a "
                                                 "left join cq_user u on u.FUserID=a.FUserID where a.FItemID=? order by a.rowid"),
                                  {r.FItemID});
        QStringList names;
        bool all = false;
        while (u.next()) {
            if (u.value(0).toInt() == kAllUsers)
                all = true;
            names << VariantToText(u.value(1));
        }
        // One row of kAllUsers outweighs the names: the notice then shows the text for all users,
        // even when single users are listed beside it.
        r.addressees = all ? kAllUsersText : names.join(QLatin1Char(','));
    }
    return rows;
}

TNotice ReadNotice(int itemId)
{
    TNotice n;
    QSqlQuery q = Data().Exec(QStringLiteral("select FCaption, FContent, fbegdate, fenddate, FValid from cq_gg where FItemID=?"), {itemId});
    if (q.next()) {
        n.found = true;
        n.FCaption = VariantToText(q.value(0));
        n.FContent = VariantToText(q.value(1));
        n.fbegdate = VariantToText(q.value(2));
        n.fenddate = VariantToText(q.value(3));
        n.valid = q.value(4).toInt() == 1;
    }
    // The addressees come back as stored, kAllUsers included, so the caller has to recognise that
    // value itself.
    QSqlQuery u = Data().Exec(QStringLiteral("select FUserID from cq_gg_user where FItemID=? order by rowid"), {itemId});
    while (u.next())
        n.addressees << u.value(0).toInt();
    return n;
}

QString NoticeCaption(int itemId)
{
    return LookupField(QStringLiteral("cq_gg"), QStringLiteral("FCaption"), QStringLiteral("where FItemID=?"), {itemId});
}

QList<TNoticeUser> NoticeUsers()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FUserID, FUserName from cq_user where FValid=1 order by FUserID"));
    QList<TNoticeUser> users;
    while (q.next())
        users << TNoticeUser{q.value(0).toInt(), VariantToText(q.value(1))};
    return users;
}

TCheckResult SaveNotice(bool isNew, int &itemId, const QString &caption, const QString &content, bool valid,
                        const QList<int> &addressees)
{
    const QString title = caption.trimmed();
    if (title.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入【标题】！"));
        return TCheckResult::Fail(QStringLiteral("edCaption"));
    }
    const QDate today = Today();
    QString begin = DateText(today);
    // A new notice gets a period of three days counting both ends: begun on the 10th, it ends on
    // the 12th.
    QString end = DateText(today.addDays(2));
    DbTransaction t;
    int id = itemId;
    if (isNew) {
        id = NextId(QStringLiteral("cq_gg"), QStringLiteral("FItemID")).toInt();
    } else {
        // An edit deletes the row and inserts it again under the same id. The old period is
        // therefore read first and carried over, while author and creation date become those of
        // this save.
        QSqlQuery q = Data().Exec(QStringLiteral("select fbegdate, fenddate from cq_gg where FItemID=?"), {id});
        if (q.next()) {
            begin = VariantToText(q.value(0));
            end = VariantToText(q.value(1));
        }
        Data().Exec(QStringLiteral("delete from cq_gg where FItemID=?"), {id});
    }
    Data().Exec(QStringLiteral("insert into cq_gg (FItemID,FCaption,fbegdate,fenddate,FContent,fcreateman,fcreatedate,FValid) "
                               "values (?,?,?,?,?,?,?,?)"),
                {id, title, begin, end, content.trimmed(), SqlText(SysParas.UserName),
                 DateText(today), valid ? 1 : 0});
    // Runs for a new notice too, so that rows left under a reused id cannot add addressees. The
    // inserts below do not set fhide, so an edit does not carry over who had hidden the notice.
    Data().Exec(QStringLiteral("delete from cq_gg_user where FItemID=?"), {id});
    const QList<int> to = addressees.isEmpty() ? QList<int>{kAllUsers} : addressees;
    for (int user : to)
        Data().Exec(QStringLiteral("insert into cq_gg_user (FItemID,FUserID) values (?,?)"), {id, user});
    t.commit();
    // The caller's id changes only after the commit; a failed save leaves it as it was.
    itemId = id;
    return TCheckResult::Pass();
}

void DeleteNotice(int itemId)
{
    DbTransaction t;
    Data().Exec(QStringLiteral("delete from cq_gg where FItemID=?"), {itemId});
    Data().Exec(QStringLiteral("delete from cq_gg_user where FItemID=?"), {itemId});
    t.commit();
}

TBoardStep NextBoardNotice(int userId, int position)
{
    // Rows of user 0 reach every user. The distinct makes a notice addressed both to all and to
    // this user count once, which the row count below relies on.
    QString sql = QStringLiteral("select distinct FItemID from cq_gg_user where FUserID in (0,?) and fhide=0 "
                                 "and FItemID not in (select FItemID from cq_gg where FValid=0)");
    SqlArgs args{userId};
    if (position != 0) {
        sql += QStringLiteral(" and FItemID<?");
        args << position;
    }
    // The first row is the notice to show, the second only proves that another follows. With
    // notices 9, 5 and 2, position 0 gives 9 and position 9; that gives 5 and position 5; that
    // finds only 2 and returns position 0.
    sql += QStringLiteral(" order by FItemID desc limit 2");
    QSqlQuery q = Data().Exec(sql, args);
    TBoardStep step;
    int rows = 0;
    while (q.next()) {
        if (rows++ == 0)
            step.itemId = q.value(0).toInt();
    }
    if (step.itemId != 0) {
        const QString where = QStringLiteral("where FItemID=?");
        step.caption = LookupField(QStringLiteral("cq_gg"), QStringLiteral("FCaption"), where, {step.itemId});
        step.content = LookupField(QStringLiteral("cq_gg"), QStringLiteral("FContent"), where, {step.itemId});
        step.position = step.itemId;
    }
    // Position 0 sets no upper bound, so after the last notice the next call starts again at the
    // newest. With no notice at all the position is 0 as well.
    if (rows < 2)
        step.position = 0;
    return step;
}

} // namespace norix
