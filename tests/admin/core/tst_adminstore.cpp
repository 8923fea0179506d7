// Users, grants, passwords, parameters, print texts, bill kinds, the operation log and data
// clearing, without any widget.
#include "TestEnv.h"
#include "admin/core/DataClearing.h"
#include "admin/core/OperationLogStore.h"
#include "admin/core/SettingStore.h"
#include "admin/core/UserStore.h"
#include "core/Password.h"
#include "core/md5.h"
#include "core/uniFunction.h"
#include "core/uniFunctionIni.h"
#include "core/uniLoginCheck.h"
#include "platform/Messages.h"
#include "platform/ProgramLog.h"
#include <QtTest>
#include <sodium.h>

using namespace norix;

namespace {

// Reads the password column itself, so a test can tell whether a sign-in or a change rewrote the
// stored value or left it alone.
QString Stored(const QString &name)
{
    return LookupField(QStringLiteral("cq_user"), QStringLiteral("FPassword"), QStringLiteral("where FUserName=?"), {name});
}

// The id stays a text because the user functions take it so; tests that bind it to an integer
// column convert it themselves.
QString UserId(const QString &name)
{
    return LookupField(QStringLiteral("cq_user"), QStringLiteral("FUserID"), QStringLiteral("where FUserName=?"), {name});
}

// The condition is joined to the statement as it stands, without bound values, so callers pass
// finished SQL; an empty one counts the whole table.
int Count(const QString &table, const QString &where = {})
{
    return QueryFirstValue(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)).toInt();
}

// Puts a user into the session record without a password check. The four fields are read from the
// user's row at this moment, so later changes to that row do not reach SysParas until this runs
// again; administrationNeedsAnAdministratorNow builds on that.
void SignInAs(const QString &name)
{
    SysParas.UserName = name;
    SysParas.UserID = UserId(name);
    SysParas.IfAdmin = LookupField(QStringLiteral("cq_user"), QStringLiteral("FIfAdmin"), QStringLiteral("where FUserName=?"), {name});
    SysParas.Password = Stored(name);
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the test of the
// same name. Message boxes are replaced by env->messages: a test puts the replies to coming
// questions into answers and afterwards reads what was shown through last(), texts() or all.
class TestAdminStore : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    // Qt Test runs this before every test and every data row, so users, ids and row counts start
    // afresh each time.
    void init() { env = std::make_unique<test::TestEnv>(); }
    // The old environment goes here because the assignment in init would construct the new one
    // while the old still existed.
    void cleanup() { env.reset(); }

    // Known answers for PBKDF2 with HMAC-SHA-256, which tie the derivation to the standard instead
    // of to its own earlier results.
    void pbkdf2Vectors_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("key");
        // One iteration is the bare first HMAC, two adds the first round folded in by exclusive
        // or, and 4096 exercises the loop. An error of one in the round count therefore shows in
        // these rows.
        QTest::newRow("c=1") << QByteArray("password") << QByteArray("salt") << 1
                             << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("c=2") << QByteArray("password") << QByteArray("salt") << 2
                             << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096
                                << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        // RFC 7914, section 11: two blocks.
        QTest::newRow("rfc7914") << QByteArray("passwd") << QByteArray("salt") << 1
                                 << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    }
    void pbkdf2Vectors()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, key);
        // The expected key is in hex, two digits to a byte, so its length also sets the length
        // asked for: 64 digits ask for 32 bytes, the 128 digits of the two-block row for 64.
        QCOMPARE(Pbkdf2HmacSha256(password, salt, iterations, int(key.size() / 2)).toHex(), key);
    }

    // Covers the stored forms a password can have and the three results of MatchPassword: Current
    // for today's form, Outdated for a right password in a form to be replaced, None for anything
    // that does not match or is refused.
    void storedFormIsSaltedAndMarked()
    {
        const QString a = MakePasswordHash(QStringLiteral("secret"));
        const QString b = MakePasswordHash(QStringLiteral("secret"));
        QVERIFY2(a.startsWith(QStringLiteral("$argon2id$")), qPrintable(a));
        QVERIFY(IsStrongPasswordHash(a));
        QVERIFY(a != b); // salted
        QCOMPARE(MatchPassword(QStringLiteral("secret"), a), PasswordMatch::Current);
        // One rule for every password: blanks at its ends do not count.
        QCOMPARE(MatchPassword(QStringLiteral(" secret "), a), PasswordMatch::Current);
        // The stored side is trimmed as well as the typed one, tabs included, so it does not
        // matter on which side the blanks were.
        QCOMPARE(MatchPassword(QStringLiteral("secret"), MakePasswordHash(QStringLiteral(" secret\t"))), PasswordMatch::Current);
        // A blank inside the password does count; trimming touches the ends alone.
        QCOMPARE(MatchPassword(QStringLiteral("sec ret"), a), PasswordMatch::None);
        // A password outside ASCII must come through the conversion to bytes the same way when it
        // is stored and when it is checked.
        QCOMPARE(MatchPassword(QStringLiteral("密码"), MakePasswordHash(QStringLiteral("密码"))), PasswordMatch::Current);
        // The older forms: PBKDF2 (salt "salt", 2 iterations) verifies the whole password
        // and asks to be replaced; the older digest covers half of it and matches nothing.
        const QString pbkdf2 = QStringLiteral("pbkdf2-sha256$2$") + QString::fromLatin1(QByteArray("salt").toHex()) +
                               QStringLiteral("$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        // The key is the one of the c=2 row above, so the right password matches here without a
        // derivation by the test itself.
        QCOMPARE(MatchPassword(QStringLiteral("password"), pbkdf2), PasswordMatch::Outdated);
        QCOMPARE(MatchPassword(QStringLiteral("passwort"), pbkdf2), PasswordMatch::None);
        // Even the right password gets None against the older digest, and so does secXYZ, which
        // shares just the first half, sec.
        QCOMPARE(MatchPassword(QStringLiteral("secret"), PasswordDigest(QStringLiteral("secret"))), PasswordMatch::None);
        QCOMPARE(MatchPassword(QStringLiteral("secXYZ"), PasswordDigest(QStringLiteral("secret"))), PasswordMatch::None);
        // The older digest is still recognised as such, which lets the login explain the refusal;
        // today's form must not be taken for it.
        QVERIFY(IsOlderPasswordDigest(PasswordDigest(QStringLiteral("secret"))));
        QVERIFY(!IsOlderPasswordDigest(a));
        // Argon2id of other limits verifies and is replaced.
        char light[crypto_pwhash_STRBYTES];
        // The call returns 0 on success and fails when the memory cannot be had; without this test
        // the next line would compare against an unfilled buffer.
        QCOMPARE(crypto_pwhash_str(light, "secret", 6, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
        QCOMPARE(MatchPassword(QStringLiteral("secret"), QString::fromLatin1(light)), PasswordMatch::Outdated);
        // A stored cost above the program's own is refused before it is spent: more memory
        // (even with less time), or more work.
        char heavy[crypto_pwhash_STRBYTES];
        // One pass over twice the interactive memory: the time is low, so the refusal can come
        // from the memory limit alone.
        QCOMPARE(crypto_pwhash_str(heavy, "secret", 6, 1, 2 * crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
        QCOMPARE(MatchPassword(QStringLiteral("secret"), QString::fromLatin1(heavy)), PasswordMatch::None);
        // Here the memory is at the interactive limit and the passes are one above it, so the
        // other limit is tested alone. The hash is right for the password, which means that None
        // shows a refusal and not a mismatch.
        QCOMPARE(crypto_pwhash_str(heavy, "secret", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1, crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
        QCOMPARE(MatchPassword(QStringLiteral("secret"), QString::fromLatin1(heavy)), PasswordMatch::None);
        // Stored values that cannot be read: no text, a count that is not a number, no known mark,
        // and the Argon2 mark with a broken or absent rest. They are checked with an empty
        // password, so that none of them passes for a cleared one.
        for (const QString &bad : {QString(), QStringLiteral("pbkdf2-sha256$x$00$00"), QStringLiteral("plain"),
                                   QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$broken"), QStringLiteral("$argon2id$")})
            QVERIFY(!CheckPassword(QString(), bad));
    }

    // The older strong form is checked at the program's own costs only (it wrote 120,000
    // iterations and a key of 32 bytes): a string asking for more is refused before anything
    // is derived, so that even the right password does not match it (a derivation would), and
    // the refusal is logged with the string's head.
    void pbkdf2CostsBounded()
    {
        const QByteArray salt("salt");
        // Builds a correct stored value for the password at the costs given: mark, iterations,
        // salt in hex and key in hex, joined by dollar signs. As the key is right, a None below
        // comes from the cost check.
        const auto stored = [&](int iterations, int keyBytes) {
            return QStringLiteral("pbkdf2-sha256$%1$").arg(iterations) + QString::fromLatin1(salt.toHex()) +
                   QLatin1Char('$') + QString::fromLatin1(Pbkdf2HmacSha256("password", salt, iterations, keyBytes).toHex());
        };
        // Exactly at both limits the value still verifies, so the limits are inclusive.
        QCOMPARE(MatchPassword(QStringLiteral("password"), stored(120000, 32)), PasswordMatch::Outdated);
        // One iteration over the limit, with the key length still allowed.
        QCOMPARE(MatchPassword(QStringLiteral("password"), stored(120001, 32)), PasswordMatch::None);
        // One byte over the key limit, with just 2 iterations, so the length is refused on its own
        // account.
        QCOMPARE(MatchPassword(QStringLiteral("password"), stored(2, 33)), PasswordMatch::None);
        // Ten million iterations: one wrong sign-in would take seconds.
        const QString heavy = QStringLiteral("pbkdf2-sha256$10000000$") + QString::fromLatin1(salt.toHex()) +
                              QStringLiteral("$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QCOMPARE(MatchPassword(QStringLiteral("wrong"), heavy), PasswordMatch::None);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // Three refusals were logged: 120001 iterations, the key of 33 bytes and the ten million.
        // The accepted value at the limits left no such line.
        QCOMPARE(logged.count(QStringLiteral("密码的存储值要求的计算量超过本程序的上限，没有核对：")), 3);
        // The line break right after the iteration count shows that the logged head ends there,
        // before the salt and the key.
        QVERIFY2(logged.contains(QStringLiteral("pbkdf2-sha256$10000000\n")), qPrintable(logged));
        // The salt must not reach the log, which is a plain file.
        QVERIFY(!logged.contains(QString::fromLatin1(salt.toHex())));
    }

    // Takes a new user through creation, sign-in, wrong passwords and disabling.
    void newUserSignsInWithItsPasswordOnly()
    {
        // The name and the first password carry blanks at their ends. The user is found below
        // under the trimmed name, and the two passwords count as equal although just one of them
        // has blanks.
        QVERIFY(AddUser(QStringLiteral("007"), QStringLiteral(" 张三 "), QStringLiteral(" abcdef "), QStringLiteral("abcdef"),
                        kUserTypeText, QStringLiteral("仓管"), true).ok);
        QVERIFY(IsStrongPasswordHash(Stored(QStringLiteral("张三"))));
        QVERIFY(FindLoginUser(QStringLiteral("张三"), QStringLiteral("abcdef")));
        // The written digest read only the first half of a password: abcxyz would have passed.
        for (const char *wrong : {"abcxyz", "abc", "", "abcdefg", "ABCDEF"})
            QVERIFY2(!FindLoginUser(QStringLiteral("张三"), QString::fromUtf8(wrong)), wrong);
        // A disabled user is refused.
        env->messages.answers = {true};
        // The question is answered with Yes, queued just above, so the user really is disabled.
        QVERIFY(SetUserValid(UserId(QStringLiteral("张三")), QStringLiteral("张三"), false));
        // The password is still the right one, so the refusal comes from the valid flag.
        QVERIFY(!FindLoginUser(QStringLiteral("张三"), QStringLiteral("abcdef")));
    }

    // The older digest of the empty password comes from the empty text alone: it is a cleared
    // password. The empty text signs in (blanks do not count), the cleared form of today takes
    // its place and a new password is asked; nothing else signs in, and a later sign-in with
    // the empty text asks no more.
    void olderEmptyDigestIsCleared()
    {
        // The digest is tried in both letter cases, since hex digits may have been stored either
        // way.
        for (const QString &digest : {PasswordDigest(QString()), PasswordDigest(QString()).toUpper()}) {
            // The second round needs the row as new: the first one ended with the digest replaced
            // by today's form.
            Data().Exec(QStringLiteral("delete from cq_user where FUserName='赵六'"));
            Data().Exec(QStringLiteral("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('赵六', ?, 1, 1)"),
                        {digest});
            for (const char *guess : {"a", "0", " x ", "d41d8cd98f00b204e9800998ecf8427e"}) {
                QVERIFY2(!FindLoginUser(QStringLiteral("赵六"), QString::fromUtf8(guess)), guess);
                QVERIFY2(!HasOlderPasswordDigest(QStringLiteral("赵六"), QString::fromUtf8(guess)), guess);
            }
            // The failed guesses must not rewrite the stored value; otherwise the sign-in that
            // follows would no longer test the older digest.
            QCOMPARE(Stored(QStringLiteral("赵六")), digest);
            const auto user = FindLoginUser(QStringLiteral("赵六"), QStringLiteral("  "));
            QVERIFY(user);
            QVERIFY(user->askNewPassword);
            QCOMPARE(user->FIfAdmin, QStringLiteral("1"));
            // The returned record carries the value as replaced, not the digest read at the start,
            // so the caller's copy agrees with the table.
            QCOMPARE(user->FPassword, Stored(QStringLiteral("赵六")));
            QCOMPARE(MatchPassword(QString(), user->FPassword), PasswordMatch::Current);
            const auto again = FindLoginUser(QStringLiteral("赵六"), QString());
            QVERIFY(again);
            // The new-password request hangs on the older digest, which the first sign-in
            // replaced, so it does not come back.
            QVERIFY(!again->askNewPassword);
            QVERIFY(!FindLoginUser(QStringLiteral("赵六"), QStringLiteral("a")));
        }
    }

    // The operation log's user list: every user's name once, ascending (letter case ignored).
    void userNames()
    {
        // The names mix letter cases and scripts: by character code the capital of Qian would sort
        // before every lower-case name, which the expected order does not allow.
        for (const char *name : {"zhao", "Qian", "孙"})
            QVERIFY(AddUser({}, QString::fromUtf8(name), QStringLiteral("abcdef"), QStringLiteral("abcdef"), kUserTypeText, {}, true)
                        .ok);
        QStringList expected;
        // The expected list is taken from LoadUsers, so the users the environment comes with are
        // included without being named here.
        for (const TUserRow &u : LoadUsers())
            expected << u.FUserName;
        expected.sort(Qt::CaseInsensitive); // the column compares without letter case
        QVERIFY(expected.contains(QStringLiteral("孙")));
        QCOMPARE(UserNames(), expected);
    }

    // A digest of the older kind signs in no more (it would let in a text right only in its
    // first half) and stays as it is until an administrator clears it. An older strong form
    // (PBKDF2) proves the whole password and gives way to today's form.
    void olderFormsSignIn()
    {
        // The digest goes straight into the table because AddUser writes today's form.
        const QString digest = PasswordDigest(QStringLiteral("abcdef"));
        Data().Exec(QStringLiteral("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('李四', ?, 1, 0)"),
                    {digest});
        QVERIFY(!FindLoginUser(QStringLiteral("李四"), QStringLiteral("zzzzzz")));
        for (const char *typed : {"abcdef", "abcxyz", "abc"}) {
            QVERIFY2(!FindLoginUser(QStringLiteral("李四"), QString::fromUtf8(typed)), typed);
            // A refused sign-in leaves the digest in place, whether the typed text was right,
            // right in its first half or too short.
            QCOMPARE(Stored(QStringLiteral("李四")), digest);
        }
        // The login says what to do only to the one who typed a password the digest holds (it
        // holds the first half: abcxyz too).
        QVERIFY(HasOlderPasswordDigest(QStringLiteral(" 李四 "), QStringLiteral(" abcdef ")));
        QVERIFY(HasOlderPasswordDigest(QStringLiteral("李四"), QStringLiteral("abcxyz")));
        // None of these agrees with the digest's half: a different first half, a shorter text, no
        // text and other letter case. The last shows that passwords are compared with their case.
        for (const char *typed : {"xyzdef", "abc", "", "ABCDEF"})
            QVERIFY2(!HasOlderPasswordDigest(QStringLiteral("李四"), QString::fromUtf8(typed)), typed);
        // This user's stored password is not an older digest, so the hint stays away even for the
        // right password.
        QVERIFY(!HasOlderPasswordDigest(QStringLiteral("admin"), QString()));
        env->messages.answers = {true};
        QVERIFY(ClearUserPassword(UserId(QStringLiteral("李四")), QStringLiteral("李四")));
        // After the clearing the user signs in without a password, and the next line shows that
        // the hint is gone along with the digest.
        QVERIFY(FindLoginUser(QStringLiteral("李四"), QString()));
        QVERIFY(!HasOlderPasswordDigest(QStringLiteral("李四"), QStringLiteral("abcdef")));

        // The same iterations, salt and key as the c=2 row, so the password is known without
        // deriving anything here.
        const QString pbkdf2 = QStringLiteral("pbkdf2-sha256$2$") + QString::fromLatin1(QByteArray("salt").toHex()) +
                               QStringLiteral("$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        Data().Exec(QStringLiteral("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('王五', ?, 1, 0)"),
                    {pbkdf2});
        QVERIFY(!FindLoginUser(QStringLiteral("王五"), QStringLiteral("passwort")));
        // A wrong password does not trigger the change to today's form; the right one, two lines
        // on, does.
        QCOMPARE(Stored(QStringLiteral("王五")), pbkdf2);
        const auto user = FindLoginUser(QStringLiteral("王五"), QStringLiteral("password"));
        QVERIFY(user);
        QVERIFY(IsStrongPasswordHash(Stored(QStringLiteral("王五"))));
        // As with the cleared digest, the record handed back must hold the rewritten value:
        // ChangeOwnPassword keeps its own copy in SysParas.Password.
        QCOMPARE(user->FPassword, Stored(QStringLiteral("王五")));
        QCOMPARE(MatchPassword(QStringLiteral("password"), user->FPassword), PasswordMatch::Current);
        // The shipped administrator holds today's form of the empty password.
        QCOMPARE(MatchPassword(QString(), Stored(QStringLiteral("admin"))), PasswordMatch::Current);
        QVERIFY(FindLoginUser(QStringLiteral("admin"), QString()));
    }

    // Each row breaks one rule and keeps to the others, so its message can come from that rule
    // alone. The focus column names the control to which the user is sent back.
    void newUserChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw2");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << " " << "pw" << kUserTypeText << "必须输入用户名称！" << "edusername";
        // The name is usable and the passwords agree, so the empty type is what is refused.
        QTest::newRow("no type") << "王五" << "pw" << "" << "必须输入用户类型！" << "cbtype";
        // The test passes pw as the first password in every row; pw2 here is the repetition that
        // differs.
        QTest::newRow("passwords differ") << "王五" << "pw2" << kUserTypeText << "两次输入的密码不相同，请重新输入。" << "edpw1";
        // The name differs from the existing administrator's in letter case alone and still counts
        // as used.
        QTest::newRow("name used, other case") << "ADMIN" << "pw" << kUserTypeText << "【用户名称】已经使用，请重新输入！" << "edusername";
    }
    void newUserChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, pw2);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The count before the attempt is compared at the end: a refused user must leave no row
        // behind.
        const int users = Count(QStringLiteral("cq_user"));
        const TAdminCheck r = AddUser(QString(), name, QStringLiteral("pw"), pw2, type, QString(), true);
        QVERIFY(!r.ok);
        QCOMPARE(r.focus, focus);
        QCOMPARE(env->messages.last(), message);
        QCOMPARE(Count(QStringLiteral("cq_user")), users);
    }

    // Goes through the refusals in turn, changing the session name or the user's name so that a
    // different rule answers each time, and ends with an ordinary deletion.
    void deletionAndFlagsProtectAdministrators()
    {
        QVERIFY(AddUser({}, QStringLiteral("clerk"), {}, {}, kUserTypeText, {}, true).ok);
        const QString clerk = UserId(QStringLiteral("clerk"));
        // A grant is added so that the deletion at the end has something to remove besides the
        // user's row.
        Data().Exec(QStringLiteral("insert into cq_UserPermission (FUserID, FPermissionID) values (?, 110210)"), {clerk.toInt()});
        SysParas.UserName = QStringLiteral("admin");
        // The session name and the name passed differ in letter case, so the comparison with the
        // signed-in user ignores case.
        QVERIFY(!DeleteUser(QStringLiteral("1"), QStringLiteral("Admin")));
        QCOMPARE(env->messages.last(), QStringLiteral("当前登录用户不能删除！"));
        SysParas.UserName = QStringLiteral("boss");
        // With another name in the session the own-user rule no longer applies, and the rule on
        // the admin name answers.
        QVERIFY(!DeleteUser(QStringLiteral("1"), QStringLiteral("Admin")));
        QCOMPARE(env->messages.last(), QStringLiteral("admin用户不能删除！"));
        // The flag has its own message: admin can be neither deleted nor disabled.
        QVERIFY(!SetUserValid(QStringLiteral("1"), QStringLiteral("admin"), false));
        QCOMPARE(env->messages.last(), QStringLiteral("admin不允许进行此设置！"));

        // The last valid administrator stays, whatever his name.
        Data().Exec(QStringLiteral("update cq_user set FUserName='chief' where FUserID=1"));
        // After the renaming above neither the own-user rule nor the admin name can refuse; what
        // is left is that user 1 is the last valid administrator.
        QVERIFY(!DeleteUser(QStringLiteral("1"), QStringLiteral("chief")));
        QVERIFY(!SetUserValid(QStringLiteral("1"), QStringLiteral("chief"), false));
        // Both refusals left the row in place and valid.
        QCOMPARE(Count(QStringLiteral("cq_user"), QStringLiteral("FUserID=1 and FValid=1")), 1);

        // No deletes the clerk only after Yes, with his grants.
        env->messages.answers = {false};
        // The reply is No, so the user must still be there for the next call, which answers Yes.
        QVERIFY(!DeleteUser(clerk, QStringLiteral("clerk")));
        env->messages.answers = {true};
        QVERIFY(DeleteUser(clerk, QStringLiteral("clerk")));
        QCOMPARE(env->messages.all.last().text, QStringLiteral("确实要删除用户【clerk】吗？"));
        QCOMPARE(Count(QStringLiteral("cq_user"), QStringLiteral("FUserID=") + clerk), 0);
        // The grants go with the user; left behind, they would belong to an id without a user.
        QCOMPARE(Count(QStringLiteral("cq_UserPermission"), QStringLiteral("FUserID=") + clerk), 0);
    }

    // An administrator made an ordinary user, made invalid or deleted by another
    // workstation can no longer run the administration from a window he kept open.
    void administrationNeedsAnAdministratorNow()
    {
        QVERIFY(AddUser({}, QStringLiteral("boss"), {}, {}, kAdminTypeText, {}, true).ok);
        QVERIFY(AddUser({}, QStringLiteral("clerk"), QStringLiteral("pw"), QStringLiteral("pw"), kUserTypeText, {}, true).ok);
        const QString clerk = UserId(QStringLiteral("clerk"));
        // From here on SysParas describes an administrator, and the changes below alter the table
        // and not this record. A check that relied on SysParas.IfAdmin would let all four calls
        // through.
        SignInAs(QStringLiteral("boss"));
        // The deletion stands last because the update at the top of the loop restores the flags of
        // a row but cannot bring back a deleted one.
        for (const char *change : {"update cq_user set FIfAdmin=0 where FUserName='boss'",
                                   "update cq_user set FValid=0 where FUserName='boss'",
                                   "delete from cq_user where FUserName='boss'"}) {
            // Restores both flags, so each change is tested alone; the valid flag would otherwise
            // still be tested on a user whose administrator flag was already gone.
            Data().Exec(QStringLiteral("update cq_user set FIfAdmin=1, FValid=1 where FUserName='boss'"));
            Data().Exec(QString::fromLatin1(change));
            env->messages.all.clear();
            // Every question would be answered with Yes, so a call that got as far as asking would
            // also act. The replies cannot be the reason for a refusal.
            env->messages.answers = {true, true, true, true};
            QVERIFY(!DeleteUser(clerk, QStringLiteral("clerk")));
            QVERIFY(!ClearUserPassword(clerk, QStringLiteral("clerk")));
            QVERIFY(!SetUserValid(clerk, QStringLiteral("clerk"), false));
            QVERIFY(!AddUser({}, QStringLiteral("mole"), {}, {}, kAdminTypeText, {}, true).ok);
            // Exactly four messages, one for each call and all of them the refusal: no
            // confirmation question was asked before the permission was tested.
            QCOMPARE(env->messages.texts(), QStringList(4, kNoPermissionText));
            // One row is expected: clerk is still there and valid, and the new administrator was
            // not added. Either failure would change the count.
            QCOMPARE(Count(QStringLiteral("cq_user"), QStringLiteral("FUserName in ('clerk', 'mole') and FValid=1")), 1);
            // The password still works, so the clearing did not take place either.
            QVERIFY(FindLoginUser(QStringLiteral("clerk"), QStringLiteral("pw")));
        }
    }

    // Clearing replaces the password by the empty one: the old password is refused afterwards and
    // the empty text signs in.
    void clearedPasswordIsEmpty()
    {
        QVERIFY(AddUser({}, QStringLiteral("clerk"), QStringLiteral("pw"), QStringLiteral("pw"), kUserTypeText, {}, true).ok);
        env->messages.answers = {true};
        QVERIFY(ClearUserPassword(UserId(QStringLiteral("clerk")), QStringLiteral("clerk")));
        QVERIFY(FindLoginUser(QStringLiteral("clerk"), QString()));
        QVERIFY(!FindLoginUser(QStringLiteral("clerk"), QStringLiteral("pw")));
    }

    // Follows grants from the administrator's list to the user's checks. HasPermission is asked
    // right after each save without a new program start, so grants must not be kept from an
    // earlier look.
    void grantsActAtTheNextCheck()
    {
        QVERIFY(AddUser({}, QStringLiteral("clerk"), {}, {}, kUserTypeText, {}, true).ok);
        const QString clerk = UserId(QStringLiteral("clerk"));
        SignInAs(QStringLiteral("clerk"));
        // The administrator grants (at another workstation); the clerk's checks see it.
        const auto saveGrants = [&](const QList<TPermissionItem> &items) {
            // Saving needs an administrator in the session, while the checks that follow are about
            // the clerk; hence the change of user before and after.
            SignInAs(QStringLiteral("admin"));
            SaveGrants(clerk, items);
            SignInAs(QStringLiteral("clerk"));
        };
        QList<TPermissionItem> items = ModulePermissions(QStringLiteral("1102"), clerk);
        QCOMPARE(items.size(), 11);
        // A permission id is the module id followed by two digits for the item: module 1102 and
        // item 10 give 110210.
        QCOMPARE(items.first().FPerssionID, 110210);
        QVERIFY(!HasPermission(110210));
        items[0].granted = true;
        items[1].granted = true;
        saveGrants(items);
        QCOMPARE(env->messages.last(), QStringLiteral("权限分配成功。"));
        // Both items marked in the list are now granted, where the same check was false before the
        // save.
        QVERIFY(HasPermission(110210));
        QVERIFY(HasPermission(110211));
        // Revoking one leaves the other, and the grants of modules not shown.
        Data().Exec(QStringLiteral("insert into cq_UserPermission (FUserID, FPermissionID) values (?, 100010)"), {clerk.toInt()});
        // The list is read again so that its marks come from the table: the first two are granted,
        // the third is not.
        items = ModulePermissions(QStringLiteral("1102"), clerk);
        QVERIFY(items[0].granted && items[1].granted && !items[2].granted);
        items[0].granted = false;
        saveGrants(items);
        QVERIFY(!HasPermission(110210));
        QVERIFY(HasPermission(110211));
        // The grant 100010 belongs to another module than the saved list. SaveGrants must replace
        // the grants of the listed items and leave this one.
        QVERIFY(HasPermission(100010));
        // A group lists its modules; the moved module 1702 among the system group's.
        QVERIFY(GroupModuleIds(10).split(QLatin1Char(',')).contains(QStringLiteral("1702")));
        // A text that is not a plain module id gives an empty list; taken into the statement as it
        // stands, its second half would select the items of every module.
        QVERIFY(ModulePermissions(QStringLiteral("1102 or 1=1"), clerk).isEmpty());
    }

    // The source holds two grants and the target one that the source lacks, so copying can be told
    // apart from adding.
    void permissionCopyReplacesTheTargetsGrants()
    {
        for (const char *n : {"甲", "乙"})
            QVERIFY(AddUser({}, QString::fromUtf8(n), {}, {}, kUserTypeText, {}, true).ok);
        QVERIFY(AddUser({}, QStringLiteral("boss"), {}, {}, kAdminTypeText, {}, true).ok);
        const QString a = UserId(QStringLiteral("甲")), b = UserId(QStringLiteral("乙"));
        Data().Exec(QStringLiteral("insert into cq_UserPermission values (?, 110210), (?, 110211), (?, 130010)"),
                    {a.toInt(), a.toInt(), b.toInt()});
        // The list leaves out the source itself and the administrators, among them the one added
        // above, so a single name remains.
        QCOMPARE(CopyTargets(a), QStringList{QStringLiteral("乙")});
        // Without a target the copy stops at a message, before any question.
        QVERIFY(!CopyPermissions(a, QStringLiteral("甲"), QString()));
        QCOMPARE(env->messages.last(), QStringLiteral("请选择一个用户！"));
        env->messages.answers = {false};
        QVERIFY(!CopyPermissions(a, QStringLiteral("甲"), QStringLiteral("乙")));
        // After No the target still has its single grant.
        QCOMPARE(Count(QStringLiteral("cq_UserPermission"), QStringLiteral("FUserID=") + b), 1);
        env->messages.answers = {true};
        QVERIFY(CopyPermissions(a, QStringLiteral("甲"), QStringLiteral("乙")));
        // The inner query sorts by id, which gives the joined text a fixed order to compare. The
        // target's own 130010 is missing from it: the copy replaces the grants.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FPermissionID) from (select FPermissionID from cq_UserPermission"
                                                " where FUserID=? order by 1)"), {b.toInt()}),
                 QStringLiteral("110210,110211"));
        QCOMPARE(env->messages.last(), QStringLiteral("权限复制成功。"));
    }

    // Shows which entries become permission items and how their ids and names are made.
    void itemGeneratorReplacesAModulesItems()
    {
        // The five entries vary the third value, the name and the last flag. Entry 11 has false as
        // its third value, and entry 14 has the last flag set and no name; those two are to be
        // left out.
        GeneratePermissionItems(1105, QStringLiteral("对账单"),
                                {{10, 1, true, QStringLiteral("查看")}, {11, 2, false, QStringLiteral("编辑")},
                                 {13, 4, true, QString()}, {14, 5, true, QString(), true}, {15, 6, true, QStringLiteral("特"), true}});
        // Ids are the module times 100 plus the entry: 1105 and 10 give 110510. The name joins
        // caption and entry name, so entry 13 ends in a bare hyphen, and entry 15 stays because it
        // has a name. Every row of the module is read, so items left from before would show as
        // well.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FPerssionID || ':' || FName || ':' || FIndex, ';') from"
                                                " (select * from cq_ModulePermission where FModuleID=1105 order by FIndex)")),
                 QStringLiteral("110510:对账单-查看:1;110513:对账单-:4;110515:对账单-特:6"));
    }

    // Changes the signed-in user's password several times in one session, so the stored value and
    // the copy in SysParas have to stay in step.
    void passwordChange()
    {
        QVERIFY(AddUser({}, QStringLiteral("clerk"), QStringLiteral("old"), QStringLiteral("old"), kUserTypeText, {}, true).ok);
        // The session holds the name in another letter case than the table; the change must still
        // find the row.
        SysParas.UserName = QStringLiteral("CLERK");
        SysParas.Password = Stored(QStringLiteral("clerk"));
        // The new password and its repetition agree, so the wrong old password is the one fault,
        // and the focus goes to its box.
        TAdminCheck r = ChangeOwnPassword(QStringLiteral("wrong"), QStringLiteral("new"), QStringLiteral("new"));
        QCOMPARE(r.focus, QStringLiteral("foldpw"));
        QCOMPARE(env->messages.last(), QStringLiteral("原密码有误，请正确输入原来的密码。"));
        // The old password passes with blanks around it, so the check gets as far as the
        // repetition that differs.
        r = ChangeOwnPassword(QStringLiteral(" old "), QStringLiteral("new"), QStringLiteral("new2"));
        QCOMPARE(r.focus, QStringLiteral("edpw1"));
        QCOMPARE(env->messages.last(), QStringLiteral("两次输入的密码不相同，请重新输入。"));
        // Two refused changes have left the stored password as it was.
        QVERIFY(FindLoginUser(QStringLiteral("clerk"), QStringLiteral("old")));
        // Blanks around the new password do not count, here as at the login: it signs in
        // typed either way.
        QVERIFY(ChangeOwnPassword(QStringLiteral(" old "), QStringLiteral("  new pw "), QStringLiteral("new pw")).ok);
        QVERIFY(FindLoginUser(QStringLiteral("clerk"), QStringLiteral("new pw")));
        QVERIFY(FindLoginUser(QStringLiteral("clerk"), QStringLiteral("  new pw ")));
        QVERIFY(!FindLoginUser(QStringLiteral("clerk"), QStringLiteral("old")));
        // A second change in the same run needs the new password.
        QCOMPARE(SysParas.Password, Stored(QStringLiteral("clerk")));
        // The first password no longer counts as the old one: the change renewed SysParas.Password
        // along with the table.
        QVERIFY(!ChangeOwnPassword(QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("x")).ok);
        // An empty new password is allowed here, as it is for a new user.
        QVERIFY(ChangeOwnPassword(QStringLiteral("new pw"), QString(), QString()).ok);
        QVERIFY(FindLoginUser(QStringLiteral("clerk"), QString()));
        // Each change says that it worked.
        QVERIFY(ChangeOwnPassword(QString(), QStringLiteral("y"), QStringLiteral("y")).ok);
        QCOMPARE(env->messages.last(), QStringLiteral("密码修改成功，下次登录请使用新密码。"));
        QCOMPARE(MatchPassword(QStringLiteral("y"), Stored(QStringLiteral("clerk"))), PasswordMatch::Current);
        // A user removed meanwhile: no success, nothing kept as changed.
        Data().Exec(QStringLiteral("delete from cq_user where FUserName='clerk'"));
        // Kept for the comparison at the end: a change that does not reach the table must not
        // renew the session's copy.
        const QString held = SysParas.Password;
        // The old password is right and the repetition agrees, so the refusal can be about the
        // missing row alone.
        QVERIFY(!ChangeOwnPassword(QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("z")).ok);
        // The message shows the name as the session holds it, in capitals, not as the table had
        // it.
        QCOMPARE(env->messages.last(), QStringLiteral("用户【CLERK】已不存在，密码没有修改。"));
        QCOMPARE(SysParas.Password, held);
    }

    // Each row names one field, a value that field must not take, the message and the control to
    // be focused. The test puts the value into an entry that is otherwise accepted.
    void settingsChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        // The value 2 lies just below the limit, since the test's starting entry passes with 3.
        QTest::newRow("rows 2") << "DefRowCount" << "2" << "默认单据行数必须大于3，请更正!" << "edDefRowCount";
        // A fraction gets the input message, not the one about the limit, although 3.5 is above 3.
        QTest::newRow("rows not whole") << "DefRowCount" << "3.5" << "默认单据行数输入错误，请更正!" << "edDefRowCount";
        QTest::newRow("rows text") << "DefRowCount" << "abc" << "默认单据行数输入错误，请更正!" << "edDefRowCount";
        QTest::newRow("days 1") << "AutoSearchDay" << "1" << "自动查单天数必须大于2，请更正!" << "edAutoSearchDay";
        QTest::newRow("days not whole") << "AutoSearchDay" << "7.5" << "自动查单天数输入错误，请更正!" << "edAutoSearchDay";
        QTest::newRow("digits 1") << "BILLNODECIMAL" << "1" << "流水编号位数必须大于2，请更正!" << "edBILLNODECIMAL";
        QTest::newRow("digits not whole") << "BILLNODECIMAL" << "2.5" << "流水编号位数输入错误，请更正!" << "edBILLNODECIMAL";
        // The starting number must fit the digits of the running number: with 4 digits 9999 is
        // accepted and 10000, with five, is too large.
        QTest::newRow("start 10000 at 4") << "BEGINBILLNO" << "10000" << "起始单号设置过大，请重新设置!" << "edBEGINBILLNO";
        QTest::newRow("start text") << "BEGINBILLNO" << "x" << "起始单号设置错误，必须输入数字!" << "edBEGINBILLNO";
        QTest::newRow("barcode 2") << "tiaomaweishu" << "2" << "条码最少位数必须大于3，请更正!" << "edtiaomaqty";
        QTest::newRow("tax") << "DEFAULTSHUILV" << "x" << "默认税率输入错误，请更正!" << "edDEFAULTSHUILV";
        QTest::newRow("barcode qty") << "TIAOMAINPUTQTY" << "x" << "“条码开单自动输入数量”输入错误，请更正!" << "edTIAOMAINPUTQTY";
        QTest::newRow("backup folder") << "AUTOBACKUPDirectory" << "/no/such/folder" << "数据备份存放目录不正确，请选择正确的存放目录!" << "AUTOBACKUPDirectory";
        // The separator is required because the starting entry has the quantity calculation
        // switched on.
        QTest::newRow("separator") << "GuigeToQtyFG" << "" << "根据规格推导计算数量时，必须输入数字间的分隔符号!" << "edGuigeToQtyFG";
        QTest::newRow("divisor") << "GuigeToQtyFM" << "x" << "分母参数设置错误，必须输入数字!" << "edGuigeToQtyFM";
    }
    void settingsChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, control);
        // The values are positional and follow the order of the fields in TSettingsEntry, so a
        // field inserted there shifts every value after it.
        TSettingsEntry e{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("9999"),
                         QStringLiteral("3"), {}, {}, true, env->folder(), true, QStringLiteral("*"), {}};
        // The unchanged entry has to pass first; only then does the later fault belong to the one
        // field changed.
        QVERIFY(CheckSystemSettings(e).ok); // every lower limit inclusive; 9999 fits 4 digits
        // The check also writes to the entry: the divisor was left blank and comes back as 1.
        QCOMPARE(e.GuigeToQtyFM, QStringLiteral("1"));
        // Finds the field by the name in the row. A name not listed falls through to GuigeToQtyFM,
        // so a new row for another field needs its own branch here.
        QString *slot = field == "DefRowCount" ? &e.DefRowCount : field == "AutoSearchDay" ? &e.AutoSearchDay
                       : field == "BILLNODECIMAL" ? &e.BILLNODECIMAL : field == "BEGINBILLNO" ? &e.BEGINBILLNO
                       : field == "tiaomaweishu" ? &e.tiaomaweishu : field == "DEFAULTSHUILV" ? &e.DEFAULTSHUILV
                       : field == "TIAOMAINPUTQTY" ? &e.TIAOMAINPUTQTY : field == "AUTOBACKUPDirectory" ? &e.AUTOBACKUPDirectory
                       : field == "GuigeToQtyFG" ? &e.GuigeToQtyFG : &e.GuigeToQtyFM;
        *slot = value;
        const TSettingsFault f = CheckSystemSettings(e);
        QVERIFY(!f.ok);
        QCOMPARE(f.control, control);
        QCOMPARE(env->messages.last(), message);
        // The fault is shown as a warning, not as an error or a plain note.
        QCOMPARE(env->messages.all.last().icon, int(MsgWarning));
    }

    // Blank entries are not faults: the check fills them in within the entry itself and accepts
    // it.
    void blankEntriesAreReplaced()
    {
        TSettingsEntry e;
        QVERIFY(CheckSystemSettings(e).ok);
        // The list follows the order of the fields: 11 rows, 7 days, 3 digits, starting number 0
        // and a barcode length of 3.
        QCOMPARE((QStringList{e.DefRowCount, e.AutoSearchDay, e.BILLNODECIMAL, e.BEGINBILLNO, e.tiaomaweishu}),
                 (QStringList{"11", "7", "3", "0", "3"}));
    }

    // Saves parameters and company data together and looks for each value where the program reads
    // it: in SysParas, in the table, in the settings file and after a fresh load.
    void savedParametersReachTheRecordAndMissingRowsAreAdded()
    {
        // With its row gone, the tax rate can be saved only by adding one; an update alone would
        // change nothing and report no error.
        Data().Exec(QStringLiteral("delete from pisysparameter where fname='默认税率'"));
        SaveSystemSettings({{QStringLiteral("默认单据行数"), QStringLiteral("15")},
                            {QStringLiteral("默认税率"), QStringLiteral("13")},
                            {QStringLiteral("是否使用皮肤功能"), QStringLiteral("1")}},
                           {{QStringLiteral("FCName"), QStringLiteral("澄犀电线")}, {QStringLiteral("FBank"), QStringLiteral("农行")}});
        // The running program uses the new value at once, without loading the parameters again.
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("15"));
        QCOMPARE(SysParas.DEFAULTSHUILV, QStringLiteral("13"));
        QCOMPARE(LookupField(QStringLiteral("pisysparameter"), QStringLiteral("fparameter"), QStringLiteral("where fname='默认税率'")),
                 QStringLiteral("13"));
        // The skin switch is kept in the settings file as well, in the section DATA under USESKIN.
        QCOMPARE(ReadIniValue(SettingsFile(), QStringLiteral("DATA"), QStringLiteral("USESKIN"), QString()), QStringLiteral("1"));
        QCOMPARE(LoadCompanyInfo().first().second, QStringLiteral("澄犀电线"));
        // The next start loads what was saved.
        SysParas.DefRowCount.clear();
        // The field was emptied just before, so the 15 below must come from the table and cannot
        // be left over from the save.
        LoadSystemParameters();
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("15"));
        QCOMPARE(SysParas.DEFAULTSHUILV, QStringLiteral("13"));

        // A failing save writes nothing and leaves the record.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveSystemSettings({{QStringLiteral("默认单据行数"), QStringLiteral("20")}},
                                                             {{QStringLiteral("nosuch"), QStringLiteral("x")}}));
        // The parameter 20 was valid and the unknown company column raised the error. Both the
        // table and SysParas still hold 15, so the two lists are saved as one step and the record
        // follows success.
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("15"));
        QCOMPARE(LookupField(QStringLiteral("pisysparameter"), QStringLiteral("fparameter"), QStringLiteral("where fname='默认单据行数'")),
                 QStringLiteral("15"));
    }

    // Each row gives a name or a text that must be refused, with the message and the box to return
    // to.
    void printTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << " " << "x" << "必须输入参数名称！" << "edname";
        QTest::newRow("blank text") << "地址" << " " << "必须输入打印文本！" << "edvalue";
        QTest::newRow("reserved") << "空白内容" << "x" << "参数名称【空白内容】为系统内置参数，不能使用，请更改！" << "edname";
        // The name ends up as a column name in a statement, as printTextRows shows, so blanks,
        // quotes and a leading digit are refused.
        QTest::newRow("not plain") << "a b" << "x" << "参数名称只能由文字、数字和下划线组成，且不能以数字开头，请更改！" << "edname";
        QTest::newRow("quote") << "x' as y from t;--" << "x" << "参数名称只能由文字、数字和下划线组成，且不能以数字开头，请更改！" << "edname";
        QTest::newRow("digit first") << "1号" << "x" << "参数名称只能由文字、数字和下划线组成，且不能以数字开头，请更改！" << "edname";
        // This row relies on the test having saved a text under the same name beforehand.
        QTest::newRow("used") << "电话" << "x" << "【参数名称】已经使用，请重新输入！" << "edname";
    }
    void printTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Gives the row on used names its clash, and is the one row that may exist at the end.
        QVERIFY(SavePrintText(true, {}, QStringLiteral("电话"), QStringLiteral("0755")).ok);
        const TAdminCheck r = SavePrintText(true, {}, name, value);
        QVERIFY(!r.ok);
        QCOMPARE(r.focus, focus);
        QCOMPARE(env->messages.last(), message);
        // Still one row: the refused text was not stored.
        QCOMPARE(Count(QStringLiteral("cqprintpara")), 1);
    }

    // Follows two texts through saving, reading, renaming and deleting.
    void printTextRows()
    {
        QVERIFY(SavePrintText(true, {}, QStringLiteral("电话"), QStringLiteral("0755")).ok);
        QVERIFY(SavePrintText(true, {}, QStringLiteral("地址_2"), QStringLiteral("一行\n二行")).ok);
        const QList<TPrintText> rows = LoadPrintTexts();
        QCOMPARE(rows.size(), 2);
        // The second text gets the id 2, so ids are given out in the order of saving.
        QCOMPARE(rows[1].FItemID, QStringLiteral("2"));
        // A line break inside the text survives storing and loading, so a print text can have
        // several lines.
        QCOMPARE(rows[1].FValue, QStringLiteral("一行\n二行"));
        // Renaming to its own name passes; to another's is refused.
        QVERIFY(SavePrintText(false, QStringLiteral("1"), QStringLiteral("电话"), QStringLiteral("0756")).ok);
        // Text 1 may keep its own name, but not take the one text 2 holds: the search for a used
        // name leaves out the row being edited.
        QVERIFY(!SavePrintText(false, QStringLiteral("1"), QStringLiteral("地址_2"), QStringLiteral("x")).ok);
        // The texts are offered to the printing query as constant columns, the value as a quoted
        // literal and the name as its alias. The value is the changed one, 0756.
        QVERIFY(PrintParamColumns().contains(QStringLiteral("'0756' as \"电话\"")));
        // A blank id means that no row is selected; the call ends with a message and asks nothing.
        QVERIFY(!DeletePrintText(QStringLiteral(" "), {}));
        QCOMPARE(env->messages.last(), QStringLiteral("请首先选择一个打印参数！"));
        env->messages.answers = {true};
        QVERIFY(DeletePrintText(QStringLiteral("1"), QStringLiteral("电话")));
        // Of the two texts the one with id 1 is gone, after the question was answered with Yes.
        QCOMPARE(LoadPrintTexts().size(), 1);
    }

    // A bill kind's caption and number prefix must each differ from those of the other kinds; kind
    // 103 is edited throughout.
    void billKinds()
    {
        LoadSystemParameters();
        // The prefix is the kind's own, so the caption, which another kind has, is what is
        // refused.
        QVERIFY(!SaveBillKind(QStringLiteral("103"), QStringLiteral("销售退货单"), QStringLiteral("XS-"), {}).ok);
        QCOMPARE(env->messages.last(), QStringLiteral("【显示名称】已经使用，请重新输入！"));
        // The other way round: the caption is free and the prefix belongs to another kind.
        QVERIFY(!SaveBillKind(QStringLiteral("103"), QStringLiteral("送货单"), QStringLiteral("TH-"), {}).ok);
        QCOMPARE(env->messages.last(), QStringLiteral("【编号前缀】已经使用，请重新输入！"));
        // A prefix of blanks counts as missing.
        QVERIFY(!SaveBillKind(QStringLiteral("103"), QStringLiteral("送货单"), QStringLiteral(" "), {}).ok);
        QCOMPARE(env->messages.last(), QStringLiteral("必须输入【编号前缀】！"));
        // Its own caption and prefix pass; the new prefix acts at the next number drawn.
        QVERIFY(SaveBillKind(QStringLiteral("103"), QStringLiteral("销售(送货)单"), QStringLiteral("XS-"), QStringLiteral(" 说明 ")).ok);
        // A caption and a prefix that no other kind has are accepted together.
        QVERIFY(SaveBillKind(QStringLiteral("103"), QStringLiteral("送货单"), QStringLiteral("SH-"), {}).ok);
        QCOMPARE(LoadBillKindRow(QStringLiteral("103")).FPrefix, QStringLiteral("SH-"));
        // The number is drawn without loading the kinds again, so the save must also reach what
        // NewBillNo reads.
        QVERIFY(NewBillNo(103, QString()).startsWith(QStringLiteral("SH-")));
    }

    // Tests the log search and the deletion by the same conditions: a range of whole days and a
    // part of the user name.
    void operationLog()
    {
        // The log is emptied first, so that the counts below rest on the four rows inserted next
        // and on no entry made before.
        Data().Exec(QStringLiteral("delete from piOperation"));
        Data().Exec(QStringLiteral("insert into piOperation (FDateTime, FUserName, FModule, FFunction, FMemo) values"
                                   " ('2013-05-01 08:00:00', '张三', 'a', '进入功能', ''),"
                                   " ('2013-05-02 23:59:59', '张三丰', 'b', '保存', 'XS-1'),"
                                   " ('2013-05-03 00:00:00', '李四', 'c', '打印', ''),"
                                   " ('2013-05-02 10:00:00', 'a%b', 'd', '保存', '')"));
        const QDate d1(2013, 5, 1), d2(2013, 5, 2), d3(2013, 5, 3);
        // The last day counts in full: the row one second before midnight is found and the one at
        // midnight of the third day is not, which makes three.
        QCOMPARE(QueryOperationLog(d1, d2, {}).size(), 3);
        // The typed name is trimmed and matched as a part, so it finds both users whose names
        // contain it.
        QCOMPARE(QueryOperationLog(d1, d3, QStringLiteral(" 张 ")).size(), 2);
        // The percent sign is taken literally and finds the one name that contains it; as a
        // wildcard it would find all four.
        QCOMPARE(QueryOperationLog(d1, d3, QStringLiteral("%")).size(), 1);
        // A range with its ends exchanged finds nothing, and the deletion below likewise removes
        // nothing; the ends are not swapped.
        QCOMPARE(QueryOperationLog(d3, d1, {}).size(), 0);
        const QList<TLogRow> rows = QueryOperationLog(d1, d3, {});
        // This row was inserted last but is a day older than the one before it, so an order by
        // date would put another row first.
        QCOMPARE(rows.first().FUserName, QStringLiteral("a%b")); // highest id first
        QCOMPARE(DeleteOperationLog(d3, d1, {}), 0);
        // Two rows fall on the second day and one of their names matches. Date and name must both
        // apply, which leaves three of the four rows.
        QCOMPARE(DeleteOperationLog(d2, d2, QStringLiteral("张")), 1);
        QCOMPARE(Count(QStringLiteral("piOperation")), 3);

        // More than the limit: the newest are shown, all are deleted.
        Data().Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2100)"
                                   " insert into piOperation (FDateTime, FUserName) select '2013-06-01 09:00:00', 'x' from n"));
        const QList<TLogRow> many = QueryOperationLog(QDate(2013, 6, 1), QDate(2013, 6, 1), {});
        // The search stops at kLogSearchLimit although 2100 rows match.
        QCOMPARE(many.size(), kLogSearchLimit);
        // The first row has the highest id, so the limit cuts off the oldest entries.
        QCOMPARE(many.first().FItemID, QueryFirstValue(QStringLiteral("select max(FItemID) from piOperation")));
        // The deletion does not share the limit of the search: it removes the rows that the list
        // could not show too.
        QCOMPARE(DeleteOperationLog(QDate(2013, 6, 1), QDate(2013, 6, 1), {}), 2100);
    }

    // Runs every clearing group over filled tables and compares the row counts of all known tables
    // before and after.
    void clearingEmptiesExactlyItsTables()
    {
        QStringList all;
        for (const TClearGroup &g : ClearGroups())
            all += g.tables;
        // Four tables with settings and users are watched as well, so that a group reaching beyond
        // its own list is noticed.
        all << QStringLiteral("cq_user") << QStringLiteral("pisysparameter") << QStringLiteral("cqcwszitem") << QStringLiteral("cqprintpara");
        // An empty table could not show a wrong deletion, so this one and the print texts get a
        // row each.
        Data().Exec(QStringLiteral("insert into cqcwszitem (FName) values ('运费')"));
        Data().Exec(QStringLiteral("insert into cqprintpara (FItemID, FName, FValue, FHide, FIndex) values (1, 'a', 'b', 0, 1)"));
        for (const TClearGroup &g : ClearGroups()) {
            // Every table holds a row (the templates one of another kind too).
            for (const QString &t : g.tables)
                if (Count(t) == 0)
                    Data().Exec(QStringLiteral("insert into %1 default values").arg(t));
            // Every template is set to 103 and one of kind 105 is added, on each pass, so group b4
            // has templates both to delete and to keep.
            Data().Exec(QStringLiteral("update cq_doc_template set FGONGNENG=103"));
            Data().Exec(QStringLiteral("insert into cq_doc_template (FGONGNENG, FName) values (105, 'keep')"));
            // The counts are taken after the filling and just before the clearing, since each pass
            // of the loop changes them.
            QHash<QString, int> before;
            for (const QString &t : all)
                before[t] = Count(t);
            ClearDataGroup(g);
            // Group b4 is the exception: it empties the template table of kind 103 alone, so every
            // row left must be of another kind. Otherwise a table in the group must be empty, and
            // one outside it must have as many rows as before.
            for (const QString &t : all) {
                const bool emptied = g.tables.contains(t);
                if (g.button == QLatin1String("b4") && t == QLatin1String("cq_doc_template"))
                    QCOMPARE(Count(t), Count(t, QStringLiteral("FGONGNENG<>103")));
                else if (emptied)
                    QVERIFY2(Count(t) == 0, qPrintable(g.button + t));
                else
                    QVERIFY2(Count(t) == before[t], qPrintable(g.button + t));
            }
        }
        // A fixed number, so a group added or removed makes this test fail and brings its author
        // here.
        QCOMPARE(ClearGroups().size(), 10);
        QVERIFY(FindClearGroup(QStringLiteral("b8"))->question.startsWith(QStringLiteral("确实要清空收付款数据吗？\n注意：所有收付款数据")));
    }

    // Clearing the sales (or purchase) bills also clears the money bills that name them and
    // the stock rows their saves generated, and says how many; nothing else goes.
    void clearingTakesWhatPointsAtTheClearedBills()
    {
        // Two lines of bill 1 and one of bill 2, which is of the other ftype: the sales group
        // clears both types.
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FBillNo) values"
                                   " (1, 1, 1, 'XS-1'), (1, 2, 1, 'XS-1'), (2, 1, 2, 'TH-2')"));
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, ftype, FBillNo) values (7, 1, 1, 'CG-7')"));
        // Just the first receipt names a bill that exists. The others have an empty number, a null
        // and the number of no bill, and must all stay.
        Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, ftype, fbillno, foutstockno) values"
                                   " (1, 1, 'SK-1', 'XS-1'), (2, 1, 'SK-2', ''), (3, 2, '', null), (4, 1, 'SK-4', 'XS-9')"));
        Data().Exec(QStringLiteral("insert into cqcgfukuan (FInterID, ftype, fbillno, finstockno) values (1, 1, 'FK-1', 'CG-7')"));
        // A stock row points at its source by type and id together: the first three at the two
        // sales bills, the next at the purchase bill, and the last, with zeros, at none.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fautoid, fautotypeid) values"
                                   " (1, 1, 2, 1, 103), (1, 2, 2, 1, 103), (2, 1, 1, 2, 105), (3, 1, 1, 7, 112), (4, 1, 1, 0, 0)"));
        const TClearGroup &sales = *FindClearGroup(QStringLiteral("b7"));
        const TClearResult r = ClearDataGroup(sales);
        // Rows are counted, not bills: 3 sales lines, 1 receipt and 3 stock rows make the 7 of the
        // text below.
        QCOMPARE(r.rows, 3 + 1 + 3);
        QCOMPARE(ClearDoneText(sales, r),
                 QStringLiteral("已清空销售数据，共删除 7 条记录，其中指向这些单据的收款单 1 条、由这些单据生成的仓存单据 3 条。"));
        // The receipts left are those that named no cleared bill.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FInterID) from cqsaleshoukuan")), QStringLiteral("2,3,4"));
        // Bill 3 comes from the purchase and bill 4 from no other bill, so clearing the sales
        // leaves both.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FInterID) from cqstockbill")), QStringLiteral("3,4"));

        const TClearGroup &purchases = *FindClearGroup(QStringLiteral("b12"));
        // One purchase line, one payment and one stock row make 3; the stock row is the one the
        // sales clearing had left in place.
        QCOMPARE(ClearDoneText(purchases, ClearDataGroup(purchases)),
                 QStringLiteral("已清空采购数据，共删除 3 条记录，其中指向这些单据的付款单 1 条、由这些单据生成的仓存单据 1 条。"));
        QCOMPARE(Count(QStringLiteral("cqcgfukuan")), 0);
        // The stock bill without a source outlives both clearings.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FInterID) from cqstockbill")), QStringLiteral("4"));
    }

    // A clearing is one step: if one of its tables fails, the rows of the others stay.
    void failedClearingDeletesNothing()
    {
        Data().Exec(QStringLiteral("insert into cqstockbill default values"));
        // With one of the group's tables missing, the clearing meets an error partway through.
        Data().Exec(QStringLiteral("drop table cqstockbillWJ"));
        QVERIFY_THROWS_EXCEPTION(DbError, ClearDataGroup(*FindClearGroup(QStringLiteral("b10"))));
        // The row is still there, so a deletion already made for this table was taken back with
        // the rest.
        QCOMPARE(Count(QStringLiteral("cqstockbill")), 1);
    }
};

// Runs the tests with a core application and no display. The include below it is needed because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAdminStore)
#include "tst_adminstore.moc"
