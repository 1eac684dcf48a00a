/*
 * Installs a per-box event filter that swallows any key press carrying a printable character the
 * box's KeyFilter rejects.
 */
#include "CoordinateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class KeyFilterObject : public QObject
{
public:
    // Parenting to the box ties the filter's lifetime to it.
    KeyFilterObject(KeyFilter filter, QObject *parent) : QObject(parent), m_filter(filter) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Shortcuts carry control characters or modifiers; only printable typing is filtered.
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
                for (const QChar ch : key->text())
                    if (ch.isPrint() && !AcceptsKey(m_filter, ch))
                        return true;
        }
        // All other events pass on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    KeyFilter m_filter;
};

} // namespace

void SetKeyFilter(QLineEdit *box, KeyFilter filter)
{
    box->installEventFilter(new KeyFilterObject(filter, box));
}
