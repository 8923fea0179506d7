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

        // Only exactly "1" is an administrator.
        for (const char *flag : {" 1", "1 ", "-1", "", "true"}) {
            signInAs("7", flag);
            QVERIFY2(!HasPermission(0), flag);
        }

        // No signed-in user id: refused, not a malformed statement.
        signInAs("", "0");
        QVERIFY(!HasPermission(110211));
        signInAs("7 or 1=1", "0");
        QVERIFY(!HasPermission(110211));
    }

    // The handler's check: a refusal says so; a check the database could not answer shows
    // its error alone, never a refusal as well.
    void checkForAHandler()
    {
        test::TestEnv env;
        Data().Exec("delete from cq_UserPermission");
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
