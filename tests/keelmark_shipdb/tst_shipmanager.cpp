#include <QTest>
class TestShipManager : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestShipManager)
#include "tst_shipmanager.moc"
