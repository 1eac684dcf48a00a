/*
 * Builds the about box as one vertical layout: a painted banner, the program name and version, two
 * link labels, a read-only legal text, and a notice line beside the OK button. Both links go
 * through OpenLink, which opens the target with ShellOpen. An AppError from that call is reported
 * through the given Prompts, or through a QtPrompts on the dialog when none was given. showEvent
 * centres the dialog over its parent each time it is shown.
 */
#include "UnitAbout.h"

#include "AppError.h"
#include "ProgramEnvironment.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "Utils.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Paints a fixed 385 × 64 px banner: a diagonal gradient, a translucent white wave, the maker's
// name on the left and `programName` on the right, both in the same 40 px high strip. The dialog's
// minimum width of 385 matches this width.
QPixmap Banner(const QString &programName)
{
    // The pixmap's pixels are undefined until painted; the fillRect below covers all of them.
    QPixmap pixmap(385, 64);
    QPainter p(&pixmap);
    QLinearGradient sea(0, 0, pixmap.width(), pixmap.height());
    sea.setColorAt(0.0, QColor(0x0b, 0x2e, 0x4f));
    sea.setColorAt(1.0, QColor(0x1d, 0x6f, 0x9a));
    p.fillRect(pixmap.rect(), sea);
    p.setRenderHint(QPainter::Antialiasing);
    // A swell line under the maker's name.
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    QPainterPath wave;
    wave.moveTo(0, 50);
    // Each pass draws one 40 px wave period as two quadratic curves, one peaking at y 44 and one
    // dipping to 56, both returning to the baseline at 50. The loop runs while x ≤ width, so for
    // 385 px the last period starts at 360 and ends at 400, which leaves no gap at the right edge.
    for (int x = 0; x <= pixmap.width(); x += 40) {
        wave.quadTo(x + 10, 44, x + 20, 50);
        wave.quadTo(x + 30, 56, x + 40, 50);
    }
    p.drawPath(wave);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 18, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(14, 4, 250, 40), Qt::AlignLeft | Qt::AlignVCenter, Maker::Name);
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    // The rectangle spans the whole width less 14 px, so the right-aligned program name keeps the
    // same inset as the maker's name on the left.
    p.drawText(QRect(0, 4, pixmap.width() - 14, 40), Qt::AlignRight | Qt::AlignVCenter, programName);
    return pixmap;
}

// The href is only a placeholder and is never read. The caller connects linkActivated to OpenLink
// with the real address. The shown text is HTML-escaped because it goes into rich text.
QLabel *LinkLabel(const QString &shown, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline;\">%1</a>")
                                 .arg(shown.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    // Without these flags a rich-text label emits no linkActivated, whether clicked or used from
    // the keyboard.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

// `prompts` is stored as a plain pointer and not owned, so when given it must outlive the dialog.
TFormAbout::TFormAbout(const QString &programName, QWidget *parent, Prompts *prompts)
    : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setMinimumSize(385, 330);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setPixmap(Banner(programName));
    banner->setScaledContents(true);
    // Equal minimum and maximum heights pin the banner strip at 64 px. Scaled contents then
    // stretch the pixmap only sideways as the dialog widens.
    banner->setMinimumHeight(64);
    banner->setMaximumHeight(64);
    layout->addWidget(banner);

    auto *body = new QGridLayout;
    body->setContentsMargins(14, 6, 14, 0);
    // Column 1 takes the spare width, so the links and the legal text widen while the caption
    // column stays narrow.
    body->setColumnStretch(1, 1);
    lblProgram = new QLabel(programName, this);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    QFont bold = lblProgram->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblProgram->setFont(bold);
    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(SuiteVersion), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    body->addWidget(lblProgram, 0, 0, 1, 2);
    body->addWidget(lblVersion, 1, 0, 1, 2);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    body->addWidget(line, 2, 0, 1, 2);

    body->addWidget(new QLabel(QStringLiteral("Web Site:"), this), 3, 0);
    lblWebSite = LinkLabel(Maker::WebAddress, this);
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    body->addWidget(lblWebSite, 3, 1);
    body->addWidget(new QLabel(QStringLiteral("e-Mail:"), this), 4, 0);
    lblEmail = LinkLabel(Maker::MailAddress, this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    body->addWidget(lblEmail, 4, 1);
    // The lambdas ignore the href the label reports and pass the real address. The mail link gets
    // a "mailto:" prefix so the shell hands it to a mail program.
    connect(lblWebSite, &QLabel::linkActivated, this, [this] { OpenLink(Maker::WebAddress); });
    connect(lblEmail, &QLabel::linkActivated, this, [this] { OpenLink(QStringLiteral("mailto:") + Maker::MailAddress); });

    txtLegal = new QPlainTextEdit(Maker::LegalText, this);
    txtLegal->setObjectName(QStringLiteral("txtLegal"));
    txtLegal->setReadOnly(true);
    txtLegal->setMinimumHeight(70);
    body->addWidget(txtLegal, 5, 0, 1, 2);
    // Stretch 1 gives the body, and with it the legal text, any extra height when the dialog
    // grows.
    layout->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(14, 0, 14, 0);
    lblNotice = new QLabel(Maker::NoticeLine, this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    bottom->addWidget(lblNotice, 1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);
    // Escape closes through QDialog::reject, so the OK button is the cancel button too.
}

// Only AppError is caught, and it is shown as an error message instead of leaving the link slot.
// Any other exception from ShellOpen passes through.
void TFormAbout::OpenLink(const QString &target)
{
    try {
        ShellOpen(target);
    } catch (const AppError &e) {
        if (m_prompts) {
            m_prompts->ShowMessage(e.message(), MessageKind::Error);
        } else {
            QtPrompts(this).ShowMessage(e.message(), MessageKind::Error);
        }
    }
}

// Runs on every show, after the base class has handled the event, so a reopened dialog is centred
// again even if its parent has moved. Without a parent, the window system's placement stays.
void TFormAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        // move() places the outer frame of a window.
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
}
