#include <QTest>
class TestSurveyDialogs : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestSurveyDialogs)
#include "tst_surveydialogs.moc"
