#include <QTest>
class TestShipEditing : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestShipEditing)
#include "tst_shipediting.moc"
