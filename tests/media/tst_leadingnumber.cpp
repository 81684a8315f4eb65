// The one reader of leading whole numbers that durations, progress figures and custom sizes
// share: which blanks it skips, signs, where it stops, and that it saturates.

#include "LeadingNumber.h"

#include <QtTest>

using LeadingNumber::Blanks;

class LeadingNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

// Each row gives a text, which blanks the reader may skip, and the value and digit flag it must
// report.
void LeadingNumberTest::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blanks>("blanks");
    QTest::addColumn<long long>("value");
    QTest::addColumn<bool>("hasDigits");

    QTest::newRow("empty") << QString() << Blanks::Whitespace << 0LL << false;
    // Reading stops at the first non-digit, so "102.50" gives 102.
    QTest::newRow("fraction cut") << QStringLiteral("102.50") << Blanks::None << 102LL << true;
    QTest::newRow("minus") << QStringLiteral("-3x") << Blanks::None << -3LL << true;
    QTest::newRow("plus") << QStringLiteral("+07") << Blanks::None << 7LL << true;
    // A sign with no digits after it reports no digits and a value of 0.
    QTest::newRow("sign alone") << QStringLiteral("-") << Blanks::None << 0LL << false;
    QTest::newRow("letters first") << QStringLiteral("x12") << Blanks::Whitespace << 0LL << false;
    QTest::newRow("space, none skipped") << QStringLiteral(" 5") << Blanks::None << 0LL << false;
    QTest::newRow("space skipped") << QStringLiteral("  5") << Blanks::Spaces << 5LL << true;
    // Spaces mode skips spaces only, so a leading tab ends the reading.
    QTest::newRow("tab, spaces only") << QStringLiteral("\t5") << Blanks::Spaces << 0LL << false;
    QTest::newRow("tab, white space")
            << QStringLiteral("\t 5") << Blanks::Whitespace << 5LL << true;
    // Blanks are skipped only before the sign, never between the sign and the digits.
    QTest::newRow("blank after sign")
            << QStringLiteral("- 5") << Blanks::Whitespace << 0LL << false;
    // Only ASCII digits count.
    QTest::newRow("non-ASCII digits")
            << QStringLiteral("\u0663\u0664") << Blanks::Whitespace << 0LL << false;
    // An overlong number stops at 999999999999999999 instead of wrapping, and a negative one stops
    // at the same size below zero.
    QTest::newRow("saturates") << QStringLiteral("99999999999999999999999999") << Blanks::None
                               << 999999999999999999LL << true;
    QTest::newRow("saturates negative") << QStringLiteral("-99999999999999999999999999")
                                        << Blanks::None << -999999999999999999LL << true;
}

void LeadingNumberTest::read()
{
    QFETCH(QString, text);
    QFETCH(Blanks, blanks);
    QFETCH(long long, value);
    QFETCH(bool, hasDigits);
    const LeadingNumber::Reading reading = LeadingNumber::read(text, blanks);
    QCOMPARE(reading.value, value);
    QCOMPARE(reading.hasDigits, hasDigits);
}

QTEST_GUILESS_MAIN(LeadingNumberTest)
#include "tst_leadingnumber.moc"
