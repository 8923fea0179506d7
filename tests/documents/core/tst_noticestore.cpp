// Notices without widgets: a new notice with its default addressees and dates, an edit that
// keeps id and dates, the list's modes and addressee texts, a save that fails half-way
// leaving the notice whole, and the board's walk through a user's notices.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "documents/core/NoticeStore.h"
#include "platform/Clock.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

int addUser(const QString &name, int valid = 1)
{
    Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values (?, '', ?, 0)", {name, valid});
    return LookupField("cq_user", "FUserID", "where FUserName=?", {name}).toInt();
}

QString noticeRow(int id)
{
    return QueryFirstValue("select FCaption||'|'||fbegdate||'|'||fenddate||'|'||FContent||'|'||fcreateman||'|'||fcreatedate||'|'||FValid "
                           "from cq_gg where FItemID=?", {id});
}

QString addressees(int id)
{
    return QueryFirstValue("select group_concat(FUserID||':'||fhide, ',') from (select * from cq_gg_user where FItemID=? order by rowid)", {id});
}

int save(const QString &caption, const QList<int> &to = {}, bool valid = true)
{
    int id = 0;
    return SaveNotice(true, id, caption, "内容", valid, to).ok ? id : -1;
}

} // namespace

class TestNoticeStore : public QObject {
    Q_OBJECT
private slots:
    void newAndEdited();
    void listModes();
    void failedEditLeavesNoticeWhole();
    void board();
    void caption();
};

void TestNoticeStore::newAndEdited()
{
    TestEnv env;
    SetFixedNow(QDateTime(QDate(2024, 2, 28), QTime(9, 0)));
    int id = 0;
    QVERIFY(!SaveNotice(true, id, "  ", "x", true, {}).ok);
    QCOMPARE(env.messages.last(), QString("必须输入【标题】！"));
    QCOMPARE(CountRows("cq_gg", "FItemID"), 0);

    // nobody chosen: every user; begins today and ends two days later
    QVERIFY(SaveNotice(true, id, " 放假通知 ", " 五一放假三天\n请安排好 ", true, {}).ok);
    QCOMPARE(id, 1);
    QCOMPARE(noticeRow(id), QString("放假通知|2024-02-28|2024-03-01|五一放假三天\n请安排好|admin|2024-02-28|1"));
    QCOMPARE(addressees(id), QString("0:0"));

    const int li = addUser("李四");
    const int wang = addUser("王五");
    SetFixedNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    SysParas.UserName = "王五";
    QVERIFY(SaveNotice(false, id, "放假通知(改)", "改", false, {wang, li}).ok);
    QCOMPARE(id, 1);
    QCOMPARE(noticeRow(id), QString("放假通知(改)|2024-02-28|2024-03-01|改|王五|2024-03-10|0"));
    QCOMPARE(addressees(id), QString("%1:0,%2:0").arg(wang).arg(li));
    QCOMPARE(CountRows("cq_gg", "FItemID"), 1);
    QCOMPARE(save("第二条"), 2);

    const TNotice n = ReadNotice(1);
    QVERIFY(n.found);
    QVERIFY(!n.valid);
    QCOMPARE(n.addressees, QList<int>({wang, li}));
    SetFixedNow({});
}

void TestNoticeStore::listModes()
{
    TestEnv env;
    const int li = addUser("李四");
    const int wang = addUser("王五");
    const int gone = addUser("离职", 0);
    QCOMPARE(save("全体"), 1);
    QCOMPARE(save("两人", {li, wang}, false), 2);
    QCOMPARE(save("删掉的用户", {gone, li}), 3);
    Data().Exec("delete from cq_user where FUserID=?", {gone});

    auto captions = [](TNoticeMode m) {
        QStringList out;
        for (const TNoticeRow &r : LoadNoticeRows(m))
            out << r.FCaption + "=" + r.addressees;
        return out;
    };
    QCOMPARE(captions(TNoticeMode::All), QStringList({"全体=[所有用户]", "两人=李四,王五", "删掉的用户=,李四"}));
    QCOMPARE(captions(TNoticeMode::Valid), QStringList({"全体=[所有用户]", "删掉的用户=,李四"}));
    QCOMPARE(captions(TNoticeMode::Withdrawn), QStringList({"两人=李四,王五"}));

    // only valid users can be chosen
    QStringList users;
    for (const TNoticeUser &u : NoticeUsers())
        users << u.name;
    QCOMPARE(users, QStringList({"admin", "李四", "王五"}));

    DeleteNotice(2);
    QCOMPARE(CountRows("cq_gg", "FItemID", "where FItemID=2"), 0);
    QCOMPARE(CountRows("cq_gg_user", "FItemID", "where FItemID=2"), 0);
    QCOMPARE(CountRows("cq_gg_user", "FItemID"), 3);
}

// An edit deletes and inserts rows; when a statement fails on the way, the notice stays as it
// was, its addressees too.
void TestNoticeStore::failedEditLeavesNoticeWhole()
{
    TestEnv env;
    const int li = addUser("李四");
    QCOMPARE(save("原标题", {li}), 1);
    const QString before = noticeRow(1) + "#" + addressees(1);
    Data().Exec("create trigger refuse_addressee before insert on cq_gg_user begin select raise(abort, 'refused'); end");
    int id = 1;
    QVERIFY_THROWS_EXCEPTION(DbError, SaveNotice(false, id, "新标题", "新内容", true, {}));
    QCOMPARE(noticeRow(1) + "#" + addressees(1), before);
    QVERIFY_THROWS_EXCEPTION(DbError, save("新的"));
    QCOMPARE(CountRows("cq_gg", "FItemID"), 1);
    QCOMPARE(Data().TransactionDepth(), 0);
}

void TestNoticeStore::board()
{
    TestEnv env;
    const int li = addUser("李四");
    const int wang = addUser("王五");
    // nothing for the user: the board stays empty
    TBoardStep s = NextBoardNotice(li, 0);
    QCOMPARE(s.itemId, 0);
    QCOMPARE(s.position, 0);

    // one notice: shown at every call, position back to 0
    QCOMPARE(save("一", {li}), 1);
    for (int i = 0; i < 2; ++i) {
        s = NextBoardNotice(li, s.position);
        QCOMPARE(s.itemId, 1);
        QCOMPARE(s.caption, QString("一"));
        QCOMPARE(s.content, QString("内容"));
        QCOMPARE(s.position, 0);
    }

    // notices 9, 7, 4 for 李四 among others: 9, 7, 4, then 9 again
    Data().Exec("delete from cq_gg");
    Data().Exec("delete from cq_gg_user");
    auto put = [](int id, int user, int valid = 1, int hide = 0) {
        Data().Exec("insert or ignore into cq_gg (FItemID, FCaption, FContent, FValid) values (?, ?, ?, ?)",
                    {id, QString("标题%1").arg(id), QString("内容%1").arg(id), valid});
        Data().Exec("insert into cq_gg_user (FItemID, FUserID, fhide) values (?, ?, ?)", {id, user, hide});
    };
    put(9, 0);
    put(9, li); // addressed twice: shown once
    put(8, wang);
    put(7, li);
    put(6, 0, 0); // withdrawn
    put(5, li, 1, 1); // hidden
    put(4, 0);
    QList<int> shown;
    int position = 0;
    for (int i = 0; i < 4; ++i) {
        s = NextBoardNotice(li, position);
        shown << s.itemId;
        position = s.position;
    }
    QCOMPARE(shown, QList<int>({9, 7, 4, 9}));
    QCOMPARE(NextBoardNotice(li, 7).caption, QString("标题4"));
    QCOMPARE(NextBoardNotice(wang, 0).itemId, 9);
    QCOMPARE(NextBoardNotice(wang, 9).itemId, 8);
}

// The title the notice window logs.
void TestNoticeStore::caption()
{
    TestEnv env;
    const int id = save("停电通知");
    QCOMPARE(NoticeCaption(id), QString("停电通知"));
    QCOMPARE(NoticeCaption(id + 1), QString());
}

QTEST_GUILESS_MAIN(TestNoticeStore)
#include "tst_noticestore.moc"
