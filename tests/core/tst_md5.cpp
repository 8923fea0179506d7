/*
 * Checks the password digest against fixed hex texts. digest_data() fills the table of passwords
 * and digests, and Qt Test runs digest() once for each row, comparing both the two-step call and
 * PasswordDigest() with the same text. A separate test holds that a trailing blank changes the
 * digest.
 */
#include "core/md5.h"
#include <QtTest>

using namespace norix;

class TestMd5 : public QObject {
    Q_OBJECT
private slots:
    void digest_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        // Expected values come from an independent model of the digest rules.
        QTest::newRow("empty") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
        // Standard MD5 of abc is 900150983cd24fb0d6963f7d28e17f72, so a library MD5 cannot stand
        // in for these functions.
        QTest::newRow("three letters: a,0,b") << "abc" << "70350f6027bce3713f6b76473084309b";
        // This row and the "ac" row expect one digest: with two letters, the second does not
        // change the result.
        QTest::newRow("two letters") << "ab" << "4144e195f46de78a3623da7364d04f11";
        QTest::newRow("same first half") << "ac" << "4144e195f46de78a3623da7364d04f11";
        QTest::newRow("chinese") << QStringLiteral("密码") << "3660b85d530a5351f4fe118b4e49f99d";
        // Standard MD5 fits 55 bytes, one padding byte and the 8-byte length into one 64-byte
        // block; 56 bytes need a second block, so the lengths here step across that edge.
        QTest::newRow("55 plain") << QString(55, 'a') << "93be41d9c434bcf322cff3ba130142d4";
        QTest::newRow("56 digit table") << QString(56, 'b') << "9389df76c758473b9d043a8dc673ef6f";
        QTest::newRow("57 digit table") << QString(57, 'c') << "afa4a2d84366018080efacf8c51e82f2";
        QTest::newRow("58 digit table") << QString(58, 'd') << "116fdec940ca6c812d9cfc4e42269247";
        QTest::newRow("59 digit table") << QString(59, 'e') << "3ef2e9362d6222675197a91eda9a72bd";
        QTest::newRow("60 plain") << QString(60, 'f') << "84213b3742089f2792a775e6d4039478";
        QTest::newRow("64") << QString(64, 'x') << "661871d0dd51cf8b200937eb65241f18";
        QTest::newRow("70 doubled offsets") << QStringLiteral("0123456789").repeated(7)
                                            << "ce0104a484ca53acd503a22501a403a3";
        QTest::newRow("80 chinese") << QStringLiteral("密码").repeated(40) << "04a7e416607ee5dd662327c5c239373a";
    }
    void digest()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        const QString got = MD5Print(MD5String(password));
        QCOMPARE(got, digest);
        QCOMPARE(PasswordDigest(password), digest);
    }
    void trailingBlankCounts()
    {
        // The password is never trimmed: a blank is part of the digest when it falls in
        // the first half of the bytes.
        QVERIFY(PasswordDigest(QStringLiteral("ab ")) != PasswordDigest(QStringLiteral("ab")));
    }
};

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
