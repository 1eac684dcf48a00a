#pragma once

#include <QDialog>

class Prompts;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The suite's about box: banner, program name and version, the maker's web and mail
// links, the legal text and the notice line.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    // `prompts` reports a link that cannot be opened; null shows a message box.
    explicit TFormAbout(const QString &programName, QWidget *parent = nullptr, Prompts *prompts = nullptr);

    QLabel *lblProgram = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblWebSite = nullptr;
    QLabel *lblEmail = nullptr;
    QPlainTextEdit *txtLegal = nullptr;
    QLabel *lblNotice = nullptr;
    QPushButton *btnOK = nullptr;

    // Opens the web address or the mail address as the links do.
    void OpenLink(const QString &target);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Prompts *m_prompts;
};
