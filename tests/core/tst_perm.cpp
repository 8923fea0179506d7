#include "TestEnv.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include <QRegularExpression>
#include <QtTest>

using namespace norix;

class TestPerm : public QObject {
    Q_OBJECT

    void signInAs(const QString &userId, const QString &ifAdmin, const QString &name = "clerk")
    {
        SysParas.UserID = userId;
        SysParas.IfAdmin = ifAdmin;
        SysParas.UserName = name;
    }

private slots:
    void permissions()
    {
        test::TestEnv env;
        Data().Exec("delete from cq_UserPermission");
        Data().Exec("insert into cq_user (FUserID, FUserName, FValid, FIfAdmin) values (7, 'clerk', 1, 0), (8, 'other', 1, 0)");

        // An administrator passes every id, 0 included, with no grant at all.
        signInAs("1", "1");
        for (int id : {0, 110210, 110211, 999999})
            QVERIFY(HasPermission(id));

        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (7, 110210), (8, 110211)");
        signInAs("7", "0");
        QVERIFY(HasPermission(110210));
        QVERIFY(!HasPermission(110211)); // another user's grant
        QVERIFY(!HasPermission(0));

        // A grant changed by an administrator acts at the next check.
        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (7, 110211)");
        QVERIFY(HasPermission(110211));
        Data().Exec("delete from cq_UserPermission where FUserID=7 and FPermissionID=110210");
        QVERIFY(!HasPermission(110210));

        // The user's row decides, not what was read at sign-in.
        for (const char *flag : {"1", " 1", "", "true"}) {
            signInAs("7", flag);
            QVERIFY2(!HasPermission(0), flag);
        }

        // No signed-in user id: refused, not a malformed statement.
        signInAs("", "0");
        QVERIFY(!HasPermission(110211));
        signInAs("7 or 1=1", "0");
        QVERIFY(!HasPermission(110211));
    }

    // An administrator deleted, made invalid or made an ordinary user by another
    // workstation loses his rights at the next check; one made administrator gains them.
    void rightsFollowTheUsersRow()
    {
        test::TestEnv env;
        Data().Exec("delete from cq_UserPermission");
        Data().Exec("insert into cq_user (FUserID, FUserName, FValid, FIfAdmin) values (7, 'boss', 1, 1)");
        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (7, 110210)");
        signInAs("7", "1", "boss");
        QVERIFY(HasPermission(0));
        QVERIFY(HasPermission(110211));
        Data().Exec("update cq_user set FIfAdmin=0 where FUserID=7");
        QVERIFY(!HasPermission(0));
        QVERIFY(!HasPermission(110211));
        QVERIFY(HasPermission(110210)); // now an ordinary user with his grants
        Data().Exec("update cq_user set FIfAdmin=1, FValid=0 where FUserID=7");
        QVERIFY(!HasPermission(0));
        QVERIFY(!HasPermission(110210));
        Data().Exec("update cq_user set FValid=1 where FUserID=7");
        QVERIFY(HasPermission(0));
        Data().Exec("delete from cq_user where FUserID=7");
        QVERIFY(!HasPermission(0));
        QVERIFY(!HasPermission(110210));
        QVERIFY(!CheckPermission(0));
        QCOMPARE(env.messages.last(), kNoPermissionText);
        // An ordinary user made administrator meanwhile has every right.
        signInAs("1", "0", "admin");
        QVERIFY(HasPermission(0));
    }

    // The handler's check: a refusal says so; a check the database could not answer shows
    // its error alone, never a refusal as well.
    void checkForAHandler()
    {
        test::TestEnv env;
        Data().Exec("delete from cq_UserPermission");
        Data().Exec("insert into cq_user (FUserID, FUserName, FValid, FIfAdmin) values (7, 'clerk', 1, 0)");
        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (7, 110210)");
        signInAs("7", "0");
        QVERIFY(CheckPermission(110210));
        QVERIFY(env.messages.all.isEmpty());
        QVERIFY(!CheckPermission(110211));
        QCOMPARE(env.messages.texts(), QStringList{kNoPermissionText});

        env.messages.all.clear();
        Data().Exec("drop table cq_UserPermission");
        QVERIFY(!CheckPermission(110210));
        QCOMPARE(env.messages.all.size(), 1);
        QVERIFY(env.messages.last() != kNoPermissionText);
        QCOMPARE(env.messages.all.last().icon, int(MsgError));
    }

    void logRows()
    {
        test::TestEnv env;
        Data().Exec("delete from piOperation");
        signInAs("7", "0", " 张三 ");
        LogOperation("  开送货单 ", "进入功能 ", "  XS-001  ");
        LogOperation("销售(送货)单", "保存", "客户's \"单\"");
        LogOperation("操作日志", "进入功能");

        QSqlQuery q = Data().Exec("select FUserName, FModule, FFunction, FMemo, FDateTime from piOperation order by FItemID");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral(" 张三 ")); // the user name as it is
        QCOMPARE(q.value(1).toString(), QStringLiteral("开送货单"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("进入功能"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("XS-001"));
        // the database fills the time
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(q.value(4).toString()).hasMatch());
        QVERIFY(q.next());
        QCOMPARE(q.value(3).toString(), QStringLiteral("客户's \"单\"")); // quotes stored as they are
        QVERIFY(q.next());
        QCOMPARE(q.value(3).toString(), QString());
        QVERIFY(!q.next());
        // A row without a memo, or with a blank one, stores an empty text, never NULL (the log
        // viewer's text filters would drop it).
        LogOperation("操作日志", "进入功能", "   ");
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FMemo is null or FModule is null"
                                 " or FFunction is null or FUserName is null"),
                 QStringLiteral("0"));
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FMemo=''"), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestPerm)
#include "tst_perm.moc"
