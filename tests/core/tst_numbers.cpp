/*
 * Checks how doubles become text, how text becomes doubles again, and how the two agree. Table
 * tests fix single cases for FloatToText, FormatFloat and TryCellNumber, while a long generated
 * run compares them with std::to_chars and std::from_chars. The rest covers the errors for texts
 * that do not read and the rounding of RoundTo. The rule behind most cases is that rounding starts
 * from fifteen significant digits, not from the exact binary value.
 */
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionBalance.h"
#include <QtTest>
#include <charconv>
#include <cmath>
#include <limits>

using namespace norix;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void floatToText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Binary sums carry noise past the fifteenth digit: 0.1 + 0.2 is 0.30000000000000004 as a
        // double, and the row for it below expects 0.3.
        QTest::newRow("sum without noise") << 4.35 + 2.30 << "6.65";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero compares equal to zero but keeps its sign bit, so the sign has to be
        // dropped on purpose.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("integer") << 120.0 << "120";
        QTest::newRow("negative") << -3.75 << "-3.75";
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("small") << 0.00012 << "0.00012";
        // Small values change to an exponent somewhere between this row and the one above: 0.00012
        // stays plain, 0.0000012 does not.
        QTest::newRow("tiny") << 0.0000012 << "1.2E-6";
        QTest::newRow("large") << 123456789012345.0 << "123456789012345";
        // This needs sixteen integer digits and takes the exponent form, while the fifteen nines
        // below are still written out.
        QTest::newRow("huge") << 1.5e15 << "1.5E15";
        QTest::newRow("1/3") << 1.0 / 3.0 << "0.333333333333333";
        QTest::newRow("whole negative") << -1500.0 << "-1500";
        QTest::newRow("whole with zeros") << 1000000.0 << "1000000";
        QTest::newRow("fifteen nines") << 999999999999999.0 << "999999999999999";
        QTest::newRow("one") << 1.0 << "1";
    }
    void floatToText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FloatToText(value), text);
    }
    // Every text starts from the value's fifteen significant digits, correctly rounded: the
    // values of the trade (whole, cents, thousandths, their products) and their neighbours a
    // unit in the last place away show those digits, and a shown text reads back as its
    // decimal correctly rounded.
    void tradeValuesShownAndReadBack()
    {
        // The fixed start value makes a build test the same numbers on each run, so a failure can
        // be repeated. It must not be zero, because the shifts and xors below would then give zero
        // for ever.
        quint64 seed = 88172645463325252ull;
        const auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return seed;
        };
        const double scales[] = {1, 10, 100, 1000, 10000, 1e6, 1e7};
        for (int i = 0; i < 50000; ++i) {
            // Dividing a number below 1e15 by a power of two from 1 to 2^39 spreads the values
            // over many magnitudes instead of keeping nearly all of them close to 1e15.
            const double whole = double(next() % 1000000000000000ull) / double(1ull << (next() % 40));
            // Rounding first and then dividing gives a short decimal: 1234567 with scale 100
            // becomes 12345.67. Odd rounds make it negative.
            const double base = std::round(whole) / scales[next() % std::size(scales)] * ((i & 1) ? -1 : 1);
            for (const double v : {base, std::nextafter(base, 1e300), std::nextafter(base, -1e300), base * 1.005}) {
                char digits[40];
                // Precision 14 in scientific form means one digit before the point and 14 after
                // it, fifteen in all. to_chars writes no closing zero byte, so the length is taken
                // from the returned end.
                const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, 14).ptr;
                const QString reference = QString::fromLatin1(digits, end - digits);
                const QString shown = FloatToText(v);
                // The two texts may differ in form, such as 120 and 1.20000000000000e+02, so their
                // values are compared. Decimals of fifteen digits remain distinct as doubles in
                // the normal range, so a wrong digit still shows.
                if (shown.toDouble() != reference.toDouble())
                    QFAIL(qPrintable(QStringLiteral("%1 shown as %2, its fifteen digits are %3")
                                         .arg(QString::number(v, 'g', 17), shown, reference)));
                // A cell's text reads back as the decimal it shows, correctly rounded.
                for (const QString &text : {shown, FormatFloat(QStringLiteral("#,##0.00"), v)}) {
                    // from_chars knows no thousands separators and would stop at the first comma,
                    // so they are taken out for the reference only; TryCellNumber gets the text
                    // with them.
                    const QByteArray plain = text.toLatin1().replace(',', "");
                    double expected = 0;
                    std::from_chars(plain.constData(), plain.constData() + plain.size(), expected);
                    const std::optional<double> read = TryCellNumber(text);
                    if (!read || *read != expected)
                        QFAIL(qPrintable(text + QStringLiteral(" read back as ") + QString::number(read.value_or(-1), 'g', 17)));
                }
                // The number a text reads as, given with it, is the one read back from it.
                for (const char *pattern : {"#,##0.00", "#0.###", "#.00", "#0", "#0.000000"}) {
                    // Starting at -1 reveals a call that leaves the number unset, unless the text
                    // itself reads as -1. This variable hides the outer text of the same name.
                    double shown = -1;
                    const QString text = FormatFloat(QString::fromLatin1(pattern), v, &shown);
                    if (shown != TryCellNumber(text).value_or(0))
                        QFAIL(qPrintable(text + QStringLiteral(" given as ") + QString::number(shown, 'g', 17)));
                }
            }
        }
        QCOMPARE(FormatFloat(QStringLiteral("#0.00"), 1.005), QStringLiteral("1.01")); // 1.00499999999999989...
        // The double nearest 2.675 lies just below it, at 2.67499999999999982..., so rounding the
        // exact value would give 2.67. At fifteen digits it is 2.675 again, and the half goes up.
        QCOMPARE(FormatFloat(QStringLiteral("#0.00"), 2.675), QStringLiteral("2.68"));
        QCOMPARE(FormatFloat(QStringLiteral("#,##0.00"), -1579.5), QStringLiteral("-1,579.50"));
    }
    void floatToTextNonFinite()
    {
        // Infinity and NaN have no number text: the result is empty, with or without a pattern.
        QCOMPARE(FloatToText(std::numeric_limits<double>::infinity()), QString());
        QCOMPARE(FloatToText(std::nan("")), QString());
        QCOMPARE(FormatFloat(QStringLiteral("#0.00"), 1.0 / 0.0), QString());
    }

    // A number shown reads back as a number: the shown text of the extremes, and the value
    // itself where fifteen digits would round past the largest double.
    void shownNumbersReadBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("same"); // reads back as the value itself
        const double max = std::numeric_limits<double>::max();
        // Fifteen digits would give 1.79769313486232E308, which is above the largest double and
        // would not read back as finite. Seventeen digits are expected here instead.
        QTest::newRow("largest") << max << "1.7976931348623157E308" << true;
        QTest::newRow("largest negative") << -max << "-1.7976931348623157E308" << true;
        QTest::newRow("next below largest") << std::nextafter(max, 0.0) << "1.7976931348623155E308" << true;
        QTest::newRow("ordinary near the top") << 1.5e308 << "1.5E308" << true;
        // These fifteen digits are still below the largest double, so the usual form is kept.
        QTest::newRow("just under the top") << 1.79769313486231e308 << "1.79769313486231E308" << true;
        // The value is 2.2250738585072014E-308. Fifteen digits cut off the final 014, so the text
        // reads back slightly smaller and the flag is false.
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min() << "2.2250738585072E-308" << false;
        QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << "4.94065645841247E-324" << true;
    }
    void shownNumbersReadBack()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(bool, same);
        QCOMPARE(FloatToText(value), text);
        const auto back = TryCellNumber(text);
        // Checked for all rows, even where the value may change: the text must read, and as a
        // finite number.
        QVERIFY2(back && std::isfinite(*back), qPrintable(text));
        if (same)
            QCOMPARE(*back, value);
        // A pattern shows every digit of the integer part; that text reads back too.
        const QString plain = FormatFloat(QStringLiteral("#0"), value);
        // For the largest double this text has 309 integer digits, so the reader must cope with
        // long plain numbers as well as exponents.
        const auto plainBack = TryCellNumber(plain);
        QVERIFY2(plainBack && std::isfinite(*plainBack), qPrintable(plain));
    }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The product is 3.345 at fifteen digits, and the half is rounded away from zero to 3.35.
        QTest::newRow("3 x 1.115") << "#0.00" << 3 * 1.115 << "3.35";
        QTest::newRow("1.005 half up") << "#0.00" << 1.005 << "1.01";
        QTest::newRow("2.675") << "#0.00" << 2.675 << "2.68";
        QTest::newRow("negative half away") << "#0.00" << -1.005 << "-1.01";
        // The sign is judged after rounding: -0.001 becomes 0.00, with no minus left over.
        QTest::newRow("no negative zero") << "#0.00" << -0.001 << "0.00";
        QTest::newRow("#0") << "#0" << 2.5 << "3";
        QTest::newRow("#0 negative") << "#0" << -2.5 << "-3";
        QTest::newRow("#0.0") << "#0.0" << 0.05 << "0.1";
        QTest::newRow("#0.000") << "#0.000" << 12.0 << "12.000";
        QTest::newRow("#0.0000") << "#0.0000" << 0.12345 << "0.1235";
        QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
        // Rounding comes before grouping: 999.999 carries to 1000.00, which then needs a comma
        // that the unrounded integer part would not have.
        QTest::newRow("thousands small") << "#,##0.00" << 999.999 << "1,000.00";
        QTest::newRow("thousands negative") << "#,##0.000" << -1234.5 << "-1,234.500";
        QTest::newRow("thousands no decimals") << "#,##0" << 1000.0 << "1,000";
        QTest::newRow("zero") << "#,##0.0000" << 0.0 << "0.0000";
        // A # after the point shows a digit only if needed, so 1.5 gets no trailing zero, and 40.0
        // further down loses the point as well.
        QTest::newRow("optional decimals") << "#0.##" << 1.5 << "1.5";
        QTest::newRow("carry") << "#0.00" << 9.995 << "10.00";
        QTest::newRow("empty pattern") << "" << 6.65 << "6.65";
        QTest::newRow("whole thousands negative") << "#,##0.00" << -1234567.0 << "-1,234,567.00";
        QTest::newRow("whole optional decimals") << "#0.##" << 40.0 << "40";
        QTest::newRow("whole fifteen digits") << "#,##0" << 100000000000000.0 << "100,000,000,000,000";
        // The value has fifteen significant digits; the second decimal is a filled-in zero.
        QTest::newRow("sixteen digits") << "#0.00" << 12345678901234.5 << "12345678901234.50";
        // Without a 0 before the point, a zero integer part is left out altogether, also after a
        // minus sign.
        QTest::newRow("no integer digit") << "#.00" << 0.5 << ".50";
        QTest::newRow("no integer digit negative") << "#.00" << -0.25 << "-.25";
        // Quoted parts of the pattern are copied into the text as they stand, without the quotes.
        QTest::newRow("prefix and suffix") << "\"$\"#0.00\"元\"" << 3.5 << "$3.50元";
        QTest::newRow("infinite") << "#0.00" << std::numeric_limits<double>::infinity() << "";
    }
    void formatFloat()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatFloat(pattern, value), text);
        // The number given with the text is the one the text reads as (0 for none).
        double shown = -1;
        // Asking for the number as well must not change the text.
        QCOMPARE(FormatFloat(pattern, value, &shown), text);
        QCOMPARE(shown, TryCellNumber(text).value_or(0));
    }

    void cellNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << true << 0.0;
        // A blank cell counts as 0 and is not an error.
        QTest::newRow("blank") << "  " << true << 0.0;
        QTest::newRow("thousands") << "1,234.5" << true << 1234.5;
        QTest::newRow("negative") << "-12" << true << -12.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        // C++ parsers such as from_chars accept this word as infinity, so it has to be refused
        // explicitly or by the characters allowed.
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
    }
    void cellNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto got = TryCellNumber(text);
        // TryCellNumber reports a bad text by an empty result, CellNumber by throwing
        // NumberTextError; both must agree on which texts read.
        QCOMPARE(got.has_value(), ok);
        if (ok) {
            QCOMPARE(*got, value);
            QCOMPARE(CellNumber(text), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(NumberTextError, CellNumber(text));
        }
    }

    // Number and date texts that do not read are the program's own errors, in Chinese,
    // naming the text as typed.
    void textErrorsAreNorixErrors_data()
    {
        // Selects the call under test: 0 for CellNumber, 1 for WholeNumber, 2 for the date given
        // to ReceivableBalance.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << 0 << "abc" << "“abc”不是有效的数字。";
        // The blanks around the text must survive into the message, so it cannot be built from a
        // trimmed copy.
        QTest::newRow("number with blanks") << 0 << " 1.2.3 " << "“ 1.2.3 ”不是有效的数字。";
        QTest::newRow("whole number") << 1 << "2.5" << "“2.5”不是有效的整数。";
        // A typed %1 looks like a QString::arg() placeholder and must come through unchanged, not
        // be filled in by a later arg().
        QTest::newRow("whole number text") << 1 << "%1" << "“%1”不是有效的整数。";
        QTest::newRow("date") << 2 << "2013-13-01" << "“2013-13-01”不是有效的日期。";
    }
    void textErrorsAreNorixErrors()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            if (which == 0)
                CellNumber(text);
            else if (which == 1)
                WholeNumber(text);
            else
                ReceivableBalance(QStringLiteral("甲"), 1, text);
            // Reached only if the chosen call returned normally. No database is opened in this
            // test, so the date has to be refused before one is needed.
            QFAIL("no error");
        } catch (const NorixError &e) {
            // Catching the base class shows that each of these errors can be handled as a
            // NorixError, and ErrorText() must add nothing to its message.
            QCOMPARE(e.message(), message);
            QCOMPARE(ErrorText(e), message);
        }
    }

    void roundTo()
    {
        QCOMPARE(RoundTo(1.115, 2), 1.12);
        // Halves go away from zero; rounding to even would give -2 here.
        QCOMPARE(RoundTo(-2.5, 0), -3.0);
        QCOMPARE(RoundTo(0.0001, 2), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
