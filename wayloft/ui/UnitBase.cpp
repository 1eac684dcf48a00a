#include "UnitBase.h"

#include "MainFrame.h"

#include <QLayout>
#include <QVBoxLayout>

void TFormBase::Execute(QWidget *parent)
{
    // The main window has its own client area for documents.
    if (auto *frame = qobject_cast<MainFrame *>(parent)) {
        frame->DockDocument(this);
        return;
    }
    setParent(parent, Qt::Widget);
    if (parent) {
        if (!parent->layout()) {
            auto *fill = new QVBoxLayout(parent);
            fill->setContentsMargins(0, 0, 0, 0);
        }
        parent->layout()->addWidget(this);
    }
    show();
}
