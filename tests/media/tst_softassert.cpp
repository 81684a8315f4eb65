// A broken invariant is said with its place, and the code goes on with the recovery given.

#include "SoftAssert.h"

#include <QtTest>

class SoftAssertTest : public QObject
{
    Q_OBJECT

private slots:
    void holdsQuietly();
    void brokenSaysWhereAndRecovers();
};

namespace {

int checked(int value)
{
    ZORVI_ASSERT(value >= 0, return -1);
    return value * 2;
}

} // namespace

void SoftAssertTest::holdsQuietly()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(checked(4), 8);
}

void SoftAssertTest::brokenSaysWhereAndRecovers()
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                                 R"(^ZORVI_ASSERT: "value >= 0" in .*tst_softassert\.cpp:\d+$)")));
    QCOMPARE(checked(-4), -1);
}

QTEST_GUILESS_MAIN(SoftAssertTest)
#include "tst_softassert.moc"
